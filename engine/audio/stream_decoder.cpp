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
    int64_t next_frame = 0;
    int64_t loop_end = 0;
    int64_t since_seek = 0;
    // Chunks were written without reading (quiet, or copied from the loop
    // cache): the reader lags behind next_frame.
    bool reader_behind = false;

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
    int decode(FeedChunk& c) {
        const bool loop = stream->is_looping();
        if (loop && feed->quiet()) {
            return skip(c);
        }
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
    set_threaded(false);
}

void StreamDecoder::start(StreamFeed* feed, uint32_t seq, std::shared_ptr<const AudioStream> stream,
                          int64_t from_frame) {
    std::lock_guard lock(mutex_);
    requests_.push_back({feed, seq, std::move(stream), from_frame});
    wake_.notify_one();
}

void StreamDecoder::stop(StreamFeed* feed) {
    std::lock_guard lock(mutex_);
    requests_.push_back({feed, 0, nullptr, 0});
    wake_.notify_one();
}

void StreamDecoder::apply_requests() {
    std::vector<Request> requests;
    {
        std::lock_guard lock(mutex_);
        requests.swap(requests_);
    }
    for (auto& r : requests) {
        std::erase_if(jobs_, [&](const std::unique_ptr<Job>& j) { return j->feed == r.feed; });
        if (!r.stream) {
            continue;
        }
        auto job = std::make_unique<Job>();
        job->feed = r.feed;
        job->seq = r.seq;
        job->stream = std::move(r.stream);
        job->next_frame = r.from_frame;
        jobs_.push_back(std::move(job));
    }
}

void StreamDecoder::fill(Job& job, size_t max_chunks) {
    if (!job.opened && !job.open(job.next_frame)) {
        job.ended = true;
    }
    for (size_t n = 0; n < max_chunks && !job.done; ++n) {
        bool quiet = job.stream->is_looping() && job.feed->quiet();
        FeedChunk* c =
            quiet && job.feed->queued() >= kFeedQuietChunks ? nullptr : job.feed->begin_write();
        if (!c) {
            return;
        }
        c->seq = job.seq;
        c->source_start = job.next_frame;
        c->frames = job.ended ? 0 : job.decode(*c);
        c->end = job.ended;
        job.done = job.ended;
        job.feed->end_write();
    }
}

void StreamDecoder::service() {
    apply_requests();
    std::erase_if(jobs_, [](const std::unique_ptr<Job>& j) { return j->done; });
}

void StreamDecoder::refill(StreamFeed& feed, size_t max_chunks) {
    apply_requests();
    for (auto& job : jobs_) {
        if (job->feed == &feed) {
            fill(*job, max_chunks);
        }
    }
}

bool StreamDecoder::set_threaded(bool threaded) {
    if (threaded == thread_.joinable()) {
        return true;
    }
    if (threaded) {
        quit_ = false;
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error& e) {
            log::error("audio: cannot start the decoding thread: {}", e.what());
            return false;
        }
        return true;
    }
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        wake_.notify_one();
    }
    thread_.join();
    return true;
}

void StreamDecoder::run() {
    using namespace std::chrono_literals;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, 3ms, [this] { return quit_ || !requests_.empty(); });
            if (quit_) {
                return;
            }
        }
        apply_requests();
        for (auto& job : jobs_) {
            fill(*job);
        }
        std::erase_if(jobs_, [](const std::unique_ptr<Job>& j) { return j->done; });
    }
}

} // namespace rw
