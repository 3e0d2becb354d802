#pragma once
// What the player presses for an action, named for the device in hand: the
// touch button's own label while the touch controls are on screen, the
// gamepad's button once a pad was used last, otherwise the bound keys (so a
// rebind shows at once). Hints and prompts read the same names.

#include <string>
#include <string_view>

namespace rw {
class Node;
}

namespace rewild {

// "move" stands for walking both ways (the keys of move_left, then those of
// move_right; the stick; the joystick).
std::string action_key_name(const rw::Node& from, std::string_view action);

// Replaces every "{action}" of a translated text (`{jump}`, `{move}`, ...)
// with action_key_name; other braces are left as they are.
std::string fill_action_names(const rw::Node& from, std::string text);

// Whether `name` is an action a text may name in braces.
bool is_nameable_action(std::string_view name);

} // namespace rewild
