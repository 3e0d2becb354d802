/*
 * Draws a toggle as a label with a switch at the right edge. switch_rect() places the switch from
 * the control's size and the theme, and draw_content() gives the label the room left of it, then
 * moves the knob to the end that matches is_pressed().
 */
#include "engine/ui/check_button.h"

#include "engine/render/canvas.h"
#include "engine/ui/theme.h"

#include <algorithm>
#include <cmath>

namespace rw {

namespace {
// Pixels between text and switch, counted both in the minimum size and when drawing, so the two
// agree.
constexpr float kGap = 16;
}

CheckButton::CheckButton() : CheckButton(std::string()) {}

CheckButton::CheckButton(std::string name, std::string text)
    : Button(std::move(name), std::move(text)) {
    set_toggle_mode(true);
    set_alignment(HAlign::Left);
}

Rect2 CheckButton::switch_rect() const {
    const Theme& t = theme();
    Vec2 s = size();
    float right = t.button.normal.content_margin[2];
    return {s.x - right - t.switch_size.x, std::round((s.y - t.switch_size.y) * 0.5f),
            t.switch_size.x, t.switch_size.y};
}

Vec2 CheckButton::get_minimum_size() const {
    Vec2 m = Button::get_minimum_size();
    const Theme& t = theme();
    return {m.x + kGap + t.switch_size.x, std::max(m.y, t.switch_size.y)};
}

void CheckButton::draw_content(Canvas& canvas) {
    const Theme& t = theme();
    draw_frame(canvas);
    Rect2 sw = switch_rect();
    Rect2 text_box = state_style().content_rect(Rect2({}, size()));
    // A control narrower than its minimum gets a text box of zero width, not a negative one.
    text_box.size.x = std::max(0.0f, sw.position.x - kGap - text_box.position.x);
    draw_label(canvas, text_box, alignment());

    bool on = is_pressed();
    StyleBox track;
    track.bg = on ? t.switch_on : t.switch_off;
    track.border = t.button.normal.border;
    track.border_width = 1;
    track.corner_radius = sw.size.y * 0.5f;
    if (is_disabled()) {
        track.bg = track.bg * Color(0.6f, 0.6f, 0.6f, 0.7f);
    }
    draw_style_box(canvas, sw, track);
    // Leaves 3 pixels of track around the knob: a switch 26 high gives radius 10, with the centre
    // 13 from the left end when off and 13 from the right when on.
    float r = sw.size.y * 0.5f - 3.0f;
    float cx = on ? sw.end().x - 3.0f - r : sw.position.x + 3.0f + r;
    Color knob = is_disabled() ? t.grabber_disabled : t.switch_knob;
    canvas.draw_circle({cx, sw.center().y}, r, knob);
}

} // namespace rw
