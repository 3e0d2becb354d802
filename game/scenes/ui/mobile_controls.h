#pragma once
// The touch controls (`mobile_controls`): a joystick in the bottom-left corner
// that drives the four movement actions with a strength, and three round
// buttons in the bottom-right corner for `jump`, `switch_time` and `interact`.
//
// Contract:
// - Shown only on phones and tablets (the display reports "mobile", "android"
//   or "ios"), or anywhere when `show_on_desktop` is set, which also lets the
//   mouse drive them. Decided once, when ready; hidden controls handle no
//   input and draw nothing.
// - They read touches (and the mouse) in the first input pass and never mark
//   an event handled; the pointer passes through them to the interface.
// - A button presses its action's polled state (strength 1) AND injects a
//   pressed action event, so the robot sees one fresh press and the level and
//   the eco objects see one event. The joystick sets polled state only.
// - A finger keeps the button it landed on until it lifts; only the joystick's
//   finger follows its drags.
// - A finger held PEEK_HOLD seconds anywhere outside the joystick and the
//   buttons holds `peek_era` (polled state and event, like a button) until
//   every such finger lifts; a shorter touch there does nothing.
// - Leaving the tree releases everything it holds.
// - The layout keeps inside the display's safe area and follows every change
//   of the view's size.

#include "engine/core/math.h"
#include "engine/ui/control.h"
#include "game/systems/input/touch_buttons.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace rw {
class ClassRegistry;
class InputEvent;
class InputEventAction;
} // namespace rw

namespace rewild {

class MobileControls : public rw::Control, public TouchButtons {
public:
    static constexpr const char* MOVE_LEFT = "move_left";
    static constexpr const char* MOVE_RIGHT = "move_right";
    static constexpr const char* MOVE_UP = "move_up";
    static constexpr const char* MOVE_DOWN = "move_down";
    static constexpr const char* JUMP = "jump";
    static constexpr const char* SWITCH_TIME = "switch_time";
    static constexpr const char* INTERACT = "interact";
    // How long a finger rests outside the controls before it peeks, seconds.
    static constexpr double PEEK_HOLD = 0.3;

    // Layout figures at scale 1, in view pixels.
    static constexpr float REFERENCE_SIDE = 720.0f;
    static constexpr float MIN_SCALE = 0.78f;
    static constexpr float MAX_SCALE = 1.35f;
    static constexpr float MARGIN = 30.0f;
    static constexpr float JOYSTICK_RADIUS = 72.0f;
    static constexpr float KNOB_RADIUS = 30.0f;
    static constexpr float BUTTON_RADIUS = 44.0f;
    static constexpr float GAP = 18.0f;
    // Hit circles, in radii of the joystick's base and of a button.
    static constexpr float JOYSTICK_HIT = 1.45f;
    static constexpr float BUTTON_HIT = 1.25f;
    // A movement action is pressed only above this strength.
    static constexpr double AXIS_THRESHOLD = 0.18;

    MobileControls();
    const char* type_name() const override { return "mobile_controls"; }
    static void register_type(rw::ClassRegistry& registry);

    bool show_on_desktop() const { return show_on_desktop_; }
    void set_show_on_desktop(bool on) { show_on_desktop_ = on; }

    // Read-outs for tests and the runner.
    bool is_active() const override { return active_; }
    rw::Rect2 safe_rect() const { return _safe_rect; }
    rw::Vec2 joystick_center() const { return _joystick_center; }
    float joystick_radius() const { return _joystick_radius; }
    float knob_radius() const { return _knob_radius; }
    float button_radius() const { return _button_radius; }
    rw::Vec2 joystick_vector() const { return _joystick_vector; }
    // Centre of an action's button (zero for an action without one).
    rw::Vec2 button_center(std::string_view action) const;
    bool is_held(std::string_view action) const {
        return _pressed_actions.count(std::string(action)) > 0;
    }
    int label_font_size() const;

    void _draw(rw::Canvas& canvas) override;

protected:
    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _input(rw::InputEvent& event) override;

private:
    void _update_layout();
    void _handle_screen_touch(int index, rw::Vec2 position, bool pressed);
    void _handle_screen_drag(int index, rw::Vec2 position);
    void _handle_mouse_button(int button, rw::Vec2 position, bool pressed);
    void _handle_mouse_motion(rw::Vec2 position);
    bool _is_inside_joystick(rw::Vec2 point) const;
    std::string _button_action_at(rw::Vec2 point) const;
    void _set_joystick_vector(rw::Vec2 point);
    void _apply_axis_action(const char* action, double strength);
    void _press_action(const std::string& action);
    void _release_action(const std::string& action);
    void _parse_action_event(const std::string& action, bool pressed, double strength);
    void _release_all();
    void _reset_joystick() { _set_joystick_vector(_joystick_center); }
    void _end_peek_touch(int index);

    bool show_on_desktop_ = false;
    bool active_ = false;

    rw::Rect2 _safe_rect;
    rw::Vec2 _joystick_center;
    float _joystick_radius = JOYSTICK_RADIUS;
    float _knob_radius = KNOB_RADIUS;
    rw::Vec2 _joystick_vector;
    int _joystick_touch_id = -1;
    float _button_radius = BUTTON_RADIUS;
    // In ACTION_BUTTONS order: each button's square (centre minus the radius).
    std::array<rw::Rect2, 3> _button_rects{};
    std::map<int, std::string> _touch_actions;
    // Fingers resting outside the controls, with how long each has rested.
    std::map<int, double> _peek_touches;
    std::set<std::string> _pressed_actions;
    std::string _mouse_action;
    bool _mouse_using_joystick = false;
};

} // namespace rewild
