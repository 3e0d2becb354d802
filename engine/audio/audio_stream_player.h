#pragma once
// A node that plays one stream on one bus, one sound at a time: play() on a
// sounding player cuts it off and starts again. `playing` is true from play()
// until the sound ends by itself (then `finished` is emitted) or stop(). A
// looping stream plays on until stopped. The player sounds only while it is
// in a tree (leaving the tree stops it); without a stream play() does nothing,
// and a bus name that is no bus plays on Master.

#include "engine/audio/audio_stream.h"
#include "engine/core/signal.h"
#include "engine/scene/node.h"

#include <memory>
#include <string>

namespace rw {

class AudioServer;
class ClassRegistry;

class AudioStreamPlayer : public Node {
public:
    AudioStreamPlayer();
    explicit AudioStreamPlayer(std::string name);
    ~AudioStreamPlayer() override;
    const char* type_name() const override { return "AudioStreamPlayer"; }
    // Scene files: stream (resource path), volume_db, pitch_scale, bus,
    // autoplay; the signal `finished`; the handler `stop`.
    static void register_type(ClassRegistry& registry);

    // Changing the stream stops the current sound.
    void set_stream(std::shared_ptr<const AudioStream> stream);
    const std::shared_ptr<const AudioStream>& stream() const { return stream_; }
    // Loads the stream through the app's resource cache (one error line and
    // no stream when it cannot be loaded).
    void set_stream_path(const std::string& path);

    void set_volume_db(double db);
    double volume_db() const { return volume_db_; }
    // 1 is unchanged; 0.5 sounds an octave lower and lasts twice as long.
    void set_pitch_scale(double pitch);
    double pitch_scale() const { return pitch_scale_; }
    void set_bus(std::string bus);
    const std::string& bus() const { return bus_; }
    // Starts playing when the player enters the tree.
    void set_autoplay(bool on) { autoplay_ = on; }
    bool autoplay() const { return autoplay_; }

    void play(double from_seconds = 0.0);
    void stop();
    bool playing() const;
    bool is_playing() const { return playing(); }
    double get_playback_position() const;

    Signal<> finished;

protected:
    void _enter_tree() override;
    void _exit_tree() override;

private:
    void apply_settings();

    std::shared_ptr<const AudioStream> stream_;
    double volume_db_ = 0.0;
    double pitch_scale_ = 1.0;
    std::string bus_ = "Master";
    bool autoplay_ = false;
    AudioServer* server_ = nullptr;
    int voice_ = -1;
};

// The audio module's scene types.
void register_audio_types(ClassRegistry& registry);

} // namespace rw
