#pragma once
// A horizontal slider: a track filled up to a round grabber. ui_left and
// ui_right move it by `keyboard_step` while it has the focus (the larger of
// the step and a twentieth of the range unless set); pressing the pointer
// on it jumps the grabber there and dragging moves it; the wheel steps it.
// A slider that is not editable ignores all of that.

#include "engine/ui/range.h"

namespace rw {

class HSlider : public Range {
public:
    explicit HSlider(std::string name = {});
    const char* type_name() const override { return "HSlider"; }

    bool is_editable() const { return editable_; }
    void set_editable(bool on);
    double keyboard_step() const;
    // Negative: the default above.
    void set_keyboard_step(double step) { keyboard_step_ = step; }
    bool is_dragging() const { return dragging_; }

    // The value under a local x coordinate.
    double value_at(float x) const;
    // The grabber's centre in local coordinates.
    Vec2 grabber_center() const;

    bool is_focus_selectable() const override;
    void _gui_input(InputEvent& event) override;
    Vec2 get_minimum_size() const override;
    void draw_content(Canvas& canvas) override;

protected:
    bool _accepts_click_focus() const override;

private:
    bool editable_ = true;
    bool dragging_ = false;
    double keyboard_step_ = -1.0;
};

} // namespace rw
