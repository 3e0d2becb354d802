#pragma once
// Decodes streamed sounds ahead of the voices that play them, into each
// voice's StreamFeed, in one of three ways:
// - Ahead (real-time output): a thread wakes every few milliseconds and keeps
//   every feed full.
// - InStep (offline mixing): a thread decodes what the mixer asks for, in the
//   order asked, while the game goes on; the mixer only waits when it reaches
//   a chunk that is not written yet. What is decoded, and when, follows the
//   mix and not the thread's timing, so the mix is the same as Inline's.
// - Inline (offline, no thread to be had): the mixer's own thread decodes
//   when it asks.
// Loops are decoded in place: at the loop end it seeks back to the loop start.
// A loop with a LoopCache is decoded once: what was decoded goes into the
// cache, and the frames found there are copied from it instead.

#include "engine/audio/stream_feed.h"

#include <atomic>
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

    enum class Mode { Inline, InStep, Ahead };
    // Game thread, while nothing mixes. Leaving a threaded mode finishes what
    // was asked first. false (one error line, Inline kept) when no thread
    // can be started.
    bool set_mode(Mode mode);
    Mode mode() const { return mode_; }
    // Stops any thread at once, dropping what was still asked of it.
    void shutdown();

    // Inline: apply pending starts and stops (the mixer's thread).
    void service();
    void refill(StreamFeed& feed, size_t max_chunks = SIZE_MAX) override;
    void await(StreamFeed& feed, size_t chunks) override;
    // InStep: wakes the thread for the chunks asked since it last woke.
    void kick();

private:
    struct Job;
    struct Request {
        enum class Kind { Start, Stop, Fill };
        Kind kind = Kind::Stop;
        StreamFeed* feed = nullptr;
        uint32_t seq = 0;
        std::shared_ptr<const AudioStream> stream;
        int64_t from_frame = 0;
        // Fill: as the mixer saw the feed when it asked.
        size_t max_chunks = 0;
        size_t read_at = 0;
        bool quiet = false;
    };
    struct Room {
        size_t read_at;
        bool quiet;
    };

    void post(Request request);
    void apply(Request& request);
    void apply_requests();
    void fill(Job& job, size_t max_chunks, Room room);
    void fill_all();
    void run();
    void join();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Request> requests_;
    bool quit_ = false;
    bool drop_ = false; // quitting drops what is still asked
    Mode mode_ = Mode::Inline;
    std::thread thread_;
    uint64_t posted_ = 0;               // game thread
    std::atomic<uint64_t> applied_{0};  // requests done, by whichever thread
    std::atomic<uint32_t> progress_{0}; // bumped per chunk and request (InStep)
    // Owned by the decoding thread (or by the mixing thread without one).
    std::vector<std::unique_ptr<Job>> jobs_;
};

} // namespace rw
