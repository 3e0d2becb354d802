#include "engine/core/random.h"

#include <algorithm>

namespace rw {

int64_t Random::randi_range(int64_t lo, int64_t hi) {
    if (lo > hi) {
        std::swap(lo, hi);
    }
    return std::uniform_int_distribution<int64_t>(lo, hi)(engine_);
}

double Random::randf_range(double lo, double hi) {
    if (lo > hi) {
        std::swap(lo, hi);
    }
    // 53 random bits mapped onto [0, 1] inclusive of both ends.
    double u = static_cast<double>(engine_() >> 11) / static_cast<double>((1ULL << 53) - 1);
    return lo + (hi - lo) * u;
}

} // namespace rw
