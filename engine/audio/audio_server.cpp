#include "engine/audio/audio_server.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

namespace rw {

namespace {

constexpr double kMaxVolumeDb = 24.0;
constexpr double kReopenSeconds = 1.0;
constexpr int kClockedChunkFrames = 4096;

// NaN is refused; loud values are clamped; -inf (silence) is kept.
bool sane_db(double& db, const char* what) {
    if (std::isnan(db)) {
        log::warning("audio: {} volume is not a number; ignored", what);
        return false;
    }
    db = std::min(db, kMaxVolumeDb);
    return true;
}

} // namespace

AudioServer::AudioServer() {
    Bus master;
    master.name = kMasterBus;
    master.slot = 0;
    bus_runtimes_.push_back(std::make_unique<BusRuntime>());
    buses_.push_back(std::move(master));
    mixer_.set_feed_filler(&decoder_);
    set_offline_decode_thread(true);
    mix_buffer_.resize(size_t(kClockedChunkFrames) * kMixChannels);
    publish_graph();
}

AudioServer::AudioServer(SceneTree& /*tree*/) : AudioServer() {}

AudioServer::~AudioServer() {
    close_device();
    decoder_.shutdown(); // before the feeds it writes go
    wav_.close();
}

AudioServer* AudioServer::of(const Node& node) {
    SceneTree* tree = node.tree();
    return tree ? &tree->system<AudioServer>() : nullptr;
}

// ---- Output ----

bool AudioServer::open_device(const AudioDeviceOptions& options) {
    if (output_ == AudioOutput::Device) {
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
    mixer_.set_feed_filler(nullptr);
    if (!device_.open(mixer_, options.buffer_frames, &why)) {
        decoder_.set_mode(offline_decoding());
        mixer_.set_feed_filler(&decoder_);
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
        double exact = seconds * kMixRate + frame_carry_;
        auto frames = static_cast<int64_t>(std::floor(exact + 1e-6));
        frame_carry_ = std::max(0.0, exact - double(frames));
        flush_commands();
        decoder_.service();
        while (frames > 0) {
            int n = static_cast<int>(std::min<int64_t>(frames, kClockedChunkFrames));
            mixer_.mix(mix_buffer_.data(), n);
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

// ---- Command queue and deferred frees ----

void AudioServer::submit(const MixCommand& command) {
    ++submitted_;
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
        if (r.in_use && r.playing &&
            mixer_.voice(i).ended_seq.load(std::memory_order_acquire) == r.seq) {
            r.playing = false;
            ended.emplace_back(i, r.seq);
        }
    }
    for (auto [i, seq] : ended) {
        VoiceRecord& r = voices_[i];
        if (r.in_use && r.seq == seq && r.on_finished) {
            auto callback = r.on_finished;
            callback();
        }
    }
    release_retired();
}

// ---- Buses ----

bool AudioServer::valid_bus(int bus, const char* what) const {
    if (bus >= 0 && bus < int(buses_.size())) {
        return true;
    }
    log::warning("audio: {}: no bus {}", what, bus);
    return false;
}

int AudioServer::add_bus(int at_position) {
    if (bus_runtimes_.size() >= size_t(kMaxBuses)) {
        log::warning("audio: cannot add a bus: all {} are in use", kMaxBuses);
        return -1;
    }
    int count = int(buses_.size());
    int at = at_position < 0 || at_position > count ? count : std::max(1, at_position);
    Bus bus;
    for (int n = count;; ++n) {
        bus.name = "Bus " + std::to_string(n);
        if (get_bus_index(bus.name) < 0) {
            break;
        }
    }
    bus.send = buses_[0].name;
    bus.slot = int(bus_runtimes_.size());
    bus_runtimes_.push_back(std::make_unique<BusRuntime>());
    buses_.insert(buses_.begin() + at, std::move(bus));
    publish_graph();
    return at;
}

int AudioServer::get_bus_index(std::string_view name) const {
    for (size_t i = 0; i < buses_.size(); ++i) {
        if (buses_[i].name == name) {
            return int(i);
        }
    }
    return -1;
}

std::string AudioServer::get_bus_name(int bus) const {
    return bus >= 0 && bus < int(buses_.size()) ? buses_[bus].name : std::string();
}

void AudioServer::set_bus_name(int bus, const std::string& name) {
    if (!valid_bus(bus, "set_bus_name") || buses_[bus].name == name) {
        return;
    }
    if (name.empty() || get_bus_index(name) >= 0) {
        log::warning("audio: cannot rename bus '{}' to '{}': {}", buses_[bus].name, name,
                     name.empty() ? "empty name" : "the name is taken");
        return;
    }
    // Sends follow the bus they named.
    for (Bus& b : buses_) {
        if (b.send == buses_[bus].name) {
            b.send = name;
        }
    }
    buses_[bus].name = name;
    publish_graph();
}

void AudioServer::set_bus_volume_db(int bus, double db) {
    if (!valid_bus(bus, "set_bus_volume_db") || !sane_db(db, "bus")) {
        return;
    }
    buses_[bus].volume_db = db;
    bus_runtimes_[buses_[bus].slot]->gain.store(gain_from_db(db), std::memory_order_relaxed);
}

double AudioServer::get_bus_volume_db(int bus) const {
    return bus >= 0 && bus < int(buses_.size()) ? buses_[bus].volume_db : 0.0;
}

void AudioServer::set_bus_mute(int bus, bool mute) {
    if (!valid_bus(bus, "set_bus_mute")) {
        return;
    }
    buses_[bus].mute = mute;
    bus_runtimes_[buses_[bus].slot]->mute.store(mute, std::memory_order_relaxed);
}

bool AudioServer::is_bus_mute(int bus) const {
    return bus >= 0 && bus < int(buses_.size()) && buses_[bus].mute;
}

void AudioServer::set_bus_send(int bus, const std::string& send) {
    if (!valid_bus(bus, "set_bus_send") || buses_[bus].send == send) {
        return;
    }
    buses_[bus].send = send;
    publish_graph();
}

std::string AudioServer::get_bus_send(int bus) const {
    return bus >= 0 && bus < int(buses_.size()) ? buses_[bus].send : std::string();
}

void AudioServer::add_bus_effect(int bus, std::shared_ptr<AudioEffect> effect, int at_position) {
    if (!valid_bus(bus, "add_bus_effect")) {
        return;
    }
    if (!effect) {
        log::warning("audio: add_bus_effect: no effect given");
        return;
    }
    auto& chain = buses_[bus].effects;
    int at = at_position < 0 || at_position > int(chain.size()) ? int(chain.size()) : at_position;
    std::shared_ptr<AudioEffectInstance> instance = effect->instantiate();
    chain.insert(chain.begin() + at, EffectSlot{std::move(effect), std::move(instance)});
    publish_graph();
}

void AudioServer::remove_bus_effect(int bus, int effect_index) {
    if (!valid_bus(bus, "remove_bus_effect")) {
        return;
    }
    auto& chain = buses_[bus].effects;
    if (effect_index < 0 || effect_index >= int(chain.size())) {
        log::warning("audio: remove_bus_effect: bus '{}' has no effect {}", buses_[bus].name,
                     effect_index);
        return;
    }
    EffectSlot removed = std::move(chain[effect_index]);
    chain.erase(chain.begin() + effect_index);
    publish_graph();
    retire(std::move(removed.instance));
    retire(std::move(removed.effect));
}

int AudioServer::get_bus_effect_count(int bus) const {
    return bus >= 0 && bus < int(buses_.size()) ? int(buses_[bus].effects.size()) : 0;
}

std::shared_ptr<AudioEffect> AudioServer::get_bus_effect(int bus, int effect_index) const {
    if (bus < 0 || bus >= int(buses_.size()) || effect_index < 0 ||
        effect_index >= int(buses_[bus].effects.size())) {
        return nullptr;
    }
    return buses_[bus].effects[effect_index].effect;
}

std::vector<int> AudioServer::resolved_sends() const {
    const int n = int(buses_.size());
    std::vector<int> send(n, 0);
    send[0] = -1;
    for (int i = 1; i < n; ++i) {
        int to = get_bus_index(buses_[i].send);
        send[i] = to < 0 || to == i ? 0 : to;
    }
    // Break every loop of sends: the bus that closes a loop goes to Master.
    std::vector<int> mark(n, -1);
    for (int i = 1; i < n; ++i) {
        int prev = -1;
        for (int cur = i; cur > 0; prev = cur, cur = send[cur]) {
            if (mark[cur] == i) {
                send[prev] = 0;
                break;
            }
            mark[cur] = i;
        }
    }
    return send;
}

void AudioServer::publish_graph() {
    const int n = int(buses_.size());
    std::vector<int> send = resolved_sends();
    std::vector<int> depth(n, 0);
    for (int i = 1; i < n; ++i) {
        for (int cur = i; cur > 0; cur = send[cur]) {
            ++depth[i];
        }
    }
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) {
        order[i] = i;
    }
    // Deepest first, so every bus is mixed before the bus it sends to.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return depth[a] > depth[b]; });

    auto graph = std::make_shared<MixGraph>();
    graph->by_slot.resize(bus_runtimes_.size());
    for (int i = 0; i < n; ++i) {
        const Bus& b = buses_[i];
        MixGraph::Bus& gb = graph->by_slot[b.slot];
        gb.runtime = bus_runtimes_[b.slot].get();
        gb.send_slot = send[i] < 0 ? -1 : buses_[send[i]].slot;
        for (const EffectSlot& fx : b.effects) {
            gb.effects.push_back(fx.instance.get());
        }
    }
    for (int i : order) {
        graph->order.push_back(buses_[i].slot);
    }
    MixCommand c;
    c.type = MixCommand::Type::Graph;
    c.graph = graph.get();
    submit(c);
    retire(std::move(graph_));
    graph_ = std::move(graph);
    resolve_voice_buses();
}

// ---- Voices ----

bool AudioServer::valid_voice(int voice) const {
    return voice >= 0 && voice < kMaxVoices && voices_[voice].in_use;
}

int AudioServer::create_voice() {
    for (int i = 0; i < kMaxVoices; ++i) {
        VoiceRecord& r = voices_[i];
        if (r.in_use) {
            continue;
        }
        r.in_use = true;
        r.playing = false;
        r.bus = kMasterBus;
        VoiceControl& c = mixer_.voice(i);
        c.gain.store(1.0f, std::memory_order_relaxed);
        c.pitch.store(1.0f, std::memory_order_relaxed);
        voice_set_bus(i, r.bus);
        return i;
    }
    log::warning("audio: all {} voices are in use; a player stays silent", kMaxVoices);
    return -1;
}

void AudioServer::free_voice(int voice) {
    if (!valid_voice(voice)) {
        return;
    }
    voice_stop(voice);
    VoiceRecord& r = voices_[voice];
    r.in_use = false;
    r.on_finished = nullptr;
}

void AudioServer::voice_play(int voice, std::shared_ptr<const AudioStream> stream,
                             double from_seconds) {
    if (!valid_voice(voice)) {
        return;
    }
    // A short sound's first play waits for its decoding here, on the game
    // thread, before the mixer can see it.
    if (stream) {
        stream->ensure_decoded();
    }
    if (!stream || stream->length_frames() <= 0) {
        voice_stop(voice);
        return;
    }
    VoiceRecord& r = voices_[voice];
    if (++r.seq == 0) {
        r.seq = 1; // 0 means "never ended"
    }
    int64_t from = 0;
    if (from_seconds > 0.0) {
        from = static_cast<int64_t>(
            std::min(from_seconds * stream->sample_rate(), double(stream->length_frames())));
    }
    StreamFeed* feed = nullptr;
    if (stream->is_streamed()) {
        if (!r.feed) {
            r.feed = std::make_unique<StreamFeed>();
        }
        feed = r.feed.get();
        decoder_.start(feed, r.seq, stream, from);
    } else if (r.feed) {
        decoder_.stop(r.feed.get());
    }
    MixCommand c;
    c.type = MixCommand::Type::Play;
    c.voice = voice;
    c.seq = r.seq;
    c.stream = stream.get();
    c.feed = feed;
    c.from_frame = from;
    submit(c);
    retire(std::move(r.stream));
    r.stream = std::move(stream);
    r.from_frame = from;
    r.playing = true;
}

void AudioServer::voice_stop(int voice) {
    if (!valid_voice(voice)) {
        return;
    }
    VoiceRecord& r = voices_[voice];
    r.playing = false;
    if (!r.stream) {
        return;
    }
    MixCommand c;
    c.type = MixCommand::Type::Stop;
    c.voice = voice;
    submit(c);
    if (r.feed) {
        decoder_.stop(r.feed.get());
    }
    retire(std::move(r.stream));
    r.stream.reset();
}

bool AudioServer::voice_is_playing(int voice) const {
    return valid_voice(voice) && voices_[voice].playing;
}

void AudioServer::voice_set_volume_db(int voice, double db) {
    if (valid_voice(voice) && sane_db(db, "voice")) {
        mixer_.voice(voice).gain.store(gain_from_db(db), std::memory_order_relaxed);
    }
}

void AudioServer::voice_set_pitch_scale(int voice, double pitch) {
    if (!valid_voice(voice)) {
        return;
    }
    if (!(pitch > 0.0)) {
        log::warning("audio: pitch scale must be above 0 (got {}); ignored", pitch);
        return;
    }
    pitch = std::clamp(pitch, kMinPitchScale, kMaxPitchScale);
    mixer_.voice(voice).pitch.store(static_cast<float>(pitch), std::memory_order_relaxed);
}

void AudioServer::voice_set_bus(int voice, const std::string& bus) {
    if (!valid_voice(voice)) {
        return;
    }
    voices_[voice].bus = bus;
    int index = get_bus_index(bus);
    int slot = index >= 0 ? buses_[index].slot : buses_[0].slot;
    mixer_.voice(voice).bus_slot.store(slot, std::memory_order_relaxed);
}

void AudioServer::resolve_voice_buses() {
    for (int i = 0; i < kMaxVoices; ++i) {
        if (voices_[i].in_use) {
            voice_set_bus(i, voices_[i].bus);
        }
    }
}

double AudioServer::voice_position(int voice) const {
    if (!valid_voice(voice) || !voices_[voice].playing || !voices_[voice].stream) {
        return 0.0;
    }
    const VoiceRecord& r = voices_[voice];
    const VoiceControl& c = mixer_.voice(voice);
    int64_t frame = c.position_seq.load(std::memory_order_acquire) == r.seq
                        ? c.position.load(std::memory_order_relaxed)
                        : r.from_frame;
    return double(frame) / r.stream->sample_rate();
}

void AudioServer::voice_set_finished_callback(int voice, std::function<void()> callback) {
    if (valid_voice(voice)) {
        voices_[voice].on_finished = std::move(callback);
    }
}

} // namespace rw
