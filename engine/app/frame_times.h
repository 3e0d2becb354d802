#pragma once
// Wall-clock times of frames, kept to report their spread: the median, the
// 99th percentile (the slow frames a player notices) and the slowest one.
// Percentiles are nearest-rank over every recorded frame. Frames are numbered
// from 0 in the order they were added, so the slowest can be named.

#include "engine/storage/json.h"

#include <chrono>
#include <vector>

namespace rw {

class FrameTimes {
public:
    using Clock = std::chrono::steady_clock;

    void add_ms(double ms) { samples_.push_back(ms); }
    void add(Clock::duration d) { add_ms(std::chrono::duration<double, std::milli>(d).count()); }
    size_t count() const { return samples_.size(); }
    bool empty() const { return samples_.empty(); }

    // q in [0, 1]; 0 with no samples.
    double percentile(double q) const;
    double median() const { return percentile(0.5); }
    double p99() const { return percentile(0.99); }
    double max() const { return percentile(1.0); }

    // The indices of the `n` slowest frames, slowest first (the earlier of
    // two equal ones first).
    std::vector<size_t> worst(size_t n) const;

    // {"p50":..,"p99":..,"max":..,"frames":N,"worst":[{"frame":i,"ms":..},..]},
    // milliseconds rounded to 0.001, the five slowest frames in `worst`.
    json::Json summary() const;
    static constexpr size_t kWorstReported = 5;

private:
    std::vector<double> samples_;
};

} // namespace rw
