#include "engine/app/frame_pacer.h"

#include <algorithm>

namespace rw {

FramePacer::FramePacer(double refresh_hz, bool vsync)
    : period_(1.0 / (refresh_hz > 0.0 ? refresh_hz : kDefaultRefreshHz)), vsync_(vsync),
      limiting_(!vsync) {}

double FramePacer::wait(double now) {
    if (vsync_ && !limiting_) {
        double since = last_present_ < 0.0 ? period_ : now - last_present_;
        last_present_ = now;
        // Presents that wait for the display come about a period apart; one
        // that came back at once did not wait, and the limiter takes over.
        if (since >= period_ * 0.5) {
            return 0.0;
        }
        limiting_ = true;
    }
    if (deadline_ < 0.0 || now - deadline_ > period_) {
        deadline_ = now;
    }
    deadline_ += period_;
    return std::max(0.0, deadline_ - now);
}

} // namespace rw
