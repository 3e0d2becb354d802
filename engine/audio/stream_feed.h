#pragma once
// The ring of decoded chunks between a stream's decoder (producer) and the
// voice that plays it (consumer, the audio thread). Lock-free, fixed size,
// allocated once per voice slot. Chunks carry the play sequence number they
// were decoded for, so a voice skips what an earlier play left behind.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace rw {

inline constexpr int kFeedChunkFrames = 1024;
inline constexpr size_t kFeedChunks = 32; // ~0.7 s of 48 kHz audio decoded ahead
// A looping voice this quiet (the game's "silent" layer volume, -40 dB, and
// below) is not decoded: its chunks are silence that keeps the loop's
// position in step, written only this many chunks (~85 ms) ahead, so it
// sounds again that soon after its volume rises.
inline constexpr float kFeedQuietGain = 0.0101f;
inline constexpr size_t kFeedQuietChunks = 4;

struct FeedChunk {
    uint32_t seq = 0;
    int32_t frames = 0;
    int64_t source_start = 0; // stream frame of the first frame in the chunk
    bool end = false;         // the sound ends after this chunk
    float samples[kFeedChunkFrames * 2] = {};
};

class StreamFeed {
public:
    // Producer side. `read_at` is where the consumer had read to when the
    // chunk was asked for (it only moves on from there, so the slot is free);
    // at most `cap` chunks are kept ahead of it.
    FeedChunk* begin_write(size_t read_at, size_t cap = kFeedChunks) {
        size_t w = write_.load(std::memory_order_relaxed);
        if (w - read_at >= std::min(cap, kFeedChunks)) {
            return nullptr;
        }
        return &chunks_[w % kFeedChunks];
    }
    void end_write() {
        write_.store(write_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    // Consumer side: the i-th readable chunk, or nullptr.
    const FeedChunk* peek(size_t i) const {
        size_t r = read_.load(std::memory_order_relaxed);
        if (r + i >= write_.load(std::memory_order_acquire)) {
            return nullptr;
        }
        return &chunks_[(r + i) % kFeedChunks];
    }
    void pop() {
        read_.store(read_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    // How many chunks the consumer has popped so far.
    size_t read_count() const { return read_.load(std::memory_order_acquire); }
    // Set by the consumer from the voice's volume; read by the producer.
    void set_quiet(bool quiet) { quiet_.store(quiet, std::memory_order_relaxed); }
    bool quiet() const { return quiet_.load(std::memory_order_relaxed); }

private:
    std::array<FeedChunk, kFeedChunks> chunks_;
    alignas(64) std::atomic<size_t> write_{0};
    alignas(64) std::atomic<size_t> read_{0};
    std::atomic<bool> quiet_{false};
};

// Fills a feed for the thread that mixes offline, so a voice never runs dry
// there: either on that thread, or on a decoder thread that does exactly what
// it is asked, in the order asked, so the mix comes out the same either way.
class FeedFiller {
public:
    virtual ~FeedFiller() = default;
    // Decodes up to `max_chunks` more chunks into the feed (stops when full),
    // now or, with a thread, before anything asked later.
    virtual void refill(StreamFeed& feed, size_t max_chunks = SIZE_MAX) = 0;
    // Returns once the feed holds `chunks` readable chunks, or once everything
    // asked so far is done (then it holds all that was coming).
    virtual void await(StreamFeed& /*feed*/, size_t /*chunks*/) {}
};

} // namespace rw
