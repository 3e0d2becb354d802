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
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

} // namespace

MobileControls::MobileControls() : rw::Control("MobileControls") {
    set_process(false);
    set_physics_process(false);
    set_process_unhandled_input(false);
}

void MobileControls::register_type(rw::ClassRegistry& registry) {
    registry.add<MobileControls>("mobile_controls", "Control")
        .setting("show_on_desktop", &MobileControls::set_show_on_desktop);
}

rw::Vec2 MobileControls::button_center(std::string_view action) const {
    for (size_t i = 0; i < ACTION_BUTTONS.size(); ++i) {
        if (ACTION_BUTTONS[i].action == action) {
            return _button_rects[i].center();
        }
    }
    return {};
}

bool MobileControls::is_touch_screen(const rw::Display& display) {
    return display.has_feature("android") || display.has_feature("ios") ||
           display.has_feature("mobile");
}

int MobileControls::label_font_size() const {
    return std::clamp(static_cast<int>(_button_radius * 0.42f), 16, 22);
}

void MobileControls::_ready() {
    set_anchors_and_offsets_preset(rw::LayoutPreset::FullRect);
    set_mouse_filter(rw::MouseFilter::Ignore);
    rw::View& view = rw::View::of(*tree());
    active_ = shows_on(view.display());
    set_visible(active_);
    set_process_input(active_);
    if (!view.size_changed.is_connected(this, &MobileControls::_update_layout)) {
        view.size_changed.connect(this, &MobileControls::_update_layout);
    }
    _update_layout();
}

void MobileControls::_exit_tree() {
    _release_all();
}

void MobileControls::_update_layout() {
    if (!tree()) {
        return;
    }
    rw::View& view = rw::View::of(*tree());
    rw::Rect2 whole{{0.0f, 0.0f}, view.size()};
    _safe_rect = whole;
    // The display's safe area is taken in its own pixels, as it comes.
    rw::Rect2 safe = view.display().safe_area();
    if (safe.size.x > 0.0f && safe.size.y > 0.0f) {
        rw::Rect2 inside = intersection(safe, whole);
        if (inside.size.x > 0.0f && inside.size.y > 0.0f) {
            _safe_rect = inside;
        }
    }
    float scale = std::clamp(std::min(_safe_rect.size.x, _safe_rect.size.y) / REFERENCE_SIDE,
                             MIN_SCALE, MAX_SCALE);
    float margin = MARGIN * scale;
    _joystick_radius = JOYSTICK_RADIUS * scale;
    _knob_radius = KNOB_RADIUS * scale;
    _button_radius = BUTTON_RADIUS * scale;
    float step = 2.0f * _button_radius + GAP * scale;
    rw::Vec2 safe_end = _safe_rect.end();
    _joystick_center = {_safe_rect.position.x + margin + _joystick_radius,
                        safe_end.y - margin - _joystick_radius};
    float right = safe_end.x - margin - _button_radius;
    float bottom = safe_end.y - margin - _button_radius;
    const std::array<rw::Vec2, 3> centers{
        {{right, bottom - step}, {right - step, bottom}, {right, bottom}}};
    for (size_t i = 0; i < centers.size(); ++i) {
        rw::Vec2 r{_button_radius, _button_radius};
        _button_rects[i] = {centers[i] - r, r * 2.0f};
    }
    queue_redraw();
}

void MobileControls::_input(rw::InputEvent& event) {
    if (!active_) {
        return;
    }
    // Touch and mouse take separate paths; the event is never marked handled.
    if (auto* touch = dynamic_cast<rw::InputEventScreenTouch*>(&event)) {
        _handle_screen_touch(touch->index, touch->position, touch->pressed);
    } else if (auto* drag = dynamic_cast<rw::InputEventScreenDrag*>(&event)) {
        _handle_screen_drag(drag->index, drag->position);
    } else if (auto* button = dynamic_cast<rw::InputEventMouseButton*>(&event)) {
        if (show_on_desktop_) {
            _handle_mouse_button(button->button_index, button->position, button->pressed);
        }
    } else if (auto* motion = dynamic_cast<rw::InputEventMouseMotion*>(&event)) {
        if (show_on_desktop_) {
            _handle_mouse_motion(motion->position);
        }
    }
}

void MobileControls::_handle_screen_touch(int index, rw::Vec2 position, bool pressed) {
    if (pressed) {
        if (_joystick_touch_id < 0 && _is_inside_joystick(position)) {
            _joystick_touch_id = index;
            _set_joystick_vector(position);
            return;
        }
        std::string action = _button_action_at(position);
        if (!action.empty()) {
            _touch_actions[index] = action;
            _press_action(action);
            return;
        }
        // Outside every control; a second finger on the joystick is not.
        if (!_is_inside_joystick(position)) {
            _peek_touches[index] = 0.0;
            set_process(true);
        }
        return;
    }
    if (_peek_touches.count(index) > 0) {
        _end_peek_touch(index);
        return;
    }
    if (index == _joystick_touch_id) {
        _joystick_touch_id = -1;
        _reset_joystick();
        return;
    }
    if (auto it = _touch_actions.find(index); it != _touch_actions.end()) {
        std::string action = it->second;
        _touch_actions.erase(it);
        _release_action(action);
    }
}

void MobileControls::_process(double delta) {
    bool waiting = false;
    for (auto& [index, rested] : _peek_touches) {
        rested += delta;
        if (rested >= PEEK_HOLD) {
            _press_action(PEEK_ERA);
        } else {
            waiting = true;
        }
    }
    // Nothing to time once every resting finger peeks or has lifted.
    set_process(waiting);
}

