#pragma once
// The gamepad's defaults for the game's eight actions: the left stick and the
// d-pad move, South jumps, North switches the era, West cleans, the left
// shoulder peeks at the other era. They live in the action map's gamepad
// list, beside the keys, so rebinding or resetting keys leaves them; they
// are not stored and need no file. (Menus use the engine's interface
// actions: d-pad, South accepts, East and Start cancel.)

#include <array>
#include <string_view>
#include <vector>

namespace rw {
class InputMap;
}

namespace rewild {

struct GamepadBinding {
    std::string_view action;
    std::vector<int> buttons; // pad:: buttons
    int axis = -1;            // pad_axis:: axis, -1 for none
    int direction = 0;        // the half of the axis: -1 or 1
};

extern const std::array<GamepadBinding, 8> kGamepadActions;

// The stick's dead zone for the movement actions: below it the stick rests;
// beyond it the strength grows from 0 to 1 at the rim.
inline constexpr double kStickDeadzone = 0.2;

// Gives each action of the table its gamepad defaults (creating missing
// actions); keys are left as they are.
void apply_gamepad_defaults(rw::InputMap& map);

} // namespace rewild
