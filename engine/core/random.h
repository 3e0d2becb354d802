#pragma once
// Random numbers: a seedable generator. Each tree owns one (SceneTree::random,
// seeded from the clock in the game, fixed in tests and the headless runner).

#include <cstdint>
#include <random>

namespace rw {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }
    // Uniform integer in the closed range [lo, hi].
    int64_t randi_range(int64_t lo, int64_t hi);
    // Uniform real in the closed range [lo, hi].
    double randf_range(double lo, double hi);
    // Uniform real in [0, 1].
    double randf() { return randf_range(0.0, 1.0); }
    uint64_t next_u64() { return engine_(); }

private:
    std::mt19937_64 engine_;
};

} // namespace rw
