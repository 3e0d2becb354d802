/*
 * Holds the gamepad table and writes it into an action map. Each action's pad events are cleared
 * before its own are added, so applying the table again gives the same result without duplicates.
 */
#include "game/systems/input/gamepad_bindings.h"

#include "engine/input/input_map.h"
#include "engine/input/keys.h"

#include <string>

namespace rewild {

// pad_name shows the first button of a row, so the order within a button list matters.
const std::array<GamepadBinding, 8> kGamepadActions{{
    {"move_left", {rw::pad::kDpadLeft}, rw::pad_axis::kLeftX, -1},
    {"move_right", {rw::pad::kDpadRight}, rw::pad_axis::kLeftX, 1},
    {"move_up", {rw::pad::kDpadUp}, rw::pad_axis::kLeftY, -1},
    {"move_down", {rw::pad::kDpadDown}, rw::pad_axis::kLeftY, 1},
    {"jump", {rw::pad::kSouth}},
    {"switch_time", {rw::pad::kNorth}},
    {"interact", {rw::pad::kWest}},
    {"peek_era", {rw::pad::kLeftShoulder}},
}};

void apply_gamepad_defaults(rw::InputMap& map) {
    for (const GamepadBinding& row : kGamepadActions) {
        std::string name(row.action);
        if (!map.has_action(name)) {
            map.add_action(name);
        }
        map.action_erase_pad_events(name);
        for (int button : row.buttons) {
            map.action_add_pad_event(name, rw::InputEventJoypadButton(button, true));
        }
        // Rows without an axis hold -1 and keep the dead zone their action already has.
        if (row.axis >= 0) {
            map.action_add_pad_event(name, rw::InputEventJoypadMotion(row.axis, row.direction));
            map.action_set_deadzone(name, kStickDeadzone);
        }
    }
}

} // namespace rewild