void MobileControls::_end_peek_touch(int index) {
    _peek_touches.erase(index);
    bool still_peeking = false;
    for (const auto& [other, rested] : _peek_touches) {
        still_peeking = still_peeking || rested >= PEEK_HOLD;
    }
    if (!still_peeking) {
        _release_action(PEEK_ERA);
    }
}

void MobileControls::_handle_screen_drag(int index, rw::Vec2 position) {
    if (index == _joystick_touch_id) {
        _set_joystick_vector(position);
    }
}

void MobileControls::_handle_mouse_button(int button, rw::Vec2 position, bool pressed) {
    if (button != rw::mouse::Left) {
        return;
    }
    if (pressed) {
        if (_is_inside_joystick(position)) {
            _mouse_using_joystick = true;
            _set_joystick_vector(position);
            return;
        }
        _mouse_action = _button_action_at(position);
        if (!_mouse_action.empty()) {
            _press_action(_mouse_action);
            return;
        }
    }
    if (_mouse_using_joystick) {
        _mouse_using_joystick = false;
        _reset_joystick();
    }
    if (!_mouse_action.empty()) {
        std::string action = std::exchange(_mouse_action, {});
        _release_action(action);
    }
}

void MobileControls::_handle_mouse_motion(rw::Vec2 position) {
    if (_mouse_using_joystick) {
        _set_joystick_vector(position);
    }
}

bool MobileControls::_is_inside_joystick(rw::Vec2 point) const {
    return point.distance_to(_joystick_center) <= JOYSTICK_HIT * _joystick_radius;
}

std::string MobileControls::_button_action_at(rw::Vec2 point) const {
    for (size_t i = 0; i < ACTION_BUTTONS.size(); ++i) {
        if (point.distance_to(_button_rects[i].center()) <= BUTTON_HIT * _button_radius) {
            return std::string(ACTION_BUTTONS[i].action);
        }
    }
    return {};
}

void MobileControls::_set_joystick_vector(rw::Vec2 point) {
    rw::Vec2 offset = point - _joystick_center;
    float length = offset.length();
    if (length > _joystick_radius) {
        offset = offset * (_joystick_radius / length);
    }
    _joystick_vector = _joystick_radius > 0.0f ? offset / _joystick_radius : rw::Vec2{};
    double x = _joystick_vector.x, y = _joystick_vector.y;
    _apply_axis_action(MOVE_LEFT, std::max(-x, 0.0));
    _apply_axis_action(MOVE_RIGHT, std::max(x, 0.0));
    _apply_axis_action(MOVE_UP, std::max(-y, 0.0));
    _apply_axis_action(MOVE_DOWN, std::max(y, 0.0));
    queue_redraw();
}

void MobileControls::_apply_axis_action(const char* action, double strength) {
    if (!tree()) {
        return;
    }
    rw::Input& input = rw::Input::of(*tree());
    if (strength > AXIS_THRESHOLD) {
        input.action_press(action, strength);
    } else {
        input.action_release(action);
    }
}

void MobileControls::_press_action(const std::string& action) {
    if (!_pressed_actions.insert(action).second) {
        return;
    }
    rw::Input::of(*tree()).action_press(action, 1.0);
    _parse_action_event(action, true, 1.0);
    queue_redraw();
}

void MobileControls::_release_action(const std::string& action) {
    if (_pressed_actions.erase(action) == 0) {
        return;
    }
    rw::Input::of(*tree()).action_release(action);
    _parse_action_event(action, false, 0.0);
    queue_redraw();
}

void MobileControls::_parse_action_event(const std::string& action, bool pressed, double strength) {
    rw::Input::of(*tree()).parse_input_event(rw::InputEventAction(action, pressed, strength));
}

void MobileControls::_release_all() {
    if (!tree()) {
        return;
    }
    _reset_joystick();
    for (const std::string& action : _pressed_actions) {
        rw::Input::of(*tree()).action_release(action);
        _parse_action_event(action, false, 0.0);
    }
    _pressed_actions.clear();
    _touch_actions.clear();
    _peek_touches.clear();
    set_process(false);
    _joystick_touch_id = -1;
    _mouse_action.clear();
    _mouse_using_joystick = false;
}

void MobileControls::_draw(rw::Canvas& canvas) {
    if (!active_) {
        return;
    }
    constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
    canvas.draw_circle(_joystick_center, _joystick_radius, kBase);
    canvas.draw_arc(_joystick_center, _joystick_radius, 0.0f, kTurn, kJoystickRimPoints, kRim,
                    kRimWidth, true);
    rw::Vec2 knob = _joystick_center + _joystick_vector * (_joystick_radius - 0.55f * _knob_radius);
    canvas.draw_circle(knob, _knob_radius,
                       _joystick_vector.length() > 0.01f ? kActive : kRestingKnob);

    int font_size = label_font_size();
    for (size_t i = 0; i < ACTION_BUTTONS.size(); ++i) {
        rw::Vec2 center = _button_rects[i].center();
        bool held = is_held(ACTION_BUTTONS[i].action);
        canvas.draw_circle(center, _button_radius, held ? kActive : kBase);
        canvas.draw_arc(center, _button_radius, 0.0f, kTurn, kButtonRimPoints, kRim, kRimWidth,
                        true);
        rw::Vec2 text = rw::Canvas::get_string_size(ACTION_BUTTONS[i].label, font_size);
        canvas.draw_string({center.x - text.x * 0.5f, center.y - text.y * 0.5f + 0.78f * text.y},
                           ACTION_BUTTONS[i].label, font_size, kLabel);
    }
}

} // namespace rewild
