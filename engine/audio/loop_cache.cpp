/*
 * Stores a loop as 16-bit samples behind a single fill point and turns them back into floats.
 * Offers append at the fill point under a flag, then publish the new end with a release store;
 * readers load it with acquire and stay below it, so they need no lock. Rounding and storing share
 * in_steps(), which is what makes a decoded lap equal a copied one.
 */
#include "engine/audio/loop_cache.h"

#include "engine/audio/simd.h"
#include "engine/core/compat/memory.h"

#include <algorithm>

namespace rw {

namespace {

constexpr float kScale = 16384.0f; // 16 bits over [-2, 2)
constexpr float kInvScale = 1.0f / kScale;

// In steps, rounded to the nearest (ties to even) by adding and taking away
// 1.5 * 2^23, which leaves no fraction bits: no library call per sample.
inline simd::v4f in_steps(simd::v4f v) {
    constexpr float kRound = 12582912.0f;
    // Clamping comes first: 3.0 scales to 49152 and is held at 32767, which fits int16_t and stays
    // in the range where the rounding trick works.
    v = simd::min4(simd::max4(v * kScale, simd::splat(-32768.0f)), simd::splat(32767.0f));
    return (v + kRound) - kRound;
}

inline int16_t to_stored(float v) {
    return static_cast<int16_t>(in_steps(simd::splat(v))[0]);
}

} // namespace

LoopCache::LoopCache(int64_t loop_start, int64_t loop_end, int channels)
    : loop_start_(loop_start), loop_end_(loop_end), channels_(channels), filled_to_(loop_start) {}

bool LoopCache::fits(int64_t frames, int channels) {
    return frames > 0 && bytes_for(frames, channels) <= kMaxBytes;
}

size_t LoopCache::memory_bytes() const {
    return filled_to() > loop_start_ ? bytes_for(loop_end_ - loop_start_, channels_) : 0;
}

void LoopCache::round(float* samples, size_t count) {
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        simd::store4(samples + i, in_steps(simd::load4(samples + i)) * kInvScale);
    }
    for (; i < count; ++i) {
        samples[i] = float(to_stored(samples[i])) * kInvScale;
    }
}

void LoopCache::offer(int64_t first, const float* stereo, int frames) {
    const int64_t at = filled_to_.load(std::memory_order_relaxed);
    // The offer has to cover the fill point. With 1000 filled, [900, 1100) goes on, [1100, 1200)
    // would leave a gap and [800, 1000) adds nothing.
    if (frames <= 0 || first > at || first + frames <= at || at >= loop_end_ ||
        writing_.test_and_set(std::memory_order_acquire)) {
        return;
    }
    // Another offer may have moved the fill point before this one took over.
    const int64_t from = filled_to_.load(std::memory_order_relaxed);
    const int64_t to = std::min<int64_t>(first + frames, loop_end_);
    if (from >= first && from < to) {
        if (!samples_) {
            // Claimed once for the whole loop, so the samples never move under a reader.
            samples_ = std::make_unique_for_overwrite<int16_t[]>(size_t(loop_end_ - loop_start_) *
                                                                 channels_);
        }
        // Skips what is already stored: an offer from 900 with the fill point at 1000 starts 200
        // floats in.
        const float* src = stereo + 2 * (from - first);
        int16_t* dst = samples_.get() + size_t(from - loop_start_) * channels_;
        const size_t n = size_t(to - from);
        if (channels_ == 2) {
            size_t i = 0;
            for (; i + 4 <= 2 * n; i += 4) {
                simd::v4i q = __builtin_convertvector(in_steps(simd::load4(src + i)), simd::v4i);
                for (int k = 0; k < 4; ++k) {
                    dst[i + k] = static_cast<int16_t>(q[k]);
                }
            }
            for (; i < 2 * n; ++i) {
                dst[i] = to_stored(src[i]);
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                dst[i] = to_stored(src[2 * i]); // both sides hold the one channel
            }
        }
        // Stored last, so whoever sees the new fill point also sees the samples and their pointer.
        filled_to_.store(to, std::memory_order_release);
    }
    writing_.clear(std::memory_order_release);
}

void LoopCache::read(int64_t first, int frames, float* stereo) const {
    // Nothing is checked here: the caller must have compared the range with loop_start() and
    // filled_to().
    const int16_t* src = samples_.get() + size_t(first - loop_start_) * channels_;
    if (channels_ == 2) {
        for (int i = 0; i < 2 * frames; ++i) {
            stereo[i] = float(src[i]) * kInvScale;
        }
    } else {
        for (int i = 0; i < frames; ++i) {
            stereo[2 * i] = stereo[2 * i + 1] = float(src[i]) * kInvScale;
        }
    }
}

} // namespace rw
