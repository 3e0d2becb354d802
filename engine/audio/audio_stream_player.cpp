/*
 * Keeps one sound's settings and passes them to a voice of the audio server while the node is in a
 * tree. Entering the tree obtains the voice, pushes the stored settings and starts autoplay;
 * leaving gives the voice back. Setters store the value first and forward it only when a server is
 * set, so values given outside the tree take effect on entry. Whether it plays, and where, is
 * asked of the server and not stored here.
 */
#include "engine/audio/audio_stream_player.h"

#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/resources/class_registry.h"
#include "engine/resources/resource_cache.h"

#include <cmath>

namespace rw {

AudioStreamPlayer::AudioStreamPlayer() : Node("AudioStreamPlayer") {}

AudioStreamPlayer::AudioStreamPlayer(std::string name) : Node(std::move(name)) {}

AudioStreamPlayer::~AudioStreamPlayer() {
    // _exit_tree() clears server_, so this frees the voice only when the player dies without
    // having left the tree.
    if (server_) {
        server_->free_voice(voice_);
    }
}

void AudioStreamPlayer::_enter_tree() {
    server_ = AudioServer::of(*this);
    voice_ = server_ ? server_->create_voice() : -1;
    if (voice_ < 0) {
        return;
    }
    // Settings go in before autoplay, so the first block already has the right volume, pitch and
    // bus.
    apply_settings();
    // The callback holds a bare `this`, so the voice must be freed before the player is gone.
    server_->voice_set_finished_callback(voice_, [this] { finished.emit(); });
    if (autoplay_) {
        play();
    }
}

void AudioStreamPlayer::_exit_tree() {
    if (server_) {
        server_->free_voice(voice_);
    }
    server_ = nullptr;
    voice_ = -1;
}

void AudioStreamPlayer::apply_settings() {
    if (!server_) {
        return;
    }
    server_->voice_set_volume_db(voice_, volume_db_);
    server_->voice_set_pitch_scale(voice_, pitch_scale_);
    server_->voice_set_bus(voice_, bus_);
}

void AudioStreamPlayer::set_stream(std::shared_ptr<const AudioStream> stream) {
    // Setting the stream already held leaves its sound playing. Another stream, or null, stops it
    // and does not start by itself.
    if (stream == stream_) {
        return;
    }
    stop();
    stream_ = std::move(stream);
}

void AudioStreamPlayer::set_stream_path(const std::string& path) {
    if (path.empty()) {
        set_stream(nullptr);
        return;
    }
    when_in_tree([this, path](SceneTree& tree) {
        ResourceCache* cache = ResourceCache::of(tree);
        if (!cache) {
            log::error("audio: {}: no resources to load '{}' from", name(), path);
            return;
        }
        auto resource = cache->load(path);
        auto stream = std::dynamic_pointer_cast<AudioStream>(resource);
        // When nothing was loaded no line is added here; a resource of another kind is reported.
        // Both end in set_stream(nullptr), which stops the current sound.
        if (resource && !stream) {
            log::error("audio: {}: '{}' is not a sound", name(), path);
        }
        set_stream(std::move(stream));
    });
}

void AudioStreamPlayer::set_volume_db(double db) {
    if (std::isnan(db)) {
        log::warning("audio: {}: volume_db is not a number; ignored", name());
        return;
    }
    volume_db_ = db;
    if (server_) {
        server_->voice_set_volume_db(voice_, db);
    }
}

void AudioStreamPlayer::set_pitch_scale(double pitch) {
    // Written as a negated comparison so that NaN is refused along with 0 and negative values.
    if (!(pitch > 0.0) || std::isinf(pitch)) {
        log::warning("audio: {}: pitch_scale must be above 0 (got {}); ignored", name(), pitch);
        return;
    }
    pitch_scale_ = pitch;
    if (server_) {
        server_->voice_set_pitch_scale(voice_, pitch);
    }
}

void AudioStreamPlayer::set_bus(std::string bus) {
    bus_ = std::move(bus);
    if (server_) {
        server_->voice_set_bus(voice_, bus_);
    }
}

void AudioStreamPlayer::play(double from_seconds) {
    // A play() outside the tree or without a stream is not remembered: only autoplay starts a
    // sound on entry.
    if (server_ && stream_) {
        server_->voice_play(voice_, stream_, from_seconds);
    }
}

void AudioStreamPlayer::stop() {
    if (server_) {
        server_->voice_stop(voice_);
    }
}

bool AudioStreamPlayer::playing() const {
    return server_ && server_->voice_is_playing(voice_);
}

double AudioStreamPlayer::get_playback_position() const {
    return server_ ? server_->voice_position(voice_) : 0.0;
}

void AudioStreamPlayer::register_type(ClassRegistry& registry) {
    registry.add<AudioStreamPlayer>("AudioStreamPlayer", "Node")
        .resource("stream", &AudioStreamPlayer::set_stream_path)
        .setting("volume_db", &AudioStreamPlayer::set_volume_db)
        .setting("pitch_scale", &AudioStreamPlayer::set_pitch_scale)
        .setting("bus", &AudioStreamPlayer::set_bus)
        .setting("autoplay", &AudioStreamPlayer::set_autoplay)
        .signal("finished", &AudioStreamPlayer::finished)
        .handler("stop", &AudioStreamPlayer::stop);
}

void register_audio_types(ClassRegistry& registry) {
    AudioStreamPlayer::register_type(registry);
}

} // namespace rw
