#pragma once
// What every button shares: a click (pointer pressed and released over it,
// or ui_accept while it has the focus) emits `pressed`; in toggle mode the
// click first flips the on state and emits `toggled(on)`. A disabled button
// ignores pointer and keyboard alike (it still stops the pointer). Buttons
// take the focus from the keyboard and on click. Hover and click sounds hang
// on `mouse_entered` and `pressed`.

#include "engine/ui/control.h"

namespace rw {

enum class ButtonState : uint8_t { Normal, Hover, Pressed, Disabled };

class BaseButton : public Control {
public:
    explicit BaseButton(std::string name = {});
    const char* type_name() const override { return "BaseButton"; }

    bool is_disabled() const { return disabled_; }
    void set_disabled(bool disabled);
    bool is_toggle_mode() const { return toggle_mode_; }
    void set_toggle_mode(bool on);
    // The on state of a toggle.
    bool is_pressed() const { return on_; }
    // Sets the on state (toggle mode only); emits `toggled` when it changes.
    void set_pressed(bool on);
    void set_pressed_no_signal(bool on);
    // Held down by the pointer right now.
    bool is_held() const { return held_; }
    // Which look to draw.
    ButtonState state() const;

    bool is_focus_selectable() const override;
    void _gui_input(InputEvent& event) override;

    Signal<> pressed;
    Signal<bool> toggled;
    Signal<> button_down;
    Signal<> button_up;

protected:
    bool _accepts_click_focus() const override;
    // Whether a toggle that is on draws as held down (a switch shows it
    // otherwise).
    virtual bool _on_looks_pressed() const { return true; }
    // A click happened (after toggling, before `pressed` is emitted).
    virtual void _on_click() {}
    // A click, as if by the player.
    void click();

private:
    bool disabled_ = false;
    bool toggle_mode_ = false;
    bool on_ = false;
    bool held_ = false;
    bool pointer_inside_ = false;
};

} // namespace rw
