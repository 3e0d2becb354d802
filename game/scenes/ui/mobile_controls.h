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
class Display;
class InputEvent;
class InputEventAction;
} // namespace rw

namespace rewild {

class MobileControls : public rw::Control, public TouchButtons {
public:
    static constexpr const char* kMoveLeft = "move_left";
    static constexpr const char* kMoveRight = "move_right";
    static constexpr const char* kMoveUp = "move_up";
    static constexpr const char* kMoveDown = "move_down";
    // How long a finger rests outside the controls before it peeks, seconds.
    static constexpr double kPeekHold = 0.3;

    // Layout figures at scale 1, in view pixels.
    static constexpr float kReferenceSide = 720.0f;
    static constexpr float kMinScale = 0.78f;
    static constexpr float kMaxScale = 1.35f;
    static constexpr float kMargin = 30.0f;
    static constexpr float kJoystickRadius = 72.0f;
    static constexpr float kKnobRadius = 30.0f;
    static constexpr float kButtonRadius = 44.0f;
    static constexpr float kGap = 18.0f;
    // Hit circles, in radii of the joystick's base and of a button.
    static constexpr float kJoystickHit = 1.45f;
    static constexpr float kButtonHit = 1.25f;
    // A movement action is pressed only above this strength.
    static constexpr double kAxisThreshold = 0.18;

    MobileControls();
    const char* type_name() const override { return "mobile_controls"; }
    static void register_type(rw::ClassRegistry& registry);

    // Whether `display` is a phone's or a tablet's, where the controls show.
    static bool is_touch_screen(const rw::Display& display);
    // Whether these controls show (or will, once ready) on `display`.
    bool shows_on(const rw::Display& display) const override {
        return show_on_desktop_ || is_touch_screen(display);
    }

    bool show_on_desktop() const { return show_on_desktop_; }
    void set_show_on_desktop(bool on) { show_on_desktop_ = on; }

    // Read-outs for tests and the runner.
    bool is_active() const override { return active_; }
    rw::Rect2 safe_rect() const { return safe_rect_; }
    rw::Vec2 joystick_center() const { return joystick_center_; }
    float joystick_radius() const { return joystick_radius_; }
    float knob_radius() const { return knob_radius_; }
    float button_radius() const { return button_radius_; }
    rw::Vec2 joystick_vector() const { return joystick_vector_; }
    // Centre of an action's button (zero for an action without one).
    rw::Vec2 button_center(std::string_view action) const;
    bool is_held(std::string_view action) const {
        return pressed_actions_.count(std::string(action)) > 0;
    }
    int label_font_size() const;

    void _draw(rw::Canvas& canvas) override;

protected:
    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _input(rw::InputEvent& event) override;

private:
    void update_layout();
    void handle_screen_touch(int index, rw::Vec2 position, bool pressed);
    void handle_screen_drag(int index, rw::Vec2 position);
    void handle_mouse_button(int button, rw::Vec2 position, bool pressed);
    void handle_mouse_motion(rw::Vec2 position);
    bool is_inside_joystick(rw::Vec2 point) const;
    std::string button_action_at(rw::Vec2 point) const;
    void set_joystick_vector(rw::Vec2 point);
    void apply_axis_action(const char* action, double strength);
    void press_action(const std::string& action);
    void release_action(const std::string& action);
    void parse_action_event(const std::string& action, bool pressed, double strength);
    void release_all();
    void reset_joystick() { set_joystick_vector(joystick_center_); }
    void end_peek_touch(int index);

    bool show_on_desktop_ = false;
    bool active_ = false;

    rw::Rect2 safe_rect_;
    rw::Vec2 joystick_center_;
    float joystick_radius_ = kJoystickRadius;
    float knob_radius_ = kKnobRadius;
    rw::Vec2 joystick_vector_;
    int joystick_touch_id_ = -1;
    float button_radius_ = kButtonRadius;
    // In ACTION_BUTTONS order: each button's square (centre minus the radius).
    std::array<rw::Rect2, 3> button_rects_{};
    std::map<int, std::string> touch_actions_;
    // Fingers resting outside the controls, with how long each has rested.
    std::map<int, double> peek_touches_;
    std::set<std::string> pressed_actions_;
    std::string mouse_action_;
    bool mouse_using_joystick_ = false;
};

} // namespace rewild
