/*
 * Turns pointer positions, wheel steps and left/right actions into values of the range, and draws
 * the grabber where the value puts it. value_at and grabber_center map in opposite directions over
 * the same span, the width less one grabber radius at each end, so both must change together. A
 * left press starts a drag that lasts until the release, and motion sets the value only in
 * between. Turning editable_ off blocks input and focus alike.
 */
#include "engine/ui/h_slider.h"

#include "engine/input/input_event.h"
#include "engine/input/keys.h"
#include "engine/render/canvas.h"
#include "engine/ui/theme.h"

#include <algorithm>
#include <cmath>

namespace rw {

HSlider::HSlider(std::string name) : Range(std::move(name)) {
    set_focus_mode(FocusMode::All);
}

// Drops a running drag either way. The release is ignored while the slider is not editable, so a
// kept flag would make it follow the pointer once it is editable again.
void HSlider::set_editable(bool on) {
    editable_ = on;
    dragging_ = false;
    queue_redraw();
}

double HSlider::keyboard_step() const {
    if (keyboard_step_ >= 0) {
        return keyboard_step_;
    }
    // A range of 0 to 100 with step 1 moves by max(1, 5) = 5 per key press or wheel notch.
    return std::max(step(), (max_value() - min_value()) / 20.0);
}

bool HSlider::is_focus_selectable() const {
    return editable_ && Range::is_focus_selectable();
}

bool HSlider::_accepts_click_focus() const {
    return editable_ && Range::_accepts_click_focus();
}

double HSlider::value_at(float x) const {
    float r = theme().grabber_radius;
    float span = size().x - 2 * r;
    // With radius 8 and width 116 the span is 100, so x = 33 gives t = 0.25. Positions past the
    // ends clamp, and a slider with no span yields the minimum instead of dividing by zero.
    double t = span > 0 ? std::clamp(double(x - r) / double(span), 0.0, 1.0) : 0.0;
    return min_value() + t * (max_value() - min_value());
}

Vec2 HSlider::grabber_center() const {
    float r = theme().grabber_radius;
    Vec2 s = size();
    return {r + float(ratio()) * std::max(0.0f, s.x - 2 * r), std::round(s.y * 0.5f)};
}

void HSlider::_gui_input(InputEvent& event) {
    if (!editable_) {
        return;
    }
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (mb->button_index == mouse::kLeft) {
            accept_event();
            // Press and release both pass here. The release only ends the drag and leaves the
            // value that the last press or motion set.
            dragging_ = mb->pressed;
            if (mb->pressed) {
                set_value(value_at(mb->position.x));
            }
            queue_redraw();
        } else if (mb->pressed &&
                   (mb->button_index == mouse::kWheelUp || mb->button_index == mouse::kWheelDown)) {
            accept_event();
            set_value(value() + (mb->button_index == mouse::kWheelUp ? 1 : -1) * keyboard_step());
        }
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event)) {
        if (dragging_) {
            accept_event();
            set_value(value_at(mm->position.x));
        }
        return;
    }
    if (event.is_action("ui_left") || event.is_action("ui_right")) {
        // Accepted for releases too, and at the ends of the range, because an event left
        // unaccepted would let Gui move the focus to a neighbour.
        accept_event();
        if (event.is_action_pressed("ui_left", true)) {
            set_value(value() - keyboard_step());
        } else if (event.is_action_pressed("ui_right", true)) {
            set_value(value() + keyboard_step());
        }
    }
}

Vec2 HSlider::get_minimum_size() const {
    const Theme& t = theme();
    return {t.grabber_radius * 6, std::max(t.grabber_radius * 2 + 4, t.widget_height)};
}

void HSlider::draw_content(Canvas& canvas) {
    const Theme& t = theme();
    Vec2 s = size();
    float r = t.grabber_radius;
    float th = t.track_height;
    Rect2 track(r * 0.5f, std::round((s.y - th) * 0.5f), s.x - r, th);
    if (has_focus()) {
        StyleBox glow = t.button.focus;
        glow.corner_radius = r + 2;
        draw_style_box(canvas, Rect2({}, s), glow);
    }
    draw_style_box(canvas, track, t.track);
    Vec2 g = grabber_center();
    // The track starts at half a radius, so even at the minimum the fill is half a radius long;
    // the grabber is drawn over its end.
    Rect2 fill(track.position, {g.x - track.position.x, th});
    if (fill.size.x > 0 && editable_) {
        draw_style_box(canvas, fill, t.track_fill);
    }
    Color c = !editable_                                   ? t.grabber_disabled
              : (is_hovered() || dragging_ || has_focus()) ? t.grabber_hover
                                                           : t.grabber;
    canvas.draw_circle(g, r + 1.5f, t.button.normal.border * Color(1, 1, 1, 0.9f));
    canvas.draw_circle(g, r, c);
}

} // namespace rw
