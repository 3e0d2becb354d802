/*
 * Turns the tree's event stream into state that can be polled. The tree hands each event to
 * observe, which stamps it with the map and sorts it by kind; the handlers then add or remove
 * holders in the ActionState of the actions concerned. Whoever changes a holder must call refresh
 * afterwards, since it alone derives the pressed flag and the press and release stamps that the
 * queries read. Injected events wait in pending_ until frame_begin pushes them through the tree,
 * so they arrive by the same path.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace rw {

Input::Input(SceneTree& tree) : tree_(tree) {
    // The observer captures this, so the Input must stay at its address for as long as the tree
    // can call it.
    tree_.add_input_observer([this](InputEvent& event) { observe(event); });
}

// Creates the entry on first use, so pressing an action the map doesn't know still works.
// References into an unordered_map survive later insertions, so callers may hold the result while
// other actions are added.
Input::ActionState& Input::state(std::string_view action) {
    auto it = actions_.find(std::string(action));
    if (it == actions_.end()) {
        it = actions_.emplace(std::string(action), ActionState{}).first;
    }
    return it->second;
}

// The queries use this rather than state, so asking about an unknown name adds no entry and reads
// as released.
const Input::ActionState* Input::find(std::string_view action) const {
    auto it = actions_.find(std::string(action));
    return it == actions_.end() ? nullptr : &it->second;
}

// Only a change of the combined state is stamped. If a key and a pad button both hold an action,
// the second press isn't a new "just pressed", and letting go of one of them is no release.
void Input::refresh(ActionState& s) {
    // Code counts as a holder from strength 0 up, so action_press with strength 0 still presses
    // the action; only a negative value means that code has let go.
    bool now = !s.keys.empty() || !s.buttons.empty() || !s.pad_buttons.empty() ||
               !s.pad_axes.empty() || s.code_strength >= 0.0;
    if (now == s.pressed) {
        return;
    }
    s.pressed = now;
    if (!now && s.held_back) {
        // Let go of a press nobody saw: no release to report either.
        s.held_back = false;
        return;
    }
    // Stamped with the counters of the next physics step and frame to run, so
    // exactly one step and one frame see the change.
    if (now) {
        s.pressed_physics = tree_.physics_frames();
        s.pressed_frame = tree_.process_frames();
    } else {
        s.released_physics = tree_.physics_frames();
        s.released_frame = tree_.process_frames();
    }
}

// Inside a physics step the physics stamp decides, elsewhere the frame stamp. The UINT64_MAX
// defaults keep an action that was never pressed from matching a counter.
bool Input::is_now(uint64_t physics_stamp, uint64_t frame_stamp) const {
    return tree_.is_in_physics_step() ? physics_stamp == tree_.physics_frames()
                                      : frame_stamp == tree_.process_frames();
}

void Input::used(InputDevice device) {
    if (device != last_device_) {
        // Stored before the signal, so listeners that read last_device see the new one.
        last_device_ = device;
        device_changed.emit();
    }
}

void Input::observe_key(const InputEventKey& key) {
    // Repeats add no new hold, and code 0 stands for no known key, which the key bindings refuse
    // as well.
    if (key.echo || key.physical_keycode == 0) {
        return;
    }
    if (key.pressed) {
        used(InputDevice::Keyboard);
        // Recorded whether or not an action is bound to the key, for is_key_pressed.
        keys_down_.insert(key.physical_keycode);
        for (const auto& name : map_.actions_for_event(key)) {
            ActionState& s = state(name);
            s.keys.insert(key.physical_keycode);
            refresh(s);
        }
    } else {
        keys_down_.erase(key.physical_keycode);
        // Every action the key holds, even if it was rebound meanwhile.
        for (auto& [name, s] : actions_) {
            if (s.keys.erase(key.physical_keycode) > 0) {
                refresh(s);
            }
        }
    }
}

void Input::observe_axis(const InputEventJoypadMotion& motion) {
    // The pad is part of the id, so the same axis on two pads holds an action twice and one
    // returning to rest leaves the other's hold.
    std::pair<int, int> id{motion.device, motion.axis};
    if (std::abs(motion.axis_value) > 0.5) {
        used(InputDevice::Gamepad); // a firm push, not a resting stick's drift
    }
    for (const auto& [name, sign] : map_.actions_for_axis(motion.axis)) {
        ActionState& s = state(name);
        // The upper limit of 0.99 keeps the divisor below from reaching zero.
        double deadzone = std::clamp(map_.action_get_deadzone(name), 0.0, 0.99);
        double deflection = motion.axis_value * sign;
        if (deflection > deadzone) {
            // Rescales what lies beyond the dead zone to 0..1, so strength starts near 0 instead
            // of jumping. With a dead zone of 0.2, a deflection of 0.6 gives (0.6 - 0.2) / 0.8 =
            // 0.5.
            s.pad_axes[id] = std::clamp((deflection - deadzone) / (1.0 - deadzone), 0.0, 1.0);
        } else {
            s.pad_axes.erase(id);
        }
        refresh(s);
    }
}

void Input::observe(InputEvent& event) {
    // Comes before the sorting, so kinds that change no polled state, such as mouse motion, also
    // carry the map for their action helpers.
    event.set_input_map(&map_);
    if (auto* a = dynamic_cast<InputEventAction*>(&event)) {
        ActionState& s = state(a->action);
        s.code_strength = a->pressed ? std::clamp(a->strength, 0.0, 1.0) : -1.0;
        refresh(s);
    } else if (auto* k = dynamic_cast<InputEventKey*>(&event)) {
        observe_key(*k);
    } else if (auto* b = dynamic_cast<InputEventJoypadButton*>(&event)) {
        std::pair<int, int> id{b->device, b->button_index};
        if (b->pressed) {
            used(InputDevice::Gamepad);
            for (const auto& name : map_.actions_for_event(*b)) {
                ActionState& s = state(name);
                s.pad_buttons.insert(id);
                refresh(s);
            }
        } else {
            // Goes by the recorded holders and not by the map, so a button rebound while down
            // still lets go of what it pressed.
            for (auto& [name, s] : actions_) {
                if (s.pad_buttons.erase(id) > 0) {
                    refresh(s);
                }
            }
        }
    } else if (auto* j = dynamic_cast<InputEventJoypadMotion*>(&event)) {
        observe_axis(*j);
    } else if (auto* t = dynamic_cast<InputEventScreenTouch*>(&event)) {
        if (t->pressed) {
            used(InputDevice::Touch);
        }
    } else if (auto* m = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (m->pressed) {
            // Mouse buttons count as Keyboard because InputDevice has no value for the mouse.
            used(InputDevice::Keyboard);
            buttons_down_.insert(m->button_index);
            for (const auto& name : map_.actions_for_event(*m)) {
                ActionState& s = state(name);
                s.buttons.insert(m->button_index);
                refresh(s);
            }
        } else {
            buttons_down_.erase(m->button_index);
            for (auto& [name, s] : actions_) {
                if (s.buttons.erase(m->button_index) > 0) {
                    refresh(s);
                }
            }
        }
    }
}

bool Input::is_action_pressed(std::string_view action) const {
    const ActionState* s = find(action);
    return s && s->pressed && !s->held_back;
}

bool Input::is_action_just_pressed(std::string_view action) const {
    const ActionState* s = find(action);
    return s && !s->held_back && is_now(s->pressed_physics, s->pressed_frame);
}

bool Input::is_action_just_released(std::string_view action) const {
    const ActionState* s = find(action);
    return s && is_now(s->released_physics, s->released_frame);
}

double Input::get_action_strength(std::string_view action) const {
    const ActionState* s = find(action);
    if (!s || !s->pressed || s->held_back) {
        return 0.0;
    }
    // May start at -1 when code isn't a holder; a held axis raises it, and the last line keeps the
    // result from going below 0.
    double strength = s->code_strength;
    for (const auto& [id, axis_strength] : s->pad_axes) {
        strength = std::max(strength, axis_strength);
    }
    // Keys and buttons have no partial travel, so one of them gives full strength even beside a
    // half-pushed stick.
    if (!s->keys.empty() || !s->buttons.empty() || !s->pad_buttons.empty()) {
        strength = 1.0;
    }
    return std::max(strength, 0.0);
}

double Input::get_axis(std::string_view negative, std::string_view positive) const {
    return get_action_strength(positive) - get_action_strength(negative);
}

Vec2 Input::get_vector(std::string_view negative_x, std::string_view positive_x,
                       std::string_view negative_y, std::string_view positive_y) const {
    Vec2 v{static_cast<float>(get_axis(negative_x, positive_x)),
           static_cast<float>(get_axis(negative_y, positive_y))};
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    // Two full axes (1, 1) have length 1.41 and become about (0.71, 0.71), so diagonals are no
    // faster. Shorter vectors keep their length, and a zero vector is never divided.
    return len > 1.0f ? v / len : v;
}

void Input::action_press(std::string_view action, double strength) {
    ActionState& s = state(action);
    s.code_strength = std::clamp(strength, 0.0, 1.0);
    refresh(s);
}

void Input::action_release(std::string_view action) {
    ActionState& s = state(action);
    s.code_strength = -1.0;
    refresh(s);
}

void Input::parse_input_event(const InputEvent& event) {
    // Stores a copy, so the caller may reuse or destroy its event at once.
    pending_.push_back(event.clone());
}

void Input::frame_begin() {
    // Events injected while these are dispatched wait for the next frame.
    auto events = std::move(pending_);
    pending_.clear();
    for (auto& e : events) {
        tree_.push_input(*e);
    }
}

bool Input::is_key_pressed(int physical_keycode) const {
    return keys_down_.count(physical_keycode) > 0;
}

bool Input::is_mouse_button_pressed(int button_index) const {
    return buttons_down_.count(button_index) > 0;
}

void Input::release_pad(int device) {
    for (auto& [name, s] : actions_) {
        // Matches only the pad's number, the first half of the id, so holds from other pads, keys
        // and code remain. Refreshing an action that lost nothing has no effect.
        std::erase_if(s.pad_buttons, [device](const auto& id) { return id.first == device; });
        std::erase_if(s.pad_axes,
                      [device](const auto& entry) { return entry.first.first == device; });
        refresh(s);
    }
}

void Input::hold_back_held_actions() {
    for (auto& [name, s] : actions_) {
        // Assigns rather than only sets, so the mark never lands on a released action, where it
        // would hide the next press. The clearing is done by refresh, once the last holder is
        // gone.
        s.held_back = s.pressed;
    }
}

void Input::release_all() {
    keys_down_.clear();
    buttons_down_.clear();
    for (auto& [name, s] : actions_) {
        s.keys.clear();
        s.buttons.clear();
        s.pad_buttons.clear();
        s.pad_axes.clear();
        s.code_strength = -1.0;
        // Actions that were held read as just released, except those held back, whose release
        // refresh keeps quiet.
        refresh(s);
    }
}

} // namespace rw
