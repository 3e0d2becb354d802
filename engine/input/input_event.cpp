/*
 * Answers whether an event triggers an action, and how events compare and print. The action
 * helpers on InputEvent compare an action event by name and pass a device event to the stamped
 * InputMap, which in turn calls matches on its stored bindings. In matches, this is therefore the
 * binding and the argument is the event that came in.
 */
#include "engine/input/input_event.h"

#include "engine/input/input_map.h"
#include "engine/input/keys.h"

#include <fmt/format.h>

#include <cmath>

namespace rw {

bool InputEvent::is_action(std::string_view action, bool exact) const {
    if (auto* a = dynamic_cast<const InputEventAction*>(this)) {
        return a->action == action;
    }
    // Without a map a device event is simply no action, so the helpers can be called on an event
    // that was never dispatched.
    return map_ && map_->event_is_action(*this, action, exact);
}

bool InputEvent::is_action_pressed(std::string_view action, bool allow_echo, bool exact) const {
    return is_pressed() && (allow_echo || !is_echo()) && is_action(action, exact);
}

bool InputEvent::is_action_released(std::string_view action, bool exact) const {
    return !is_pressed() && is_action(action, exact);
}

double InputEvent::get_action_strength(std::string_view action, bool exact) const {
    if (!is_pressed() || !is_action(action, exact)) {
        return 0.0;
    }
    if (auto* a = dynamic_cast<const InputEventAction*>(this)) {
        return a->strength;
    }
    if (auto* m = dynamic_cast<const InputEventJoypadMotion*>(this)) {
        // The raw deflection, without the action's dead zone. At 0.6 this gives 0.6, while the
        // polled strength with a dead zone of 0.2 is 0.5.
        return std::min(1.0, std::abs(m->axis_value));
    }
    return 1.0;
}

namespace {
const char* state_text(bool pressed) {
    return pressed ? "pressed" : "released";
}
} // namespace

unsigned InputEventKey::modifier_mask() const {
    // One bit per modifier, so sets can be compared at once: Shift with Ctrl is 1 + 2 = 3.
    return (shift ? 1u : 0u) | (ctrl ? 2u : 0u) | (alt ? 4u : 0u) | (meta ? 8u : 0u);
}

std::string InputEventKey::as_text() const {
    std::string mods;
    if (ctrl) {
        mods += "Ctrl+";
    }
    if (alt) {
        mods += "Alt+";
    }
    if (shift) {
        mods += "Shift+";
    }
    if (meta) {
        mods += "Meta+";
    }
    return fmt::format("key {}{} {}{}", mods, key_name(physical_keycode), state_text(pressed),
                       echo ? " (echo)" : "");
}

// The pressed flag isn't compared, so a binding stored as a press also matches the key's release.
bool InputEventKey::matches(const InputEvent& event, bool exact) const {
    auto* k = dynamic_cast<const InputEventKey*>(&event);
    if (!k || physical_keycode == 0 || k->physical_keycode != physical_keycode) {
        return false;
    }
    unsigned want = modifier_mask();
    unsigned have = k->modifier_mask();
    // A Shift binding (1) against Ctrl+Shift held (3) matches loosely, since 1 & 3 is 1, but not
    // exactly. A binding without modifiers matches loosely whatever is held.
    return exact ? want == have : (want & have) == want;
}

std::string InputEventAction::as_text() const {
    return fmt::format("action {} {} ({})", action, state_text(pressed), strength);
}

std::string InputEventMouseButton::as_text() const {
    return fmt::format("mouse button {} {} at ({}, {})", button_index, state_text(pressed),
                       position.x, position.y);
}

bool InputEventMouseButton::matches(const InputEvent& event, bool /*exact*/) const {
    auto* m = dynamic_cast<const InputEventMouseButton*>(&event);
    // Position and double click play no part, so a binding works anywhere in the view.
    return m && m->button_index == button_index;
}

std::string InputEventMouseMotion::as_text() const {
    return fmt::format("mouse motion to ({}, {})", position.x, position.y);
}

std::string InputEventScreenTouch::as_text() const {
    return fmt::format("touch {} {} at ({}, {})", index, state_text(pressed), position.x,
                       position.y);
}

std::string InputEventScreenDrag::as_text() const {
    return fmt::format("drag {} to ({}, {})", index, position.x, position.y);
}

std::string InputEventJoypadButton::as_text() const {
    return fmt::format("pad {} button {} {}", device, button_index, state_text(pressed));
}

bool InputEventJoypadButton::matches(const InputEvent& event, bool /*exact*/) const {
    auto* b = dynamic_cast<const InputEventJoypadButton*>(&event);
    return b && b->button_index == button_index;
}

bool InputEventJoypadMotion::is_pressed() const {
    // A fixed threshold, whatever dead zone an action has; the sign doesn't matter here.
    return std::abs(axis_value) >= kPressedAt;
}

std::string InputEventJoypadMotion::as_text() const {
    return fmt::format("pad {} axis {} at {:.2f}", device, axis, axis_value);
}

bool InputEventJoypadMotion::matches(const InputEvent& event, bool /*exact*/) const {
    auto* m = dynamic_cast<const InputEventJoypadMotion*>(&event);
    // The stored value gives only the side: a binding of -1 matches -0.7, but not 0.7 (other side)
    // or -0.4 (not far enough). A stored 0 counts as the positive side.
    return m && m->axis == axis && m->is_pressed() && (m->axis_value < 0) == (axis_value < 0);
}

} // namespace rw
