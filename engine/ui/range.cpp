/*
 * Keeps the last requested number beside the value in use. Each setter runs the request through
 * snapped(), so widening the bounds later can bring back a value that was clamped before.
 */
#include "engine/ui/range.h"

#include <algorithm>
#include <cmath>

namespace rw {

double Range::snapped(double v) const {
    if (!std::isfinite(v)) {
        v = min_;
    }
    if (step_ > 0) {
        // Steps count from the minimum, not from zero: with min 1 and step 5, 12 becomes 11.
        v = min_ + std::round((v - min_) / step_) * step_;
    }
    // std::clamp needs ordered bounds; a maximum below the minimum yields the minimum.
    return std::clamp(v, min_, std::max(min_, max_));
}

// Changing the bounds or the step keeps the value inside them without
// counting as a change of value.
void Range::set_min(double v) {
    min_ = v;
    value_ = snapped(requested_);
    queue_redraw();
}

void Range::set_max(double v) {
    max_ = v;
    value_ = snapped(requested_);
    queue_redraw();
}

void Range::set_step(double v) {
    step_ = std::max(0.0, v);
    value_ = snapped(requested_);
    queue_redraw();
}

void Range::set_value(double v) {
    requested_ = v;
    v = snapped(v);
    if (v == value_) {
        return;
    }
    value_ = v;
    queue_redraw();
    value_changed.emit(value_);
}

void Range::set_value_no_signal(double v) {
    requested_ = v;
    value_ = snapped(v);
    queue_redraw();
}

double Range::ratio() const {
    double span = max_ - min_;
    return span > 0 ? std::clamp((value_ - min_) / span, 0.0, 1.0) : 0.0;
}

} // namespace rw
