/*
 * Turns pointer and ui_accept events into clicks and keeps the flags from which state() picks a
 * look. A left press sets held_, and its release clicks if the pointer is still inside; ui_accept
 * clicks on the press. Both routes end in click(), which flips a toggle before subclasses and
 * listeners hear of it.
 */
#include "engine/ui/base_button.h"

#include "engine/input/input_event.h"
#include "engine/input/keys.h"

namespace rw {

BaseButton::BaseButton(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::All);
}

void BaseButton::set_disabled(bool disabled) {
    if (disabled == disabled_) {
        return;
    }
    disabled_ = disabled;
    // Forgets a press under way without emitting button_up: a release arriving after the button is
    // enabled again finds held_ false and does not click.
    held_ = false;
    queue_redraw();
}

void BaseButton::set_toggle_mode(bool on) {
    toggle_mode_ = on;
    if (!on) {
        on_ = false;
    }
    queue_redraw();
}

void BaseButton::set_pressed(bool on) {
    if (!toggle_mode_ || on == on_) {
        return;
    }
    // Stored before the signal, so a listener reads the new state, and one that sets the same
    // value again returns at the check above.
    on_ = on;
    queue_redraw();
    toggled.emit(on_);
}

void BaseButton::set_pressed_no_signal(bool on) {
    if (toggle_mode_) {
        on_ = on;
        queue_redraw();
    }
}

ButtonState BaseButton::state() const {
    if (disabled_) {
        return ButtonState::Disabled;
    }
    // A held button dragged off loses the pressed look and regains it when the pointer returns.
    if ((held_ && pointer_inside_) || (on_ && _on_looks_pressed())) {
        return ButtonState::Pressed;
    }
    return is_hovered() ? ButtonState::Hover : ButtonState::Normal;
}

bool BaseButton::is_focus_selectable() const {
    return !disabled_ && Control::is_focus_selectable();
}

bool BaseButton::_accepts_click_focus() const {
    return !disabled_ && Control::_accepts_click_focus();
}

void BaseButton::click() {
    if (toggle_mode_) {
        on_ = !on_;
        queue_redraw();
        toggled.emit(on_);
    }
    _on_click();
    pressed.emit();
}

void BaseButton::_gui_input(InputEvent& event) {
    if (disabled_) {
        return;
    }
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (mb->button_index != mouse::kLeft) {
            return;
        }
        accept_event();
        pointer_inside_ = has_point(mb->position);
        if (mb->pressed) {
            held_ = true;
            queue_redraw();
            button_down.emit();
        } else if (held_) {
            // Cleared before the signals, so their listeners already see is_held() as false.
            held_ = false;
            queue_redraw();
            button_up.emit();
            if (pointer_inside_) {
                click();
            }
        }
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event)) {
        bool inside = has_point(mm->position);
        if (held_ && inside != pointer_inside_) {
            queue_redraw();
        }
        pointer_inside_ = inside;
        return;
    }
    if (event.is_action("ui_accept")) {
        // The release is accepted too, though it does not click.
        accept_event();
        if (event.is_action_pressed("ui_accept")) {
            click();
        }
    }
}

} // namespace rw
