/*
 * Decodes streamed sounds chunk by chunk into their feeds, with one job for each feed. Requests
 * are queued under a mutex and applied in order; fill() writes chunks until begin_write() gives
 * none, the request's limit is reached or the sound ends. Depending on the mode, the work happens
 * on the calling thread (Inline), on a thread that acts only on requests (InStep), or on a thread
 * that also tops up the feeds by itself. jobs_ has no lock of its own, so a mode change joins the
 * old thread first.
 */
#include "engine/audio/stream_decoder.h"

#include "engine/audio/audio_stream.h"
#include "engine/audio/loop_cache.h"
#include "engine/audio/ogg_reader.h"
#include "engine/core/log.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace rw {

struct StreamDecoder::Job {
    StreamFeed* feed = nullptr;
    uint32_t seq = 0;
    std::shared_ptr<const AudioStream> stream;
    OggReader reader;
    bool opened = false;
    bool ended = false; // no more audio: the next chunk written is the last
    bool done = false;  // the last chunk is written
    // Where the next chunk starts, in source frames. It may rest at loop_end until the following
    // chunk wraps it.
    int64_t next_frame = 0;
    int64_t loop_end = 0;
    // Frames read since the last seek; 0 when a read fails means that another wrap would bring
    // nothing.
    int64_t since_seek = 0;
    // Chunks were written without reading (quiet, or copied from the loop
    // cache): the reader lags behind next_frame.
    bool reader_behind = false;

    // Called by the first fill(), so start() does not parse the file itself.
    bool open(int64_t from_frame) {
        opened = true;
        const auto& bytes = stream->encoded();
        std::string why;
        if (!reader.open(bytes.data(), bytes.size(), &why)) {
            log::error("audio: cannot stream '{}': {}", stream->name(), why);
            return false;
        }
        loop_end = stream->is_looping() ? stream->loop_end() : stream->length_frames();
        if (from_frame > 0) {
            // A start past the loop end is folded into the loop: with a loop from 100 to 500,
            // frame 1100 becomes 100 + 1000 % 400 = 300.
            if (stream->is_looping() && from_frame >= loop_end) {
                from_frame = stream->loop_start() + (from_frame - stream->loop_start()) %
                                                        (loop_end - stream->loop_start());
            }
            if (!reader.seek(from_frame)) {
                return false;
            }
        }
        next_frame = from_frame;
        return true;
    }

    // Decodes into `c` until it is full, the loop point is reached (a chunk
    // never spans the loop, so its frames have one start position) or the
    // audio ends.
    int decode(FeedChunk& c, bool quiet) {
        const bool loop = stream->is_looping();
        if (loop && quiet) {
            return skip(c);
        }
        // The cache is tried before the reader is brought back into step, so laps copied from
        // memory cost no seek.
        if (int n = recall(c); n > 0) {
            return n;
        }
        if (reader_behind) {
            reader_behind = false;
            if (!reader.seek(next_frame)) {
                log::warning("audio: '{}' cannot seek back into step; it stops here",
                             stream->name());
                ended = true;
                return 0;
            }
            since_seek = 0;
        }
        int frames = 0;
        while (frames < kFeedChunkFrames && !ended) {
            if (loop && next_frame >= loop_end) {
                // Frames from before the loop point go out first; the next call arrives here with
                // none and wraps.
                if (frames > 0) {
                    break;
                }
                if (!reader.seek(stream->loop_start())) {
                    log::warning("audio: '{}' cannot seek to its loop start; it stops here",
                                 stream->name());
                    ended = true;
                    break;
                }
                next_frame = stream->loop_start();
                c.source_start = next_frame;
                since_seek = 0;
            }
            int want = kFeedChunkFrames - frames;
            if (loop) {
                want = static_cast<int>(std::min<int64_t>(want, loop_end - next_frame));
            }
            int n = reader.read(c.samples + 2 * frames, want, 2);
            if (n <= 0) {
                if (next_frame < loop_end) {
                    log::warning("audio: '{}' breaks off after {:.2f} s", stream->name(),
                                 double(next_frame) / stream->sample_rate());
                }
                // Data that ends early shortens the loop: with loop_end at 1000 and the data
                // ending at 900, later laps wrap at 900. If nothing was read since the last seek,
                // wrapping would repeat without end, so the sound ends instead. After a decoding
                // error the reader refuses the seek back, which also ends it.
                if (loop && since_seek > 0) {
                    loop_end = next_frame; // wrap where the data ends
                    continue;
                }
                ended = true;
                break;
            }
            frames += n;
            next_frame += n;
            since_seek += n;
        }
        remember(c, frames);
        return frames;
    }

