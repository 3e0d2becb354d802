/*
 * Mixes voices into buses and buses into the stereo output, one block at a time. mix() first
 * drains the command queue, so plays, stops and graph changes take effect between calls and never
 * inside a block. Each block renders the active voices into their buses, then walks the buses in
 * graph order, running effects and passing the result on. Decoded voices read their samples in
 * place, while streamed ones gather chunks from a feed into a scratch buffer. Gains and pitch
 * arrive through atomics, and positions and endings are reported back the same way.
 */
#include "engine/audio/mixer.h"

#include "engine/audio/audio_effect.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/mix_kernels.h"
#include "engine/audio/stream_feed.h"

#include <algorithm>
#include <cstring>

namespace rw {

namespace {

// Chunks decoded ahead per block and streamed voice when mixing offline.
constexpr size_t kTopUpChunks = 2;
// Enough source frames for one block at the highest pitch and sample rate.
constexpr int kScratchFrames =
    kMixBlockFrames * int(kMaxPitchScale * kMaxStreamRate / kMixRate) + 4;

using mix::add_ramped;
using mix::fraction;
using mix::resample;

// How many frames `resample` may render from `pos` while index + 1 < avail.
inline uint64_t frames_before(uint64_t pos, int64_t avail, uint64_t step) {
    // The last position whose following frame still exists. With avail 3 and a step of 1.0 from 0,
    // that is just under 2.0, so two frames can be rendered, at 0 and 1.
    uint64_t last = (uint64_t(avail - 1) << 32) - 1;
    return pos > last ? 0 : (last - pos) / step + 1;
}

inline uint64_t step_for(const VoiceControl& c, const AudioStream& s) {
    double step = double(c.pitch.load(std::memory_order_relaxed)) * s.sample_rate() / kMixRate;
    // A sound at half the mix rate and pitch 1 steps by 0.5, or 2^31. The step is held at 1 or
    // more because frames_before() divides by it.
    return std::max<uint64_t>(1, uint64_t(step * 4294967296.0));
}

// Clears a bus only when something is first added to it in a block. A bus nobody wrote to keeps
// has_signal false and its old samples, which must then not be read.
void clear(BusRuntime& bus, int frames) {
    if (!bus.has_signal) {
        std::memset(bus.samples, 0, sizeof(float) * 2 * size_t(frames));
        bus.has_signal = true;
    }
}

} // namespace

struct Mixer::Voice {
    bool active = false;
    // Identifies the play, so chunks decoded for an earlier one can be told apart and an ending is
    // credited to the right play.
    uint32_t seq = 0;
    const AudioStream* stream = nullptr;
    StreamFeed* feed = nullptr;
    uint64_t pos = 0; // decoded: in the stream; streamed: from the tail frame
    // The gain reached at the end of the last block, where the next ramp starts.
    float gain = 0.0f;
    // Streamed: the last frame taken from the feed, and how far into the
    // feed's front chunk the voice has read.
    bool has_tail = false;
    float tail[2] = {};
    int chunk_offset = 0;
    int64_t stream_pos = 0;
};

Mixer::Mixer() : voices_(new Voice[kMaxVoices]), scratch_(size_t(kScratchFrames) * 2) {}

Mixer::~Mixer() = default;

void Mixer::apply_commands() {
    MixCommand c;
    uint64_t n = 0;
    while (commands_.pop(c)) {
        ++n;
        switch (c.type) {
        case MixCommand::Type::Play: {
            Voice& v = voices_[c.voice];
            // Starting from a fresh Voice drops the tail and chunk offset of the previous play.
            v = Voice{};
            v.active = c.stream != nullptr;
            v.seq = c.seq;
            v.stream = c.stream;
            v.feed = c.feed;
            v.pos = c.feed ? 0 : uint64_t(c.from_frame) << 32;
            v.stream_pos = c.from_frame;
            // Starts at the current gain, so a new sound does not fade in from 0.
            v.gain = controls_[c.voice].gain.load(std::memory_order_relaxed);
            break;
        }
        case MixCommand::Type::Stop:
            voices_[c.voice].active = false;
            break;
        case MixCommand::Type::Graph:
            graph_ = c.graph;
            break;
        }
    }
    if (n) {
        // Counted only after the whole batch has taken effect; the release lets a thread that
        // acquires the count rely on that.
        applied_.fetch_add(n, std::memory_order_release);
    }
}

void Mixer::mix(float* out, int frames) {
    apply_commands();
    // Without a graph the output is silent and voices stand still.
    if (!graph_ || graph_->order.empty()) {
        std::memset(out, 0, sizeof(float) * 2 * size_t(frames));
        return;
    }
    while (frames > 0) {
        int n = std::min(frames, kMixBlockFrames);
        mix_block(out, n);
        out += 2 * n;
        frames -= n;
    }
}

template <bool Audible>
bool Mixer::render_decoded(Voice& v, float* dst, int frames, float& g, float dg) {
    const AudioStream& s = *v.stream;
    const float* data = s.pcm();
    const int ch = s.channels();
    const bool loop = s.is_looping();
    const int64_t end = loop ? s.loop_end() : s.length_frames();
    const int64_t loop_start = s.loop_start();
    // Voices and controls share their index, so the voice's place in the array finds its controls.
    const uint64_t step = step_for(controls_[&v - voices_.get()], s);
    int done = 0;
    while (done < frames) {
        int64_t idx = int64_t(v.pos >> 32);
        if (idx >= end) {
            if (!loop) {
                return false;
            }
            // Wraps by the loop length and keeps the fraction: in a loop [100, 300), index 350
            // becomes 100 + 250 % 200 = 150.
            int64_t wrapped = loop_start + (idx - loop_start) % (end - loop_start);
            v.pos = (uint64_t(wrapped) << 32) | (v.pos & 0xffffffffu);
            continue;
        }
        if (idx + 1 < end) {
            int n =
                int(std::min<uint64_t>(frames_before(v.pos, end, step), uint64_t(frames - done)));
            if (ch == 1) {
                resample<1, Audible>(data, v.pos, step, dst + 2 * done, n, g, dg);
            } else {
                resample<2, Audible>(data, v.pos, step, dst + 2 * done, n, g, dg);
            }
            done += n;
            continue;
        }
        // The last frame leans towards the loop start, or towards silence.
        if constexpr (Audible) {
            float f = fraction(v.pos);
            for (int c = 0; c < 2; ++c) {
                // c % ch is 0 for both sides of a mono sound, and 0 and 1 for stereo.
                float a = data[idx * ch + (c % ch)];
                float b = loop ? data[loop_start * ch + (c % ch)] : 0.0f;
                dst[2 * done + c] += (a + (b - a) * f) * g;
            }
        }
        v.pos += step;
        g += dg;
        ++done;
    }
    // Reports the end in the block that reaches it, not one block later.
    return loop || int64_t(v.pos >> 32) < end;
}

const FeedChunk* Mixer::chunk(StreamFeed& feed, size_t i) {
    const FeedChunk* c = feed.peek(i);
    // Without a filler the mix does not wait: a missing chunk stays null.
    if (!c && filler_) {
        // A decoder thread working for the mix may not have got this far yet.
        filler_->await(feed, i + 1);
        c = feed.peek(i);
    }
    return c;
}

// Copies up to `wanted` frames without using them up; apart from stale chunks, only consume()
// moves the feed on. `ended` is set once the end chunk has been copied to its last frame.
int Mixer::gather(Voice& v, float* dst, int wanted, bool& ended) {
    ended = false;
    StreamFeed& feed = *v.feed;
    // Chunks decoded for an earlier play of this voice are dropped.
    while (const FeedChunk* c = chunk(feed, 0)) {
        if (c->seq >= v.seq) {
            break;
        }
        feed.pop();
        v.chunk_offset = 0;
    }
    int got = 0;
    int offset = v.chunk_offset;
    for (size_t i = 0; got < wanted;) {
        const FeedChunk* c = chunk(feed, i);
        if (!c || c->seq != v.seq) {
            break;
        }
        int n = std::min(wanted - got, c->frames - offset);
        if (n > 0) {
            std::memcpy(dst + 2 * got, c->samples + 2 * offset, sizeof(float) * 2 * size_t(n));
            got += n;
            offset += n;
        }
        if (offset >= c->frames) {
            // The end chunk stays at the front of the feed, so later calls find it again and still
            // report the end.
            if (c->end) {
                ended = true;
                break;
            }
            ++i;
            offset = 0;
        }
    }
    return got;
}

// Uses up frames that gather() has copied, popping each finished chunk except the end chunk. The
// position follows the source: 120 frames into a chunk that starts at 5000 gives 5120.
void Mixer::consume(Voice& v, int frames) {
    StreamFeed& feed = *v.feed;
    while (frames > 0) {
        const FeedChunk* c = feed.peek(0);
        if (!c) {
            return;
        }
        int n = std::min(frames, c->frames - v.chunk_offset);
        v.chunk_offset += n;
        frames -= n;
        v.stream_pos = c->source_start + v.chunk_offset;
        if (v.chunk_offset >= c->frames) {
            if (c->end) {
                return;
            }
            feed.pop();
            v.chunk_offset = 0;
        }
    }
}

template <bool Audible>
bool Mixer::render_streamed(Voice& v, float* dst, int frames, float& g, float dg) {
    const uint64_t step = step_for(controls_[&v - voices_.get()], *v.stream);
    float* s = scratch_.data();
    bool refilled = false;
    if (filler_) {
        // Mixing offline, decoding keeps a step ahead in small top-ups: a
        // block uses less than a chunk, so two keep the ring filling, and no
        // single block (one game frame) pays for a whole ring of decoding.
        filler_->refill(*v.feed, kTopUpChunks);
    }
    int done = 0;
    while (done < frames) {
        bool ended = false;
        if (!v.has_tail) {
            if (gather(v, v.tail, 1, ended) == 1) {
                consume(v, 1);
                v.has_tail = true;
            } else if (ended) {
                return false;
            } else if (filler_ && !refilled) {
                filler_->refill(*v.feed);
                refilled = true;
                continue;
            } else {
                return true; // the decoder is behind: silence until it catches up
            }
        }
        const int remaining = frames - done;
        // Scratch frame 0 is the tail; frame i is i frames further on. The
        // block reads up to the frame after its last position, and the frame
        // where it stops becomes the next tail.
        int64_t need = int64_t((v.pos + step * uint64_t(remaining)) >> 32) + 2;
        // When the scratch buffer caps this, the loop goes round again for the rest of the block.
        need = std::min<int64_t>(need, kScratchFrames - 1);
        s[0] = v.tail[0];
        s[1] = v.tail[1];
        int got = 1 + gather(v, s + 2, int(need - 1), ended);
        int avail = got;
        if (ended && got < need) {
            // The extra frame only gives the last real one something to fade towards. It counts in
            // avail but not in got, which still marks the end.
            s[2 * got] = s[2 * got + 1] = 0.0f; // silence after the last frame
            ++avail;
        }
        uint64_t n = std::min<uint64_t>(frames_before(v.pos, avail, step), uint64_t(remaining));
        if (!ended) {
            // Stop where the next tail is still a frame we hold.
            uint64_t limit = (uint64_t(got) << 32) - 1;
            // With 3 frames held and a step of 4.0, one frame could be rendered, but it would stop
            // at 4.0, where no tail is held. The limit just under 3.0 makes n 0.
            n = std::min<uint64_t>(n, v.pos > limit ? 0 : (limit - v.pos) / step);
        }
        resample<2, Audible>(s, v.pos, step, dst + 2 * done, int(n), g, dg);
        done += int(n);
        int moved = int(v.pos >> 32);
        // Checked before the tail is taken, since past the end there is no frame to take.
        if (ended && moved >= got) {
            return false;
        }
        consume(v, moved);
        v.tail[0] = s[2 * moved];
        v.tail[1] = s[2 * moved + 1];
        // Rebases the position on the new tail: stopping at 4.5 consumes 4 frames, keeps scratch
        // frame 4 and leaves 0.5.
        v.pos -= uint64_t(moved) << 32;
        // The feed ran short. Without a filler the voice stays alive and the rest of the block
        // gets nothing from it.
        if (done < frames && got < need) {
            if (!filler_ || refilled) {
                return true;
            }
            filler_->refill(*v.feed);
            refilled = true;
        }
    }
    return true;
}

void Mixer::mix_block(float* out, int frames) {
    const MixGraph& graph = *graph_;
    const int slots = int(graph.by_slot.size());
    // The last bus in the order is the master, which also takes voices whose slot is not in this
    // graph.
    const int master = graph.order.back();
    for (int slot : graph.order) {
        graph.by_slot[slot].runtime->has_signal = false;
    }
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice& v = voices_[i];
        if (!v.active) {
            continue;
        }
        VoiceControl& c = controls_[i];
        int slot = c.bus_slot.load(std::memory_order_relaxed);
        if (slot < 0 || slot >= slots || !graph.by_slot[slot].runtime) {
            slot = master;
        }
        BusRuntime& bus = *graph.by_slot[slot].runtime;
        clear(bus, frames);
        float target = c.gain.load(std::memory_order_relaxed);
        float g = v.gain;
        float dg = (target - g) / float(frames);
        bool alive;
        // A voice fading to 0 is still rendered for this block. With both ends at 0 only its
        // position moves on, so it comes back in the right place.
        bool audible = g > 0.0f || target > 0.0f;
        if (v.feed) {
            v.feed->set_quiet(g <= kFeedQuietGain && target <= kFeedQuietGain);
            alive = audible ? render_streamed<true>(v, bus.samples, frames, g, dg)
                            : render_streamed<false>(v, bus.samples, frames, g, dg);
        } else {
            alive = audible ? render_decoded<true>(v, bus.samples, frames, g, dg)
                            : render_decoded<false>(v, bus.samples, frames, g, dg);
        }
        // Takes the target itself, so rounding in the ramp does not build up from block to block.
        v.gain = target;
        c.position.store(v.feed ? v.stream_pos : int64_t(v.pos >> 32), std::memory_order_relaxed);
        // Stored after the position with release: a reader that acquires this seq gets a position
        // at least as recent.
        c.position_seq.store(v.seq, std::memory_order_release);
        if (!alive) {
            v.active = false;
            // Set only when a sound ends by itself; a Stop command leaves it alone.
            c.ended_seq.store(v.seq, std::memory_order_release);
        }
    }
    bool wrote_output = false;
    for (int slot : graph.order) {
        const MixGraph::Bus& gb = graph.by_slot[slot];
        BusRuntime& bus = *gb.runtime;
        float target = bus.mute.load(std::memory_order_relaxed)
                           ? 0.0f
                           : bus.gain.load(std::memory_order_relaxed);
        // A negative current_gain means there is nothing to ramp from, so the bus starts at its
        // target.
        float g = bus.current_gain < 0.0f ? target : bus.current_gain;
        bus.current_gain = target;
        if (!bus.has_signal) {
            // Effects on a silent bus are still told how many frames went by.
            for (AudioEffectInstance* fx : gb.effects) {
                fx->skip(frames);
            }
            continue;
        }
        // Effects run in chain order, before the bus volume.
        for (AudioEffectInstance* fx : gb.effects) {
            fx->process(bus.samples, frames);
        }
        float dg = (target - g) / float(frames);
        // A bus that sends nowhere writes the output directly, replacing what is there instead of
        // adding.
        if (gb.send_slot < 0) {
            for (int k = 0; k < frames; ++k, g += dg) {
                out[2 * k] = bus.samples[2 * k] * g;
                out[2 * k + 1] = bus.samples[2 * k + 1] * g;
            }
            wrote_output = true;
        } else if (g > 0.0f || target > 0.0f) {
            // The receiving bus must come later in the order, or its turn would be over before
            // this signal arrived. clear() also marks it as having signal, so it is not skipped.
            BusRuntime& to = *graph.by_slot[gb.send_slot].runtime;
            clear(to, frames);
            add_ramped(to.samples, bus.samples, frames, g, dg);
        }
    }
    if (!wrote_output) {
        std::memset(out, 0, sizeof(float) * 2 * size_t(frames));
        return;
    }
    for (int k = 0; k < 2 * frames; ++k) {
        // Sums can exceed full scale: 0.8 and 0.7 make 1.5, which is cut to 1.0.
        out[k] = std::clamp(out[k], -1.0f, 1.0f);
    }
}

} // namespace rw
