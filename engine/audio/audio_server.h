#pragma once
// The mixer as the game sees it: buses, their effects, the voices that
// players sound on, and where the mix goes. One per scene tree, as a tree
// system (`tree.system<AudioServer>()`, or AudioServer::of(node)), so it lives
// exactly as long as the tree and every player in it can find it; tests may
// also build one on its own.
//
// Output: until the app opens a device, the server mixes offline, in step with
// the game clock: each frame mixes exactly that frame's delta of audio (at
// frame end, after every change the frame made), so whether a sound is still
// playing after N frames is deterministic. The mix can be kept in memory or
// written to a WAV file. open_device() moves mixing to SDL's audio thread; when
// no device opens the game runs silent (one log line) and keeps mixing by the
// game clock; a device that goes away is reopened once a second, the mix
// going on by the game clock meanwhile.
//
// Threads: every call here is for the game thread. Volumes, mute and pitch
// are atomics read once per mixed block (and ramped over it, so changes never
// click); plays, stops and bus layouts travel through a lock-free queue. What
// the audio thread may still be reading is freed only after it has taken the
// command that replaced it.

#include "engine/audio/audio_effect.h"
#include "engine/audio/audio_format.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sdl_audio_output.h"
#include "engine/audio/stream_decoder.h"
#include "engine/audio/wav_writer.h"
#include "engine/scene/scene_tree.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class Node;

enum class AudioOutput {
    Offline, // mixed by the game clock; kept or written to a file on request
    Null,    // no device could be opened: mixed by the game clock, discarded
    Device,  // SDL's audio thread
};

struct AudioDeviceOptions {
    int buffer_frames = kMixBlockFrames; // ~10.7 ms at 48 kHz
};

class AudioServer final : public TreeSystem {
public:
    static constexpr const char* kMasterBus = "Master";

    AudioServer();
    explicit AudioServer(SceneTree& tree);
    ~AudioServer() override;
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    // The server of the node's tree; nullptr outside a tree.
    static AudioServer* of(const Node& node);

    // Output.
    // Opens the SDL device. When none opens: the Null output, one warning line,
    // false. Either way the game goes on.
    bool open_device(const AudioDeviceOptions& options = {});
    void close_device(); // back to offline mixing
    AudioOutput output() const { return output_; }
    // The mix advances with the game clock (offline, null, or a device lost).
    bool is_clocked() const;
    // Clocked output only: mixes `seconds` of audio now (fractions of a frame
    // carry over to the next call) and reports ended sounds.
    void mix_seconds(double seconds);
    int64_t mixed_frames() const { return mixed_frames_; }
    // Clocked output: streamed sounds decode on the decoder thread, in step
    // with the mix (the default), or inside the mix itself (off, and when no
    // thread can be started). The mix is sample for sample the same.
    void set_offline_decode_thread(bool on);
    // Keeps the clocked mix in memory (interleaved stereo) for inspection.
    void set_capture(bool on);
    const std::vector<float>& captured() const { return captured_; }
    void clear_captured() { captured_.clear(); }
    // Writes the clocked mix to a WAV file until stop_wav_output().
    bool start_wav_output(const std::string& path);
    void stop_wav_output();
    bool is_writing_wav() const { return wav_.is_open(); }

    // Buses. Master is bus 0 and stays there.
    int get_bus_count() const { return int(buses_.size()); }
    // Adds a bus named "Bus N" at `at_position` (-1: the end; never before
    // Master), sending to Master. Returns its index, or -1 when all are used.
    int add_bus(int at_position = -1);
    // -1 when no bus has the name.
    int get_bus_index(std::string_view name) const;
    std::string get_bus_name(int bus) const;
    // Names are unique; a name in use by another bus is refused (warning).
    void set_bus_name(int bus, const std::string& name);
    // Decibels; -inf is silence, more than +24 dB is clamped, NaN is refused
    // (warning). The same holds for voice volumes.
    void set_bus_volume_db(int bus, double db);
    double get_bus_volume_db(int bus) const;
    void set_bus_mute(int bus, bool mute);
    bool is_bus_mute(int bus) const;
    // The bus this one's output goes to, by name. A name that is no bus, the
    // bus itself or a loop of sends goes to Master. Master's output is the device.
    void set_bus_send(int bus, const std::string& send);
    std::string get_bus_send(int bus) const;
    // Effects run in chain order (index 0 first), before the bus volume.
    // `at_position` -1 appends; 0 is the head of the chain.
    void add_bus_effect(int bus, std::shared_ptr<AudioEffect> effect, int at_position = -1);
    void remove_bus_effect(int bus, int effect_index);
    int get_bus_effect_count(int bus) const;
    std::shared_ptr<AudioEffect> get_bus_effect(int bus, int effect_index) const;

