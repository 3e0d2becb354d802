#pragma once
// Deterministic randomness for the art: integer hashes, value noise that can
// repeat with a period (for tiles and seamless backgrounds), ordered
// dithering thresholds and a tiny seeded generator.

#include <cmath>
#include <cstdint>

namespace rw::art {

constexpr uint32_t hash32(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

constexpr uint32_t hash3(int x, int y, uint32_t seed) {
    return hash32(uint32_t(x) * 0x9e3779b1U ^ hash32(uint32_t(y) * 0x85ebca77U ^ seed));
}

// Uniform in [0, 1).
constexpr double rand01(int x, int y, uint32_t seed) {
    return double(hash3(x, y, seed) >> 8) / double(1U << 24);
}

inline int pmod(int a, int m) {
    int r = a % m;
    return r < 0 ? r + m : r;
}

// Smooth value noise in [0, 1) with lattice spacing `cell`; the lattice
// repeats every `period_x` pixels horizontally (0: no repeat), which must be a
// multiple of `cell`.
inline double value_noise(double x, double y, int cell, int period_x, uint32_t seed) {
    double fx = x / cell, fy = y / cell;
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    int cells = period_x > 0 ? period_x / cell : 0;
    auto at = [&](int i, int j) { return rand01(cells > 0 ? pmod(i, cells) : i, j, seed); };
    double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Two octaves of value_noise, still in [0, 1).
inline double fbm(double x, double y, int cell, int period_x, uint32_t seed) {
    return 0.65 * value_noise(x, y, cell, period_x, seed) +
           0.35 * value_noise(x, y, cell / 2 > 0 ? cell / 2 : 1, period_x, seed + 101);
}

// 4x4 ordered-dither threshold in (0, 1).
inline double bayer4(int x, int y) {
    static constexpr int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[pmod(y, 4)][pmod(x, 4)] + 0.5) / 16.0;
}

// A sum of sines whose every term repeats over `period` pixels.
inline double periodic_wave(double x, int period, const double* amps, int terms, double phase) {
    double v = 0;
    for (int k = 0; k < terms; ++k) {
        v += amps[k] * std::sin(2 * M_PI * (k + 1) * x / period + phase * (k + 1.7));
    }
    return v;
}

class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9e3779b97f4a7c15ULL + 1) {}
    uint32_t next() {
        s_ += 0x9e3779b97f4a7c15ULL;
        uint64_t z = s_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return uint32_t((z ^ (z >> 31)) >> 32);
    }
    // Uniform integer in [lo, hi].
    int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
    double uniform() { return double(next() >> 8) / double(1U << 24); }
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    bool chance(double p) { return uniform() < p; }

private:
    uint64_t s_;
};

} // namespace rw::art
