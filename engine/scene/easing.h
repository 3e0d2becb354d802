#pragma once
// Easing curves for tweens: a transition (the curve's shape) and an ease
// (which end it applies to).

namespace rw {

enum class TransitionType {
    Linear,
    Sine,
    Quad,
    Cubic,
    Quart,
    Quint,
    Expo,
    Circ,
    Back,
    Elastic,
    Bounce
};
enum class EaseType { In, Out, InOut, OutIn };

// Maps progress t in [0, 1] to the eased weight; 0 -> 0 and 1 -> 1 (back and
// elastic overshoot in between).
double ease_weight(TransitionType trans, EaseType ease, double t);

} // namespace rw
