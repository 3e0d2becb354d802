// The audio server's life and output: the device or the game clock that
// drives the mix, and the command queue to the mixer with its deferred
// frees. Buses are in audio_server_buses.cpp, voices in
// audio_server_voices.cpp.

#include "engine/audio/audio_server.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

namespace rw {

namespace {

constexpr double kMaxVolumeDb = 24.0;
constexpr double kReopenSeconds = 1.0;
// Also the size of mix_buffer_ in frames, so mix_seconds() must not ask the mixer for more at
// once.
constexpr int kClockedChunkFrames = 4096;

} // namespace

AudioServer::AudioServer() {
    Bus master;
    master.name = kMasterBus;
    master.slot = 0;
    bus_runtimes_.push_back(std::make_unique<BusRuntime>());
    buses_.push_back(std::move(master));
    // Starts in the offline arrangement, with the decoder as the mixer's feed filler, the same
    // state close_device() returns to.
    mixer_.set_feed_filler(&decoder_);
    set_offline_decode_thread(true);
    mix_buffer_.resize(size_t(kClockedChunkFrames) * kMixChannels);
    publish_graph();
}

AudioServer::AudioServer(SceneTree& /*tree*/) : AudioServer() {}

AudioServer::~AudioServer() {
    // Ends SDL's mixing first, so its audio thread is gone before the decoder shuts down.
    close_device();
    decoder_.shutdown(); // before the feeds it writes go
    wav_.close();
}

AudioServer* AudioServer::of(const Node& node) {
    SceneTree* tree = node.tree();
    return tree ? &tree->system<AudioServer>() : nullptr;
}

bool AudioServer::open_device(const AudioDeviceOptions& options) {
    if (output_ == AudioOutput::Device) {
        // A lost device reports false here; check_device() does the retrying.
        return !device_lost_;
    }
    flush_commands();
    std::string why;
    // Streamed sounds need the decoder ahead on its own thread once SDL mixes.
    if (!decoder_.set_mode(StreamDecoder::Mode::Ahead)) {
        output_ = AudioOutput::Null;
        log::warning("audio: no decoding thread; the game runs without sound");
        return false;
    }
    // In Ahead mode the decoder works on its own thread, so the mixer's filler is taken off before
    // SDL's thread starts mixing.
    mixer_.set_feed_filler(nullptr);
    if (!device_.open(mixer_, options.buffer_frames, &why)) {
        decoder_.set_mode(offline_decoding());
        mixer_.set_feed_filler(&decoder_);
        // Null output still runs on the game clock, so voices advance and end, but mix_seconds()
        // records nothing from it.
        output_ = AudioOutput::Null;
        log::warning("audio: {}; the game runs without sound", why);
        return false;
    }
    output_ = AudioOutput::Device;
    device_lost_ = false;
    log::info("audio: '{}' output, {} frames per buffer", device_.driver(),
              device_.buffer_frames());
    return true;
}

void AudioServer::close_device() {
    if (output_ != AudioOutput::Device) {
        output_ = AudioOutput::Offline;
        return;
    }
    device_.close(); // SDL's audio thread has stopped once this returns
    decoder_.set_mode(offline_decoding());
    mixer_.set_feed_filler(&decoder_);
    output_ = AudioOutput::Offline;
    device_lost_ = false;
}

bool AudioServer::is_clocked() const {
    // A lost device falls back to the game clock, so voices keep moving and finishing while
    // nothing is heard.
    return output_ != AudioOutput::Device || device_lost_;
}

void AudioServer::check_device(double delta) {
    if (output_ != AudioOutput::Device) {
        return;
    }
    if (!device_lost_) {
        if (device_.is_lost()) {
            device_.close();
            device_lost_ = true;
            reopen_timer_ = kReopenSeconds;
            log::warning(
                "audio: the output device went away; the game goes on silently until it is back");
        }
        return;
    }
    reopen_timer_ -= delta;
    if (reopen_timer_ > 0.0) {
        return;
    }
    // Rearmed before the attempt, so a failed open waits another second. output_ stays Device
    // during the loss, which leaves the decoder in Ahead mode and only the device itself to
    // reopen.
    reopen_timer_ = kReopenSeconds;
    if (device_.open(mixer_, device_.buffer_frames(), nullptr)) {
        device_lost_ = false;
        log::info("audio: output device back");
    }
}

void AudioServer::mix_seconds(double seconds) {
    if (!is_clocked()) {
        if (!warned_clock_) {
            log::warning("audio: the device mixes by itself; mix_seconds ignored");
            warned_clock_ = true;
        }
        pump();
        return;
    }
    if (seconds > 0.0) {
        // The leftover fraction of a frame is carried on. At 1/144 s a call wants 333.33 frames:
        // two calls mix 333 and the third 334, so no time is lost.
        double exact = seconds * kMixRate + frame_carry_;
        auto frames = static_cast<int64_t>(std::floor(exact + 1e-6));
        // The 1e-6 can round up to a frame not quite reached, which would otherwise leave a tiny
        // negative carry.
        frame_carry_ = std::max(0.0, exact - double(frames));
        flush_commands();
        decoder_.service();
        while (frames > 0) {
            int n = static_cast<int>(std::min<int64_t>(frames, kClockedChunkFrames));
            mixer_.mix(mix_buffer_.data(), n);
            // Null output and a lost device mix only to keep time; their samples are dropped.
            if (output_ == AudioOutput::Offline) {
                if (capture_) {
                    captured_.insert(captured_.end(), mix_buffer_.begin(),
                                     mix_buffer_.begin() + 2 * n);
                }
                wav_.write(mix_buffer_.data(), n);
            }
            mixed_frames_ += n;
            frames -= n;
        }
        decoder_.kick(); // decodes what this mix asked for while the game goes on
    }
    pump();
}

void AudioServer::set_offline_decode_thread(bool on) {
    offline_thread_ = on;
    // With a device open the choice is only remembered; close_device() applies it.
    if (output_ != AudioOutput::Device) {
        decoder_.set_mode(offline_decoding());
    }
}

StreamDecoder::Mode AudioServer::offline_decoding() const {
    return offline_thread_ ? StreamDecoder::Mode::InStep : StreamDecoder::Mode::Inline;
}

void AudioServer::set_capture(bool on) {
    capture_ = on;
    if (!on) {
        captured_.clear();
        captured_.shrink_to_fit();
    }
}

bool AudioServer::start_wav_output(const std::string& path) {
    return wav_.open(path);
}

void AudioServer::stop_wav_output() {
    wav_.close();
}

void AudioServer::after_process(double delta) {
    // Sums the deltas of several process steps, which frame_end() then mixes in one go.
    pending_delta_ += delta;
}

void AudioServer::frame_end() {
    double delta = pending_delta_;
    pending_delta_ = 0.0;
    if (is_clocked()) {
        mix_seconds(delta);
    } else {
        pump();
    }
    check_device(delta);
}

void AudioServer::submit(const MixCommand& command) {
    ++submitted_;
    // Once anything is waiting, new commands queue behind it; pushing them directly would let them
    // overtake older ones.
    if (!pending_.empty() || !mixer_.push(command)) {
        pending_.push_back(command);
    }
}

void AudioServer::flush_commands() {
    while (!pending_.empty() && mixer_.push(pending_.front())) {
        pending_.pop_front();
    }
}

void AudioServer::retire(std::shared_ptr<const void> object) {
    if (object) {
        // Stamped with the number of commands submitted so far: an object retired at 7 is let go
        // once the mixer has applied 7. Call this after submitting the command that makes the
        // mixer stop using the object.
        retired_.push_back({submitted_, std::move(object)});
    }
}

void AudioServer::release_retired() {
    uint64_t applied = mixer_.commands_applied();
    while (!retired_.empty() && retired_.front().after <= applied) {
        retired_.pop_front();
    }
}

void AudioServer::pump() {
    flush_commands();
    // Report ends first, then call back: a callback may play, stop or free voices.
    std::vector<std::pair<int, uint32_t>> ended;
    for (int i = 0; i < kMaxVoices; ++i) {
        VoiceRecord& r = voices_[i];
        // Matching sequence numbers ignores an end reported for an earlier sound on the same
        // voice.
        if (r.in_use && r.playing &&
            mixer_.voice(i).ended_seq.load(std::memory_order_acquire) == r.seq) {
            r.playing = false;
            ended.emplace_back(i, r.seq);
        }
    }
    for (auto [i, seq] : ended) {
        VoiceRecord& r = voices_[i];
        // An earlier callback may have freed or restarted this voice, so it is checked again.
        if (r.in_use && r.seq == seq && r.on_finished) {
            // Runs a copy, since the callback may replace or clear on_finished while it executes.
            auto callback = r.on_finished;
            callback();
        }
    }
    release_retired();
}

// NaN is refused; loud values are clamped; -inf (silence) is kept.
bool AudioServer::sane_db(double& db, const char* what) {
    if (std::isnan(db)) {
        log::warning("audio: {} volume is not a number; ignored", what);
        return false;
    }
    // Changes the caller's value: 30 dB comes back as 24.
    db = std::min(db, kMaxVolumeDb);
    return true;
}

} // namespace rw
