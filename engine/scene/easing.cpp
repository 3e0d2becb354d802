/*
 * Computes eased weights from one base curve per transition. ease_weight clamps the progress and
 * gets the other eases by mirroring and halving ease_in, so a new transition needs only its "in"
 * form. Nothing here keeps state.
 */
#include "engine/scene/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rw {

namespace {

constexpr double kPi = std::numbers::pi;

// Four parabolas whose offsets make them meet. At t = 1 / 2.75 the first gives 1, and the second
// gives 0.25 + 0.75 = 1.
double bounce_out(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1.0 / d) {
        return n * t * t;
    }
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// The "in" form of each curve; the other eases are built from it.
double ease_in(TransitionType trans, double t) {
    switch (trans) {
    case TransitionType::Linear:
        return t;
    case TransitionType::Sine:
        return 1.0 - std::cos(t * kPi / 2.0);
    case TransitionType::Quad:
        return t * t;
    case TransitionType::Cubic:
        return t * t * t;
    case TransitionType::Quart:
        return t * t * t * t;
    case TransitionType::Quint:
        return t * t * t * t * t;
    case TransitionType::Expo:
        // The power gives 2^-10 at t = 0, not 0, so the start is set by hand.
        return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * t - 10.0);
    case TransitionType::Circ:
        return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
    case TransitionType::Back: {
        constexpr double c1 = 1.70158, c3 = c1 + 1.0;
        return c3 * t * t * t - c1 * t * t;
    }
    case TransitionType::Elastic: {
        if (t <= 0.0 || t >= 1.0) {
            return t <= 0.0 ? 0.0 : 1.0;
        }
        constexpr double c4 = 2.0 * kPi / 3.0;
        return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((t * 10.0 - 10.75) * c4);
    }
    case TransitionType::Bounce:
        return 1.0 - bounce_out(1.0 - t);
    }
    return t;
}

} // namespace

double ease_weight(TransitionType trans, EaseType ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (ease) {
    case EaseType::In:
        return ease_in(trans, t);
    case EaseType::Out:
        return 1.0 - ease_in(trans, 1.0 - t);
    case EaseType::InOut:
        // Each half runs the curve at double speed and half height. Quad at t = 0.25 gives 0.5 *
        // 0.5 / 2 = 0.125; both halves meet at 0.5.
        return t < 0.5 ? ease_in(trans, 2.0 * t) / 2.0 : 1.0 - ease_in(trans, 2.0 - 2.0 * t) / 2.0;
    case EaseType::OutIn:
        return t < 0.5 ? (1.0 - ease_in(trans, 1.0 - 2.0 * t)) / 2.0
                       : 0.5 + ease_in(trans, 2.0 * t - 1.0) / 2.0;
    }
    return t;
}

} // namespace rw
