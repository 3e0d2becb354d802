#pragma once
// A streamed loop's samples kept in memory once they have been decoded, so
// every later lap is copied instead of decoded again. It holds the loop region
// only (the intro before the loop start plays once and is decoded each time)
// and fills from the loop start onwards: whoever decodes the frames at its
// fill point hands them over, and frames below the fill point never change.
// Decoders on any thread may offer and read at once: one offer writes at a
// time (another one meanwhile is dropped), readers see only what is filled.
//
// Samples are stored as 16 bits over [-2, 2). Every decoded chunk of a cached
// loop is rounded the same way before it plays (round()), so a lap sounds
// exactly alike whether it was decoded or copied from memory.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace rw {

class LoopCache {
public:
    // A loop larger than this streams as before: ~43 s of 48 kHz stereo.
    static constexpr size_t kMaxBytes = size_t(8) << 20;

    // For the loop [loop_start, loop_end) of a stream with `channels` (1 or 2).
    LoopCache(int64_t loop_start, int64_t loop_end, int channels);
    LoopCache(const LoopCache&) = delete;
    LoopCache& operator=(const LoopCache&) = delete;

    // Whether a loop of this size is kept in memory.
    static bool fits(int64_t frames, int channels);
    // Bytes the loop takes once its memory is claimed (at its first offer).
    static size_t bytes_for(int64_t frames, int channels) {
        return size_t(frames) * size_t(channels) * sizeof(int16_t);
    }

    // Stream frame up to which the loop is in memory, from loop_start().
    int64_t filled_to() const { return filled_to_.load(std::memory_order_acquire); }
    int64_t loop_start() const { return loop_start_; }
    int64_t loop_end() const { return loop_end_; }
    bool is_complete() const { return filled_to() >= loop_end_; }
    // 0 until the first frames are offered.
    size_t memory_bytes() const;

    // Interleaved stereo frames [first, first + frames) of the stream, as
    // decoded and rounded; the part that continues the filled frames is kept.
    void offer(int64_t first, const float* stereo, int frames);
    // Copies stream frames [first, first + frames), all below filled_to(), as
    // interleaved stereo.
    void read(int64_t first, int frames, float* stereo) const;

    // Rounds interleaved samples to what the cache stores, in place.
    static void round(float* samples, size_t count);

private:
    const int64_t loop_start_;
    const int64_t loop_end_;
    const int channels_;
    std::unique_ptr<int16_t[]> samples_; // claimed by the first offer
    std::atomic<int64_t> filled_to_;
    std::atomic_flag writing_ = ATOMIC_FLAG_INIT;
};

} // namespace rw
