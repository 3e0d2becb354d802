// The audio server's voices: the slots players sound on, what each plays,
// and how loud, how fast and on which bus.

#include "engine/audio/audio_server.h"

#include "engine/core/log.h"

#include <algorithm>

namespace rw {

bool AudioServer::valid_voice(int voice) const {
    return voice >= 0 && voice < kMaxVoices && voices_[voice].in_use;
}

int AudioServer::create_voice() {
    for (int i = 0; i < kMaxVoices; ++i) {
        VoiceRecord& r = voices_[i];
        if (r.in_use) {
            continue;
        }
        // in_use must be set before voice_set_bus below, which ignores a voice that is not in use.
        // seq carries on from the slot's last owner, so a position left over from an old play is
        // not taken for that of a new one.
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
    // Comes before in_use is cleared, because voice_stop ignores a voice that is not in use.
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
    // Tested after ensure_decoded, which sets the length to 0 when nothing decodes. A stream that
    // cannot play still cuts the voice's current sound.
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
        // The limit is applied as a double before the cast, so a huge start time cannot overflow.
        // 2.5 s at 48000 Hz gives frame 120000, or the length if that is less. NaN fails the test
        // above and starts at 0.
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
    // The feed is started before the mixer can receive it. The previous stream is retired only
    // after this Play is submitted, since the mixer may read that stream until it takes the
    // command.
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
    // Written as a negation so that NaN is refused too.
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
    // The name is kept even when no bus has it and the voice falls back to Master, so
    // resolve_voice_buses can move the voice over once such a bus exists.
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
    // Until the mixer has stored this play's seq, the position there belongs to an earlier play,
    // so the start frame is reported instead. A play from frame 120000 at 48000 Hz first reads 2.5
    // s, not where the last sound stood.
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
