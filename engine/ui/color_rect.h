#pragma once
// A rectangle of one colour. With a shader material (engine/render/
// material.h) it draws that screen effect over what lies under it instead,
// mixed in by its opacity: a full-screen ColorRect carries the HUD's glitch
// and time-tunnel effects.

#include "engine/ui/control.h"

namespace rw {

class ColorRect : public Control {
public:
    explicit ColorRect(std::string name = {}, Color color = {1, 1, 1, 1})
        : Control(std::move(name)), color_(color) {}
    const char* type_name() const override { return "ColorRect"; }

    Color color() const { return color_; }
    void set_color(Color c) {
        color_ = c;
        queue_redraw();
    }

    void draw_content(Canvas& canvas) override;

private:
    Color color_;
};

} // namespace rw
