/*
 * Turns touches, and on request the mouse, into input actions. _ready decides once whether the
 * controls are active and update_layout places them; _input then routes a pointer to the joystick,
 * a button or, for touches, the resting-finger timer run by _process. Buttons and peeking go
 * through press_action and release_action, which share pressed_actions_ so that an action is sent
 * once per hold, while the joystick writes its four axis actions straight to the polled state.
 * Fingers are remembered by index, so a lift is resolved by who lifts and not by where.
 */
#include "game/scenes/ui/mobile_controls.h"

#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/render/canvas.h"
#include "engine/render/display.h"
#include "engine/render/view.h"
#include "engine/resources/class_registry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rewild {

namespace {

const rw::Color kBase{0.05f, 0.07f, 0.08f, 0.38f};
const rw::Color kRim{0.82f, 0.95f, 0.86f, 0.82f};
const rw::Color kActive{0.32f, 0.78f, 0.53f, 0.7f};
const rw::Color kRestingKnob{0.82f, 0.95f, 0.86f, 0.55f};
const rw::Color kLabel{0.95f, 1.0f, 0.96f, 0.92f};
constexpr float kRimWidth = 3.0f;
constexpr int kJoystickRimPoints = 64;
constexpr int kButtonRimPoints = 48;

// The overlap of two rectangles; empty (zero size) when they do not meet.
rw::Rect2 intersection(const rw::Rect2& a, const rw::Rect2& b) {
    float left = std::max(a.position.x, b.position.x);
    float top = std::max(a.position.y, b.position.y);
    float right = std::min(a.end().x, b.end().x);
    float bottom = std::min(a.end().y, b.end().y);
    // Rectangles that do not meet would give a negative size: x ranges 0 to 10 and 20 to 30 give
    // left 20 and right 10, so the width becomes 0 instead of -10.
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

} // namespace

MobileControls::MobileControls() : rw::Control("MobileControls") {
    set_process(false);
    set_physics_process(false);
    set_process_unhandled_input(false);
}

void MobileControls::register_type(rw::ClassRegistry& registry) {
    // show_on_desktop must be set before _ready to make the controls appear, since active_ is not
    // worked out again; _input reads the flag anew at each mouse event.
    registry.add<MobileControls>("mobile_controls", "Control")
        .setting("show_on_desktop", &MobileControls::set_show_on_desktop);
}

rw::Vec2 MobileControls::button_center(std::string_view action) const {
    for (size_t i = 0; i < kActionButtons.size(); ++i) {
        if (kActionButtons[i].action == action) {
            return button_rects_[i].center();
        }
    }
    return {};
}

bool MobileControls::is_touch_screen(const rw::Display& display) {
    return display.has_feature("android") || display.has_feature("ios") ||
           display.has_feature("mobile");
}

int MobileControls::label_font_size() const {
    // The radius runs from about 34 to 59 px. At scale 1 its 44 px give 18.48, cut to 18, while
    // the extremes give 14 and 24 and are clamped to 16 and 22.
    return std::clamp(static_cast<int>(button_radius_ * 0.42f), 16, 22);
}

void MobileControls::_ready() {
    set_anchors_and_offsets_preset(rw::LayoutPreset::FullRect);
    set_mouse_filter(rw::MouseFilter::Ignore);
    rw::View& view = rw::View::of(*tree());
    active_ = shows_on(view.display());
    set_visible(active_);
    set_process_input(active_);
    if (!view.size_changed.is_connected(this, &MobileControls::update_layout)) {
        view.size_changed.connect(this, &MobileControls::update_layout);
    }
    update_layout();
}

void MobileControls::_exit_tree() {
    release_all();
}

void MobileControls::update_layout() {
    if (!tree()) {
        return;
    }
    rw::View& view = rw::View::of(*tree());
    rw::Rect2 whole{{0.0f, 0.0f}, view.size()};
    safe_rect_ = whole;
    // The display's safe area is taken in its own pixels, as it comes.
    rw::Rect2 safe = view.display().safe_area();
    // An empty safe area, or one that misses the view altogether, leaves the whole view in use.
    if (safe.size.x > 0.0f && safe.size.y > 0.0f) {
        rw::Rect2 inside = intersection(safe, whole);
        if (inside.size.x > 0.0f && inside.size.y > 0.0f) {
            safe_rect_ = inside;
        }
    }
    // The shorter side sets the scale. A 1280x720 view without insets gives scale 1: the joystick
    // centre lands at (102, 618), step is 106, and the button centres are (1206, 540), (1100, 646)
    // and (1206, 646).
    float scale = std::clamp(std::min(safe_rect_.size.x, safe_rect_.size.y) / kReferenceSide,
                             kMinScale, kMaxScale);
    float margin = kMargin * scale;
    joystick_radius_ = kJoystickRadius * scale;
    knob_radius_ = kKnobRadius * scale;
    button_radius_ = kButtonRadius * scale;
    float step = 2.0f * button_radius_ + kGap * scale;
    rw::Vec2 safe_end = safe_rect_.end();
    joystick_center_ = {safe_rect_.position.x + margin + joystick_radius_,
                        safe_end.y - margin - joystick_radius_};
    float right = safe_end.x - margin - button_radius_;
    float bottom = safe_end.y - margin - button_radius_;
    // The order must match kActionButtons, because drawing, hit tests and button_center pair the
    // two arrays by index.
    const std::array<rw::Vec2, 3> centers{
        {{right, bottom - step}, {right - step, bottom}, {right, bottom}}};
    for (size_t i = 0; i < centers.size(); ++i) {
        rw::Vec2 r{button_radius_, button_radius_};
        button_rects_[i] = {centers[i] - r, r * 2.0f};
    }
    queue_redraw();
}

void MobileControls::_input(rw::InputEvent& event) {
    if (!active_) {
        return;
    }
    // Touch and mouse take separate paths; the event is never marked handled.
    if (auto* touch = dynamic_cast<rw::InputEventScreenTouch*>(&event)) {
        handle_screen_touch(touch->index, touch->position, touch->pressed);
    } else if (auto* drag = dynamic_cast<rw::InputEventScreenDrag*>(&event)) {
        handle_screen_drag(drag->index, drag->position);
    } else if (auto* button = dynamic_cast<rw::InputEventMouseButton*>(&event)) {
        if (show_on_desktop_) {
            handle_mouse_button(button->button_index, button->position, button->pressed);
        }
    } else if (auto* motion = dynamic_cast<rw::InputEventMouseMotion*>(&event)) {
        if (show_on_desktop_) {
            handle_mouse_motion(motion->position);
        }
    }
}

void MobileControls::handle_screen_touch(int index, rw::Vec2 position, bool pressed) {
    if (pressed) {
        // The joystick is tested first and takes one finger at a time. A second finger inside its
        // circle still gets the button test, and if that fails it is dropped: no owner is
        // recorded, so its lift does nothing.
        if (joystick_touch_id_ < 0 && is_inside_joystick(position)) {
            joystick_touch_id_ = index;
            set_joystick_vector(position);
            return;
        }
        std::string action = button_action_at(position);
        if (!action.empty()) {
            touch_actions_[index] = action;
            press_action(action);
            return;
        }
        // Outside every control; a second finger on the joystick is not.
        if (!is_inside_joystick(position)) {
            peek_touches_[index] = 0.0;
            set_process(true);
        }
        return;
    }
    if (peek_touches_.count(index) > 0) {
        end_peek_touch(index);
        return;
    }
    if (index == joystick_touch_id_) {
        joystick_touch_id_ = -1;
        reset_joystick();
        return;
    }
    if (auto it = touch_actions_.find(index); it != touch_actions_.end()) {
        // Copied before the erase, which destroys the string the iterator points at.
        std::string action = it->second;
        touch_actions_.erase(it);
        release_action(action);
    }
}

void MobileControls::_process(double delta) {
    bool waiting = false;
    for (auto& [index, rested] : peek_touches_) {
        rested += delta;
        // Frames of 0.25 s and 0.1 s bring a finger to 0.35 and start the peek. While another
        // finger is still waiting, press_action is called again each frame and ignores the action
        // already held.
        if (rested >= kPeekHold) {
            press_action(kPeekEra);
        } else {
            waiting = true;
        }
    }
    // Nothing to time once every resting finger peeks or has lifted.
    set_process(waiting);
}

void MobileControls::end_peek_touch(int index) {
    peek_touches_.erase(index);
    bool still_peeking = false;
    // Only fingers that have rested long enough count. With others left at 0.5 and 0.1 s the peek
    // goes on; with just the 0.1 s one it is released, and that finger can start it again later.
    for (const auto& [other, rested] : peek_touches_) {
        still_peeking = still_peeking || rested >= kPeekHold;
    }
    if (!still_peeking) {
        release_action(kPeekEra);
    }
}

void MobileControls::handle_screen_drag(int index, rw::Vec2 position) {
    if (index == joystick_touch_id_) {
        set_joystick_vector(position);
    }
}

void MobileControls::handle_mouse_button(int button, rw::Vec2 position, bool pressed) {
    if (button != rw::mouse::kLeft) {
        return;
    }
    if (pressed) {
        if (is_inside_joystick(position)) {
            mouse_using_joystick_ = true;
            set_joystick_vector(position);
            return;
        }
        mouse_action_ = button_action_at(position);
        if (!mouse_action_.empty()) {
            press_action(mouse_action_);
            return;
        }
    }
    if (mouse_using_joystick_) {
        mouse_using_joystick_ = false;
        reset_joystick();
    }
    if (!mouse_action_.empty()) {
        std::string action = std::exchange(mouse_action_, {});
        release_action(action);
    }
}

void MobileControls::handle_mouse_motion(rw::Vec2 position) {
    if (mouse_using_joystick_) {
        set_joystick_vector(position);
    }
}

bool MobileControls::is_inside_joystick(rw::Vec2 point) const {
    return point.distance_to(joystick_center_) <= kJoystickHit * joystick_radius_;
}

std::string MobileControls::button_action_at(rw::Vec2 point) const {
    for (size_t i = 0; i < kActionButtons.size(); ++i) {
        // At scale 1 the hit radius is 55 px and the closest centres are 106 px apart, so their
        // circles overlap by 4 px; there the earlier entry of the array wins.
        if (point.distance_to(button_rects_[i].center()) <= kButtonHit * button_radius_) {
            return std::string(kActionButtons[i].action);
        }
    }
    return {};
}

void MobileControls::set_joystick_vector(rw::Vec2 point) {
    rw::Vec2 offset = point - joystick_center_;
    float length = offset.length();
    // Beyond the base the offset is shortened to the radius, keeping its direction, so strengths
    // stay within 0 to 1. With radius 72, a point 36 px right of the centre gives (0.5, 0):
    // move_right gets 0.5 and the other three are released.
    if (length > joystick_radius_) {
        offset = offset * (joystick_radius_ / length);
    }
    joystick_vector_ = joystick_radius_ > 0.0f ? offset / joystick_radius_ : rw::Vec2{};
    double x = joystick_vector_.x, y = joystick_vector_.y;
    // All four are written each time, so crossing the centre releases the opposite direction;
    // reset_joystick passes the centre itself and so releases all of them.
    apply_axis_action(kMoveLeft, std::max(-x, 0.0));
    apply_axis_action(kMoveRight, std::max(x, 0.0));
    apply_axis_action(kMoveUp, std::max(-y, 0.0));
    apply_axis_action(kMoveDown, std::max(y, 0.0));
    queue_redraw();
}

void MobileControls::apply_axis_action(const char* action, double strength) {
    if (!tree()) {
        return;
    }
    rw::Input& input = rw::Input::of(*tree());
    // The strength is passed on as it is, not rescaled from the threshold: at radius 72, an offset
    // of 12 px (0.167) releases and 18 px presses with 0.25.
    if (strength > kAxisThreshold) {
        input.action_press(action, strength);
    } else {
        input.action_release(action);
    }
}

void MobileControls::press_action(const std::string& action) {
    if (!pressed_actions_.insert(action).second) {
        return;
    }
    // Polled state goes first, so whoever handles the event already finds the action down.
    rw::Input::of(*tree()).action_press(action, 1.0);
    parse_action_event(action, true, 1.0);
    queue_redraw();
}

void MobileControls::release_action(const std::string& action) {
    if (pressed_actions_.erase(action) == 0) {
        return;
    }
    rw::Input::of(*tree()).action_release(action);
    parse_action_event(action, false, 0.0);
    queue_redraw();
}

void MobileControls::parse_action_event(const std::string& action, bool pressed, double strength) {
    rw::Input::of(*tree()).parse_input_event(rw::InputEventAction(action, pressed, strength));
}

void MobileControls::release_all() {
    if (!tree()) {
        return;
    }
    reset_joystick();
    // The set is walked directly and not through release_action, which would erase the entries
    // being iterated.
    for (const std::string& action : pressed_actions_) {
        rw::Input::of(*tree()).action_release(action);
        parse_action_event(action, false, 0.0);
    }
    pressed_actions_.clear();
    touch_actions_.clear();
    peek_touches_.clear();
    set_process(false);
    joystick_touch_id_ = -1;
    mouse_action_.clear();
    mouse_using_joystick_ = false;
}

void MobileControls::_draw(rw::Canvas& canvas) {
    if (!active_) {
        return;
    }
    constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
    canvas.draw_circle(joystick_center_, joystick_radius_, kBase);
    canvas.draw_arc(joystick_center_, joystick_radius_, 0.0f, kTurn, kJoystickRimPoints, kRim,
                    kRimWidth, true);
    // Full deflection moves the knob 72 - 16.5 = 55.5 px at scale 1, so its 30 px disc reaches
    // 13.5 px past the rim.
    rw::Vec2 knob = joystick_center_ + joystick_vector_ * (joystick_radius_ - 0.55f * knob_radius_);
    canvas.draw_circle(knob, knob_radius_,
                       joystick_vector_.length() > 0.01f ? kActive : kRestingKnob);

    int font_size = label_font_size();
    for (size_t i = 0; i < kActionButtons.size(); ++i) {
        rw::Vec2 center = button_rects_[i].center();
        bool held = is_held(kActionButtons[i].action);
        canvas.draw_circle(center, button_radius_, held ? kActive : kBase);
        canvas.draw_arc(center, button_radius_, 0.0f, kTurn, kButtonRimPoints, kRim, kRimWidth,
                        true);
        rw::Vec2 text = rw::Canvas::get_string_size(kActionButtons[i].label, font_size);
        canvas.draw_string({center.x - text.x * 0.5f, center.y - text.y * 0.5f + 0.78f * text.y},
                           kActionButtons[i].label, font_size, kLabel);
    }
}

} // namespace rewild
