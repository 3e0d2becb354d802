/*
 * Draws a background box, a fill whose width follows the ratio from Range, and the percentage on
 * top. Colours set on the bar replace only the theme's background colours; borders and corner
 * radii still come from the theme.
 */
#include "engine/ui/progress_bar.h"

#include "engine/render/canvas.h"
#include "engine/ui/theme.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace rw {

ProgressBar::ProgressBar(std::string name) : Range(std::move(name)) {
    // Range starts with a step of 1; zero lets the bar show fractions.
    set_step(0.0);
}

void ProgressBar::set_show_percentage(bool on) {
    show_percentage_ = on;
    queue_redraw();
}

Color ProgressBar::fill_color() const {
    return fill_ ? *fill_ : theme().progress_fill.bg;
}

void ProgressBar::set_fill_color(Color c) {
    fill_ = c;
    queue_redraw();
}

Color ProgressBar::background_color() const {
    return background_ ? *background_ : theme().progress_bg.bg;
}

void ProgressBar::set_background_color(Color c) {
    background_ = c;
    queue_redraw();
}

void ProgressBar::set_font_size(int size) {
    font_size_ = size;
    update_minimum_size();
}

Vec2 ProgressBar::get_minimum_size() const {
    float h = 16;
    if (show_percentage_) {
        // Measures the longest usual text, so the height does not depend on the current value.
        h = std::max(h, Canvas::get_string_size("100%", font_size()).y + 4);
    }
    return {16, h};
}

void ProgressBar::draw_content(Canvas& canvas) {
    const Theme& t = theme();
    Rect2 r({}, size());
    StyleBox bg = t.progress_bg;
    bg.bg = background_color();
    bg.corner_radius = std::min(bg.corner_radius, r.size.y * 0.5f);
    draw_style_box(canvas, r, bg);
    float inset = bg.border_width + 2;
    Rect2 inner = r.grow(-inset);
    // With the default inset of 2 + 2, a bar 200 wide has 192 to fill, so a ratio of 0.5 draws 96.
    float w = std::round(inner.size.x * float(ratio()));
    if (w > 0 && inner.size.y > 0) {
        StyleBox fill = t.progress_fill;
        fill.bg = fill_color();
        // A short fill gets a smaller radius: 4 wide allows 2, not the theme's 6.
        fill.corner_radius = std::min({fill.corner_radius, inner.size.y * 0.5f, w * 0.5f});
        draw_style_box(canvas, Rect2(inner.position, {w, inner.size.y}), fill);
    }
    if (show_percentage_) {
        long long pct = round_half_away(ratio() * 100.0);
        canvas.draw_text_box(r, fmt::format("{}%", pct), font_size(), t.font_color, HAlign::Center,
                             VAlign::Center);
    }
}

} // namespace rw
