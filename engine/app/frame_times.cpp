#include "engine/app/frame_times.h"

#include <algorithm>
#include <cmath>

namespace rw {

double FrameTimes::percentile(double q) const {
    if (samples_.empty()) {
        return 0.0;
    }
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest sample with at least q of all at or below it.
    double rank = std::ceil(std::clamp(q, 0.0, 1.0) * double(sorted.size()));
    size_t index = rank < 1.0 ? 0 : size_t(rank) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

json::Json FrameTimes::summary() const {
    auto ms = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    json::Json out = json::Json::object();
    out["p50"] = ms(median());
    out["p99"] = ms(p99());
    out["max"] = ms(max());
    out["frames"] = samples_.size();
    return out;
}

} // namespace rw
