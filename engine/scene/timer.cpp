#include "engine/scene/timer.h"

namespace rw {

bool SceneTreeTimer::tick(double delta) {
    if (fired_) {
        return false;
    }
    time_left_ -= delta;
    // Sums of step lengths are not exact: 120 steps of 1/60 s are 2 s.
    if (time_left_ <= 1e-9) {
        time_left_ = 0.0;
        fired_ = true;
        return true;
    }
    return false;
}

} // namespace rw
