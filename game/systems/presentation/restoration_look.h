#pragma once
// How the level looks and sounds for an era and a restoration percentage:
// the canvas tint, the alphas of the smog and corruption washes, and the
// volumes of the `Glitch` and `Ambient` buses. The percentage is clamped to
// 0..100. The washes show only in the future; the buses follow the
// percentage in both eras.

#include "engine/core/math.h"

namespace rewild {

struct RestorationLook {
    rw::Color tint;
    float smog_alpha = 0.0f;
    float corruption_alpha = 0.0f;
    double glitch_db = 0.0;
    double ambient_db = 0.0;
};

RestorationLook restoration_look(bool is_future, double restoration_percent);

} // namespace rewild
