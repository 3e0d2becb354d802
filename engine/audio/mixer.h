#pragma once
// The audio thread's side of the mixer: voices, buses and their effects,
// mixed into interleaved 48 kHz stereo blocks. AudioServer (the game thread's
// side) owns everything the mixer points to and changes it only through the
// command queue and the atomics below, so mix() never locks, allocates or
// frees. Bus layouts arrive as whole immutable MixGraph snapshots.

#include "engine/audio/audio_format.h"
#include "engine/audio/spsc_queue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace rw {

class AudioEffectInstance;
class AudioStream;
class FeedFiller;
struct FeedChunk;
class StreamFeed;

// Per voice slot, written by the game thread and read once per block.
struct VoiceControl {
    std::atomic<float> gain{1.0f};
    std::atomic<float> pitch{1.0f};
    std::atomic<int> bus_slot{0};
    // Written by the audio thread: the sequence number of the last play that
    // ended by itself, and where the current play is in its stream.
    std::atomic<uint32_t> ended_seq{0};
    std::atomic<uint32_t> position_seq{0};
    std::atomic<int64_t> position{0};
};

// One bus's level settings and mixing buffer. Identified by a slot number
// that never changes, whatever position the bus has in the bus list.
struct BusRuntime {
    std::atomic<float> gain{1.0f};
    std::atomic<bool> mute{false};
    // Audio thread only.
    float current_gain = -1.0f; // -1: not mixed yet, start at the target
    bool has_signal = false;
    alignas(64) float samples[kMixBlockFrames * 2] = {};
};

struct MixGraph {
    struct Bus {
        BusRuntime* runtime = nullptr;
        int send_slot = -1; // -1: the output (Master)
        std::vector<AudioEffectInstance*> effects;
    };
    std::vector<Bus> by_slot;
    // Slots in mixing order: every bus comes before the bus it sends to.
    std::vector<int> order;
};

struct MixCommand {
    enum class Type : uint8_t { Play, Stop, Graph };
    Type type = Type::Play;
    int voice = 0;
    uint32_t seq = 0;
    const AudioStream* stream = nullptr;
    StreamFeed* feed = nullptr; // streamed sounds
    int64_t from_frame = 0;
    const MixGraph* graph = nullptr;
};

class Mixer {
public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Game thread.
    VoiceControl& voice(int index) { return controls_[index]; }
    const VoiceControl& voice(int index) const { return controls_[index]; }
    bool push(const MixCommand& command) { return commands_.push(command); }
    // How many commands the audio thread has applied so far.
    uint64_t commands_applied() const { return applied_.load(std::memory_order_acquire); }
    // Set only while no other thread mixes: offline mixing asks it for the
    // streamed chunks (and waits for them); with a device the decoder runs ahead.
    void set_feed_filler(FeedFiller* filler) { filler_ = filler; }

    // Audio thread: applies pending commands, then mixes `frames` frames of
    // interleaved stereo into `out` (overwriting it), clamped to [-1, 1].
    void mix(float* out, int frames);

private:
    struct Voice;
    void apply_commands();
    void mix_block(float* out, int frames);
    template <bool Audible>
    bool render_decoded(Voice& v, float* dst, int frames, float& g, float dg);
    template <bool Audible>
    bool render_streamed(Voice& v, float* dst, int frames, float& g, float dg);
    const FeedChunk* chunk(StreamFeed& feed, size_t i);
    int gather(Voice& v, float* dst, int wanted, bool& ended);
    void consume(Voice& v, int frames);

    SpscQueue<MixCommand, 4096> commands_;
    std::atomic<uint64_t> applied_{0};
    VoiceControl controls_[kMaxVoices];
    std::unique_ptr<Voice[]> voices_;
    const MixGraph* graph_ = nullptr;
    FeedFiller* filler_ = nullptr;
    std::vector<float> scratch_; // streamed voices gather their source frames here
};

} // namespace rw