    // A chunk of a loop already in memory, copied from there.
    int recall(FeedChunk& c) {
        LoopCache* cache = stream->loop_cache();
        if (!cache) {
            return 0;
        }
        int64_t at = next_frame >= loop_end ? stream->loop_start() : next_frame;
        int frames = static_cast<int>(std::min<int64_t>(kFeedChunkFrames, loop_end - at));
        // All or nothing: with `at` 5000 and 200 frames to copy, filled_to() must be at least
        // 5200. Otherwise decode() uses the reader.
        if (frames <= 0 || at < cache->loop_start() || at + frames > cache->filled_to()) {
            return 0;
        }
        cache->read(at, frames, c.samples);
        c.source_start = at;
        next_frame = at + frames;
        reader_behind = true;
        return frames;
    }

    // Decoded frames of a cached loop are rounded as the cache stores them
    // (so every lap sounds alike) and handed to it.
    void remember(FeedChunk& c, int frames) {
        if (LoopCache* cache = stream->loop_cache(); cache && frames > 0) {
            LoopCache::round(c.samples, 2 * size_t(frames));
            cache->offer(c.source_start, c.samples, frames);
        }
    }

    // A quiet loop's chunk: silence as long as the audio it stands for, up
    // to the loop end, decoding nothing.
    int skip(FeedChunk& c) {
        if (next_frame >= loop_end) {
            // fill() set source_start before this wrap, so it is corrected along with next_frame.
            next_frame = stream->loop_start();
            c.source_start = next_frame;
        }
        int frames = static_cast<int>(std::min<int64_t>(kFeedChunkFrames, loop_end - next_frame));
        std::fill_n(c.samples, 2 * frames, 0.0f);
        next_frame += frames;
        reader_behind = true;
        return frames;
    }
};

StreamDecoder::StreamDecoder() = default;

StreamDecoder::~StreamDecoder() {
    shutdown();
}

void StreamDecoder::start(StreamFeed* feed, uint32_t seq, std::shared_ptr<const AudioStream> stream,
                          int64_t from_frame) {
    Request r;
    r.kind = Request::Kind::Start;
    r.feed = feed;
    r.seq = seq;
    r.stream = std::move(stream);
    r.from_frame = from_frame;
    post(std::move(r));
}

void StreamDecoder::stop(StreamFeed* feed) {
    Request r;
    r.feed = feed;
    post(std::move(r));
}

void StreamDecoder::post(Request request) {
    std::lock_guard lock(mutex_);
    // The mixer asks for chunks a few times per block; the thread is woken for
    // them once per mix (kick), or as soon as the mixer has to wait.
    bool wake = request.kind != Request::Kind::Fill;
    requests_.push_back(std::move(request));
    ++posted_;
    if (wake) {
        wake_.notify_one();
    }
}

void StreamDecoder::kick() {
    std::lock_guard lock(mutex_);
    if (!requests_.empty()) {
        wake_.notify_one();
    }
}

void StreamDecoder::apply(Request& r) {
    if (r.kind == Request::Kind::Fill) {
        for (auto& job : jobs_) {
            if (job->feed == r.feed) {
                fill(*job, r.max_chunks, {r.read_at, r.quiet});
            }
        }
    } else {
        // Starting and stopping both drop the feed's old job, so a feed never has two jobs writing
        // to it.
        std::erase_if(jobs_, [&](const std::unique_ptr<Job>& j) { return j->feed == r.feed; });
        if (r.kind == Request::Kind::Start) {
            auto job = std::make_unique<Job>();
            job->feed = r.feed;
            job->seq = r.seq;
            job->stream = std::move(r.stream);
            job->next_frame = r.from_frame;
            jobs_.push_back(std::move(job));
        }
    }
    // Counted after the work but before progress_, so a waiter woken by progress_ sees the request
    // as done.
    applied_.fetch_add(1, std::memory_order_release);
    if (mode_ == Mode::InStep) {
        progress_.fetch_add(1, std::memory_order_release);
        progress_.notify_all();
    }
}

void StreamDecoder::apply_requests() {
    std::vector<Request> requests;
    {
        // The lock covers just the swap; decoding runs without it, so post() is not held up
        // meanwhile.
        std::lock_guard lock(mutex_);
        requests.swap(requests_);
    }
    for (auto& r : requests) {
        apply(r);
    }
}

