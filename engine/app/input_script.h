#pragma once
// Scripted input for headless runs: one event per line,
//   <physics step> press <action> [strength]
//   <physics step> release <action>
// where `#` starts a comment and blank lines are skipped. The strength is a
// number from 0 to 1 (1 when left out; values outside are clamped). Events
// come out sorted by step, lines of one step in file order.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

struct ScriptedInput {
    uint64_t step = 0;
    bool pressed = true;
    std::string action;
    double strength = 1.0;
    bool operator==(const ScriptedInput&) const = default;
};

// Parses the text; a line that does not read as an event is skipped with a
// warning naming its line number (`source` names the file in the warning).
std::vector<ScriptedInput> parse_input_script(std::string_view text,
                                              std::string_view source = "input");
// Reads and parses a file; nullopt and one error line when it cannot be read.
std::optional<std::vector<ScriptedInput>> load_input_script(const std::filesystem::path& path);

} // namespace rw
