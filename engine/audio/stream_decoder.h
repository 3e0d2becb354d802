#pragma once
// Decodes streamed sounds ahead of the voices that play them, into each
// voice's StreamFeed. With a thread (real-time output) it wakes every few
// milliseconds and keeps every feed full; without one (offline mixing) the
// mixer asks it to fill a feed when it needs more, on the mixing thread.
// Loops are decoded in place: at the loop end it seeks back to the loop start.
// A loop with a LoopCache is decoded once: what was decoded goes into the
// cache, and the frames found there are copied from it instead.

#include "engine/audio/stream_feed.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace rw {

class AudioStream;

class StreamDecoder final : public FeedFiller {
public:
    StreamDecoder();
    ~StreamDecoder() override;
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // Game thread. Starts decoding `stream` from `from_frame` into `feed`,
    // tagged with `seq`; replaces whatever fed it before.
    void start(StreamFeed* feed, uint32_t seq, std::shared_ptr<const AudioStream> stream,
               int64_t from_frame);
    void stop(StreamFeed* feed);

    // false (one error line) when no thread can be started.
    bool set_threaded(bool threaded);
    bool is_threaded() const { return thread_.joinable(); }

    // Without a thread: apply pending starts and stops (the mixer's thread).
    void service();
    void refill(StreamFeed& feed, size_t max_chunks = SIZE_MAX) override;

private:
    struct Job;
    struct Request {
        StreamFeed* feed = nullptr;
        uint32_t seq = 0;
        std::shared_ptr<const AudioStream> stream; // null: stop
        int64_t from_frame = 0;
    };

    void apply_requests();
    void fill(Job& job, size_t max_chunks = SIZE_MAX);
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Request> requests_;
    bool quit_ = false;
    std::thread thread_;
    // Owned by the decoding thread (or by the mixing thread without one).
    std::vector<std::unique_ptr<Job>> jobs_;
};

} // namespace rw
