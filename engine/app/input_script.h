#pragma once
// Scripted input for headless runs: one event per line,
//   <physics step> press <action> [strength]
//   <physics step> release <action>
//   <physics step> click <x> <y>
//   <physics step> key <key name>
// where `#` starts a comment and blank lines are skipped. The strength is a
// number from 0 to 1 (1 when left out; values outside are clamped). A click
// moves the pointer to (x, y) in view pixels (1280x720) and presses and
// releases the left button there; a key presses and releases the physical
// key of that name, as key_name() spells it ("Q", "Escape", "Space").
// Events come out sorted by step, lines of one step in file order.

#include "engine/core/math.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

struct ScriptedInput {
    enum class Kind { Action, Click, Key };
    uint64_t step = 0;
    bool pressed = true;
    std::string action;
    double strength = 1.0;
    Kind kind = Kind::Action;
    Vec2 position{};      // a click's point
    int physical_key = 0; // a key's code
    bool operator==(const ScriptedInput&) const = default;
};

// The physical key code of a key name, 0 for none.
int key_from_name(std::string_view name);

// Parses the text; a line that does not read as an event is skipped with a
// warning naming its line number (`source` names the file in the warning).
std::vector<ScriptedInput> parse_input_script(std::string_view text,
                                              std::string_view source = "input");
// Reads and parses a file; nullopt and one error line when it cannot be read.
std::optional<std::vector<ScriptedInput>> load_input_script(const std::filesystem::path& path);

} // namespace rw
