#pragma once
// Scripted input for headless runs: one event per line,
//   <physics step> press <action> [strength]
//   <physics step> release <action>
//   <physics step> touch <finger> <x> <y>     a finger lands (view pixels)
//   <physics step> drag <finger> <x> <y>      it moves there
//   <physics step> lift <finger> [<x> <y>]    it leaves the screen
//   <physics step> click <x> <y>
//   <physics step> key <key name>
// where `#` starts a comment and blank lines are skipped. The strength is a
// number from 0 to 1 (1 when left out; values outside are clamped); a finger
// is a whole number from 0 to 31. A click moves the pointer to (x, y) in view
// pixels (1280x720) and presses and releases the left button there; a key
// presses and releases the physical key of that name, as key_name() spells it
// ("Q", "Escape", "Space"). Events come out sorted by step, lines of one step
// in file order.

#include "engine/core/math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class Input;
class InputEvent;

struct ScriptedInput {
    enum class Kind { Action, Touch, Drag, Click, Key };
    static constexpr int kMaxFinger = 31;

    uint64_t step = 0;
    bool pressed = true; // touch: the finger lands (true) or lifts
    std::string action;
    double strength = 1.0;
    Kind kind = Kind::Action;
    int finger = 0;
    Vec2 position{};      // a touch's or a click's point
    int physical_key = 0; // a key's code
    bool operator==(const ScriptedInput&) const = default;

    // The event the line stands for: an action event, or a touch or drag of
    // the finger, fed into the tree like a device's.
    std::unique_ptr<InputEvent> to_event() const;
};

// Feeds one line into `input` as the device events it stands for, for the
// next frame to see (a click is a move, a press and a release; a key a press
// and a release). The headless runner and the page's script player both use it.
void feed_scripted_input(Input& input, const ScriptedInput& ev);

// The physical key code of a key name, 0 for none.
int key_from_name(std::string_view name);

// Parses the text; a line that does not read as an event is skipped with a
// warning naming its line number (`source` names the file in the warning).
std::vector<ScriptedInput> parse_input_script(std::string_view text,
                                              std::string_view source = "input");
// Reads and parses a file; nullopt and one error line when it cannot be read.
std::optional<std::vector<ScriptedInput>> load_input_script(const std::filesystem::path& path);

} // namespace rw
