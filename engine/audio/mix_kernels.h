#pragma once
// The mixer's inner loops: a voice resampled into a bus, and a bus summed
// into another, with the gain ramping across the block. Written on the
// portable vector extension (SSE, NEON, ...), four floats at a time, with no
// branch per frame.

#include "engine/audio/simd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace rw::mix {

using simd::add4;
using simd::load4;
using simd::v2d;
using simd::v4f;
using simd::v4i;

inline constexpr uint64_t kUnitStep = uint64_t(1) << 32;

// Positions are 32.32 fixed point in source frames.
inline float fraction(uint64_t pos) {
    return float(uint32_t(pos)) * (1.0f / 4294967296.0f);
}

// Frames src[i] and src[i + 1] of a mono sound, as one 64-bit lane.
inline double pair_at(const float* src, uint32_t i) {
    double d;
    std::memcpy(&d, src + i, sizeof d);
    return d;
}

// The gains of four frames from frame k on: g0 + dg * (k .. k + 3).
inline v4f ramp4(float g0, float dg, int k) {
    return g0 + dg * (v4f{0.0f, 1.0f, 2.0f, 3.0f} + float(k));
}

// dst (stereo) += src (C channels) frame for frame: a voice at its own rate
// and pitch 1, sitting on whole frames.
template <int C> inline void add_frames(const float* src, float* dst, int n, float g0, float dg) {
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        v4f g = ramp4(g0, dg, k);
        if constexpr (C == 1) {
            v4f s = load4(src + k) * g;
            add4(dst + 2 * k, __builtin_shufflevector(s, s, 0, 0, 1, 1));
            add4(dst + 2 * k + 4, __builtin_shufflevector(s, s, 2, 2, 3, 3));
        } else {
            add4(dst + 2 * k, load4(src + 2 * k) * __builtin_shufflevector(g, g, 0, 0, 1, 1));
            add4(dst + 2 * k + 4,
                 load4(src + 2 * k + 4) * __builtin_shufflevector(g, g, 2, 2, 3, 3));
        }
    }
    for (; k < n; ++k) {
        float gk = g0 + dg * float(k);
        dst[2 * k] += src[C * k] * gk;
        dst[2 * k + 1] += src[C * k + (C - 1)] * gk;
    }
}

// Mono, any step: runs of up to 64 frames share one whole-frame base, so the
// positions within a run are exact enough as floats (better than 1/4000 of a
// frame at the highest pitch, 1/30000 near pitch 1) and go four at a time.
// In the last run positions are held under the last frame's whole index + 1,
// so rounding never reads past what the caller guarantees.
inline void resample_mono(const float* src, uint64_t pos, uint64_t step, float* dst, int n,
                          float g0, float dg) {
    constexpr int kRun = 64;
    const float stepf = float(double(step) * (1.0 / 4294967296.0));
    const v4f step4 = {4.0f * stepf, 4.0f * stepf, 4.0f * stepf, 4.0f * stepf};
    const v4f dg4 = {4.0f * dg, 4.0f * dg, 4.0f * dg, 4.0f * dg};
    for (int k = 0; k < n; k += kRun) {
        const int run = std::min(kRun, n - k);
        const uint64_t p0 = pos + step * uint64_t(k);
        const float* base = src + (p0 >> 32);
        const float f0 = fraction(p0);
        float bound = 1e9f;
        if (k + run == n) {
            const uint64_t last = ((p0 + step * uint64_t(run - 1)) >> 32) - (p0 >> 32);
            bound = std::nextafter(float(last + 1), 0.0f);
        }
        const v4f bound4 = {bound, bound, bound, bound};
        v4f t = f0 + stepf * v4f{0.0f, 1.0f, 2.0f, 3.0f};
        v4f g = ramp4(g0, dg, k);
        int j = 0;
        for (; j + 4 <= run; j += 4, t += step4, g += dg4) {
            v4f u = simd::min4(t, bound4);
            v4i i = __builtin_convertvector(u, v4i);
            v4f f = u - __builtin_convertvector(i, v4f);
            uint32_t at[4];
            std::memcpy(at, &i, sizeof at);
            v4f lo = (v4f)v2d{pair_at(base, at[0]), pair_at(base, at[1])};
            v4f hi = (v4f)v2d{pair_at(base, at[2]), pair_at(base, at[3])};
            v4f a = __builtin_shufflevector(lo, hi, 0, 2, 4, 6);
            v4f b = __builtin_shufflevector(lo, hi, 1, 3, 5, 7);
            v4f s = (a + (b - a) * f) * g;
            float* d = dst + 2 * (k + j);
            add4(d, __builtin_shufflevector(s, s, 0, 0, 1, 1));
            add4(d + 4, __builtin_shufflevector(s, s, 2, 2, 3, 3));
        }
        for (; j < run; ++j) {
            const uint64_t p = p0 + step * uint64_t(j);
            const float* q = src + (p >> 32);
            float s = (q[0] + (q[1] - q[0]) * fraction(p)) * (g0 + dg * float(k + j));
            dst[2 * (k + j)] += s;
            dst[2 * (k + j) + 1] += s;
        }
    }
}

