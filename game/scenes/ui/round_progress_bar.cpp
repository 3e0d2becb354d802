/*
 * Draws a ring-shaped gauge as two arcs on the same centre and radius, the progress arc over the
 * full background ring. The setters store their value and ask for a redraw; _draw then reads the
 * fields and takes the arc's length from sweep.
 */
#include "game/scenes/ui/round_progress_bar.h"

#include "engine/render/canvas.h"
#include "engine/resources/class_registry.h"

#include <algorithm>
#include <numbers>

namespace rewild {

namespace {
constexpr double kTurn = 2.0 * std::numbers::pi;
// Angles grow clockwise from the right, as y points down on the canvas, so minus a quarter turn is
// the top.
constexpr double kTop = -std::numbers::pi / 2.0;
} // namespace

RoundProgressBar::RoundProgressBar(std::string name) : rw::Control(std::move(name)) {}

void RoundProgressBar::register_type(rw::ClassRegistry& registry) {
    registry.add<RoundProgressBar>("RoundProgressBar", "Control")
        .setting("value", &RoundProgressBar::set_value)
        .setting("max_value", &RoundProgressBar::set_max_value)
        .setting("radius", &RoundProgressBar::set_radius)
        .setting("line_width", &RoundProgressBar::set_line_width)
        .setting("progress_color", &RoundProgressBar::set_progress_color)
        .setting("background_color", &RoundProgressBar::set_background_color);
}

void RoundProgressBar::set_value(double value) {
    // The limit is the max_value in force now, so a larger maximum has to be set first: with the
    // default 100, a value of 150 is stored as 100.
    value_ = std::clamp(value, 0.0, max_value_);
    queue_redraw();
}

void RoundProgressBar::set_max_value(double max_value) {
    max_value_ = std::max(0.0, max_value);
    queue_redraw();
}

void RoundProgressBar::set_radius(double radius) {
    radius_ = radius;
    queue_redraw();
}

void RoundProgressBar::set_line_width(double width) {
    line_width_ = width;
    queue_redraw();
}

void RoundProgressBar::set_progress_color(rw::Color color) {
    progress_color_ = color;
    queue_redraw();
}

void RoundProgressBar::set_background_color(rw::Color color) {
    background_color_ = color;
    queue_redraw();
}

double RoundProgressBar::sweep() const {
    // Avoids dividing by a maximum of 0. A value of 25 out of 100 gives a quarter turn, which
    // _draw runs from the top to the right-hand side.
    const double safe_max = max_value_ > 0.0 ? max_value_ : 1.0;
    return value_ / safe_max * kTurn;
}

void RoundProgressBar::_draw(rw::Canvas& canvas) {
    const rw::Vec2 centre = size() * 0.5f;
    const auto r = static_cast<float>(radius_);
    const auto w = static_cast<float>(line_width_);
    canvas.draw_arc(centre, r, 0.0f, static_cast<float>(kTurn), kPointCount, background_color_, w,
                    true);
    if (const double s = sweep(); s > 0.0) {
        canvas.draw_arc(centre, r, static_cast<float>(kTop), static_cast<float>(s + kTop),
                        kPointCount, progress_color_, w, true);
    }
}

} // namespace rewild