void StreamDecoder::fill(Job& job, size_t max_chunks, Room room) {
    // A job that cannot open still writes one chunk, with 0 frames and `end` set, so the feed
    // learns that the sound is over.
    if (!job.opened && !job.open(job.next_frame)) {
        job.ended = true;
    }
    // A sound without a loop is never treated as quiet: it is decoded as usual until it reaches
    // its end.
    const bool quiet = job.stream->is_looping() && room.quiet;
    for (size_t n = 0; n < max_chunks && !job.done; ++n) {
        FeedChunk* c = job.feed->begin_write(room.read_at, quiet ? kFeedQuietChunks : kFeedChunks);
        if (!c) {
            return;
        }
        c->seq = job.seq;
        // Set before decode(), which replaces it when the chunk begins after a wrap.
        c->source_start = job.next_frame;
        c->frames = job.ended ? 0 : job.decode(*c, quiet);
        c->end = job.ended;
        job.done = job.ended;
        job.feed->end_write();
        if (mode_ == Mode::InStep) {
            progress_.fetch_add(1, std::memory_order_release);
            progress_.notify_all();
        }
    }
}

void StreamDecoder::fill_all() {
    for (auto& job : jobs_) {
        fill(*job, SIZE_MAX, {job->feed->read_count(), job->feed->quiet()});
    }
}

void StreamDecoder::service() {
    // While a thread runs, jobs_ belongs to it and run() does this work.
    if (mode_ != Mode::Inline) {
        return;
    }
    apply_requests();
    std::erase_if(jobs_, [](const std::unique_ptr<Job>& j) { return j->done; });
}

void StreamDecoder::refill(StreamFeed& feed, size_t max_chunks) {
    Request fill;
    fill.kind = Request::Kind::Fill;
    fill.feed = &feed;
    fill.max_chunks = max_chunks;
    // Taken now rather than when the request is applied, so the thread's timing does not change
    // how much it writes or whether that is silence.
    fill.read_at = feed.read_count();
    fill.quiet = feed.quiet();
    if (mode_ == Mode::InStep) {
        post(std::move(fill));
        return;
    }
    // A start still in the queue must create its job before the fill looks for it.
    apply_requests();
    apply(fill);
}

void StreamDecoder::await(StreamFeed& feed, size_t chunks) {
    if (mode_ != Mode::InStep || chunks == 0) {
        return;
    }
    for (bool kicked = false;; kicked = true) {
        // Read before the checks: if a chunk arrives between them and the wait, progress_ no
        // longer equals `seen` and wait() returns at once.
        uint32_t seen = progress_.load(std::memory_order_acquire);
        // Once all posted requests are applied, no further chunk is coming, so waiting on could
        // last forever.
        if (feed.peek(chunks - 1) || applied_.load(std::memory_order_acquire) >= posted_) {
            return;
        }
        // post() does not wake the thread for fills, so that is done here before the first wait.
        if (!kicked) {
            kick();
        }
        progress_.wait(seen, std::memory_order_acquire);
    }
}

bool StreamDecoder::set_mode(Mode mode) {
    if (mode == mode_) {
        return true;
    }
    // The old thread applies what is queued before it exits, and unfinished jobs stay in jobs_ for
    // the next mode.
    join();
    mode_ = Mode::Inline;
    if (mode == Mode::Inline) {
        return true;
    }
    {
        std::lock_guard lock(mutex_);
        quit_ = false;
        drop_ = false;
    }
    // Set before the thread starts, since run() reads the mode once at its top.
    mode_ = mode;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        mode_ = Mode::Inline;
        log::error("audio: cannot start the decoding thread: {}", e.what());
        return false;
    }
    return true;
}

void StreamDecoder::shutdown() {
    {
        std::lock_guard lock(mutex_);
        drop_ = true;
    }
    join();
    mode_ = Mode::Inline;
}

void StreamDecoder::join() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the thread cannot miss it between testing its condition and going
        // to sleep.
        quit_ = true;
        wake_.notify_one();
    }
    thread_.join();
}

void StreamDecoder::run() {
    using namespace std::chrono_literals;
    const bool in_step = mode_ == Mode::InStep;
    for (;;) {
        std::vector<Request> requests;
        bool quit = false;
        {
            std::unique_lock lock(mutex_);
            auto asked = [this] { return quit_ || !requests_.empty(); };
            if (in_step) {
                wake_.wait(lock, asked);
            } else {
                // The timeout lets fill_all() run about every 3 ms even when no request arrives.
                // In step, only requests bring work, so that wait has no timeout.
                wake_.wait_for(lock, 3ms, asked);
            }
            quit = quit_;
            if (!drop_) {
                requests.swap(requests_);
            }
        }
        for (auto& r : requests) {
            apply(r);
        }
        if (quit) {
            return;
        }
        if (!in_step) {
            fill_all();
        }
        std::erase_if(jobs_, [](const std::unique_ptr<Job>& j) { return j->done; });
    }
}

} // namespace rw
