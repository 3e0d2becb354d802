/*
 * Collects frame times in the order they arrive and works out their spread on request. Each query
 * sorts a copy of the samples or a list of their indices, so the stored order, which numbers the
 * frames, stays as it was.
 */
#include "engine/app/frame_times.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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

std::vector<size_t> FrameTimes::worst(size_t n) const {
    std::vector<size_t> order(samples_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    n = std::min(n, order.size());
    std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(n), order.end(),
                      [this](size_t a, size_t b) {
                          // partial_sort is not stable, so the index breaks ties.
                          return samples_[a] != samples_[b] ? samples_[a] > samples_[b] : a < b;
                      });
    order.resize(n);
    return order;
}

json::Json FrameTimes::summary() const {
    auto ms = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    json::Json out = json::Json::object();
    out["p50"] = ms(median());
    out["p99"] = ms(p99());
    out["max"] = ms(max());
    out["frames"] = samples_.size();
    json::Json slowest = json::Json::array();
    for (size_t i : worst(kWorstReported)) {
        json::Json frame = json::Json::object();
        frame["frame"] = i;
        frame["ms"] = ms(samples_[i]);
        slowest.push_back(std::move(frame));
    }
    out["worst"] = std::move(slowest);
    return out;
}

} // namespace rw
