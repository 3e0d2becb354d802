#include "game/systems/input/gamepad_bindings.h"

#include "engine/input/input_map.h"
#include "engine/input/keys.h"

#include <string>

namespace rewild {

const std::array<GamepadBinding, 8> GAMEPAD_ACTIONS{{
    {"move_left", {rw::pad::DpadLeft}, rw::pad_axis::LeftX, -1},
    {"move_right", {rw::pad::DpadRight}, rw::pad_axis::LeftX, 1},
    {"move_up", {rw::pad::DpadUp}, rw::pad_axis::LeftY, -1},
    {"move_down", {rw::pad::DpadDown}, rw::pad_axis::LeftY, 1},
    {"jump", {rw::pad::South}},
    {"switch_time", {rw::pad::North}},
    {"interact", {rw::pad::West}},
    {"peek_era", {rw::pad::LeftShoulder}},
}};

void apply_gamepad_defaults(rw::InputMap& map) {
    for (const GamepadBinding& row : GAMEPAD_ACTIONS) {
        std::string name(row.action);
        if (!map.has_action(name)) {
            map.add_action(name);
        }
        map.action_erase_pad_events(name);
        for (int button : row.buttons) {
            map.action_add_pad_event(name, rw::InputEventJoypadButton(button, true));
        }
        if (row.axis >= 0) {
            map.action_add_pad_event(name, rw::InputEventJoypadMotion(row.axis, row.direction));
            map.action_set_deadzone(name, STICK_DEADZONE);
        }
    }
}

} // namespace rewild
