#pragma once
// An on/off toggle: its text on the left and a sliding switch on the right.
// A click flips it and emits `toggled(on)`, then `pressed`.

#include "engine/ui/button.h"

namespace rw {

class CheckButton : public Button {
public:
    CheckButton();
    explicit CheckButton(std::string name, std::string text = {});
    const char* type_name() const override { return "CheckButton"; }

    // The switch's rectangle in local coordinates.
    Rect2 switch_rect() const;

    Vec2 get_minimum_size() const override;
    void draw_content(Canvas& canvas) override;

protected:
    bool _on_looks_pressed() const override { return false; }
};

} // namespace rw