    // Voices: one sound at a time each; AudioStreamPlayer holds one.
    int create_voice(); // -1 when all are taken (warning)
    void free_voice(int voice);
    // Starts `stream` from `from_seconds`, cutting whatever the voice played.
    void voice_play(int voice, std::shared_ptr<const AudioStream> stream,
                    double from_seconds = 0.0);
    void voice_stop(int voice);
    bool voice_is_playing(int voice) const;
    void voice_set_volume_db(int voice, double db);
    void voice_set_pitch_scale(int voice, double pitch);
    // By name; a name that is no bus plays on Master.
    void voice_set_bus(int voice, const std::string& bus);
    // Seconds into the stream as of the last mixed block.
    double voice_position(int voice) const;
    // Called (on the game thread) when a play ends by itself.
    void voice_set_finished_callback(int voice, std::function<void()> callback);

    // Reports ended sounds, frees what the audio thread let go, watches the
    // device. Runs every frame (frame_end); standalone servers call it themselves.
    void pump();

    void after_process(double delta) override;
    void frame_end() override;

private:
    struct EffectSlot {
        std::shared_ptr<AudioEffect> effect;
        std::shared_ptr<AudioEffectInstance> instance;
    };
    struct Bus {
        std::string name;
        std::string send;
        double volume_db = 0.0;
        bool mute = false;
        int slot = 0;
        std::vector<EffectSlot> effects;
    };
    struct VoiceRecord {
        bool in_use = false;
        bool playing = false;
        uint32_t seq = 0;
        int64_t from_frame = 0;
        std::shared_ptr<const AudioStream> stream;
        std::string bus = kMasterBus;
        std::unique_ptr<StreamFeed> feed;
        std::function<void()> on_finished;
    };
    struct Retired {
        uint64_t after;
        std::shared_ptr<const void> object;
    };

    bool valid_bus(int bus, const char* what) const;
    bool valid_voice(int voice) const;
    // A volume set by the game, checked: false (one log line) for NaN;
    // clamped to the loudest allowed.
    static bool sane_db(double& db, const char* what);
    void submit(const MixCommand& command);
    void flush_commands();
    void retire(std::shared_ptr<const void> object);
    void release_retired();
    void publish_graph();
    std::vector<int> resolved_sends() const;
    void resolve_voice_buses();
    void set_output(AudioOutput output);
    void check_device(double delta);
    StreamDecoder::Mode offline_decoding() const;

    Mixer mixer_;
    StreamDecoder decoder_;
    SdlAudioOutput device_;
    AudioOutput output_ = AudioOutput::Offline;
    bool device_lost_ = false;
    bool offline_thread_ = true;
    double reopen_timer_ = 0.0;
    double pending_delta_ = 0.0;
    double frame_carry_ = 0.0;
    int64_t mixed_frames_ = 0;
    bool capture_ = false;
    std::vector<float> captured_;
    std::vector<float> mix_buffer_;
    WavWriter wav_;

    std::vector<Bus> buses_;
    std::vector<std::unique_ptr<BusRuntime>>
        bus_runtimes_; // by slot, never freed before the server
    std::shared_ptr<const MixGraph> graph_;
    std::array<VoiceRecord, kMaxVoices> voices_;

    std::deque<MixCommand> pending_; // waiting for room in the queue
    uint64_t submitted_ = 0;         // commands handed over, queued or pending
    std::deque<Retired> retired_;
    bool warned_clock_ = false;
};

} // namespace rw