// Stereo, any step: two frames at a time. Each frame's position and gain come
// from the start rather than from the frame before, so frames do not wait on
// each other.
inline void resample_stereo(const float* src, uint64_t pos, uint64_t step, float* dst, int n,
                            float g0, float dg) {
    int k = 0;
    for (; k + 2 <= n; k += 2) {
        const uint64_t pa = pos + step * uint64_t(k), pb = pos + step * uint64_t(k + 1);
        const float* qa = src + 2 * (pa >> 32);
        const float* qb = src + 2 * (pb >> 32);
        v4f x = {qa[0], qa[1], qb[0], qb[1]};
        v4f y = {qa[2], qa[3], qb[2], qb[3]};
        float fa = fraction(pa), fb = fraction(pb);
        float ga = g0 + dg * float(k), gb = g0 + dg * float(k + 1);
        add4(dst + 2 * k, (x + (y - x) * v4f{fa, fa, fb, fb}) * v4f{ga, ga, gb, gb});
    }
    for (; k < n; ++k) {
        const uint64_t p = pos + step * uint64_t(k);
        const float* q = src + 2 * (p >> 32);
        const float f = fraction(p), gk = g0 + dg * float(k);
        dst[2 * k] += (q[0] + (q[2] - q[0]) * f) * gk;
        dst[2 * k + 1] += (q[1] + (q[3] - q[1]) * f) * gk;
    }
}

// Adds `n` output frames, linearly interpolated from `src` (C channels) at
// `pos`, advancing by `step`, with the gain ramping by `dg` per frame. The
// caller guarantees that every frame read (index and index + 1) exists.
// Without Audible only the position and the gain move on.
template <int C, bool Audible>
inline void resample(const float* src, uint64_t& pos, uint64_t step, float* dst, int n, float& g,
                     float dg) {
    if constexpr (Audible) {
        if (step == kUnitStep && uint32_t(pos) == 0) {
            add_frames<C>(src + C * (pos >> 32), dst, n, g, dg);
        } else if constexpr (C == 1) {
            resample_mono(src, pos, step, dst, n, g, dg);
        } else {
            resample_stereo(src, pos, step, dst, n, g, dg);
        }
    }
    pos += step * uint64_t(n);
    g += dg * float(n);
}

// dst += src * the gain ramping from g by dg per frame (interleaved stereo).
inline void add_ramped(float* dst, const float* src, int frames, float g, float dg) {
    int k = 0;
    for (; k + 2 <= frames; k += 2) {
        float ga = g + dg * float(k), gb = ga + dg;
        add4(dst + 2 * k, load4(src + 2 * k) * v4f{ga, ga, gb, gb});
    }
    for (; k < frames; ++k) {
        float gk = g + dg * float(k);
        dst[2 * k] += src[2 * k] * gk;
        dst[2 * k + 1] += src[2 * k + 1] * gk;
    }
}

} // namespace rw::mix
