#pragma once
// Small per-step helpers shared by the robot and the props.

#include <cmath>

namespace rewild {

// `from` moved towards `to` by at most `max_delta`, never past it.
inline double move_toward(double from, double to, double max_delta) {
    if (std::abs(to - from) <= max_delta) {
        return to;
    }
    return from + (to > from ? max_delta : -max_delta);
}

} // namespace rewild
