#pragma once
// Tiny Ogg Vorbis files made in the test, and measurements of a mixed signal.

#include "engine/audio/audio_stream.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rw::test {

struct Tone {
    double seconds = 1.0;
    double frequency = 440.0;
    double amplitude = 0.5;
    int channels = 1;
    int rate = 48000;
    std::vector<std::pair<std::string, std::string>> tags = {}; // Vorbis comments
};

std::vector<unsigned char> encode_tone(const Tone& tone);
// Overwrites `count` random bytes in page bodies and fixes the pages'
// checksums, so the damage gets past the container and reaches the decoder.
std::vector<unsigned char> corrupt_pages(const std::vector<unsigned char>& file, uint32_t seed,
                                         int count);
std::shared_ptr<AudioStream> load_tone(const Tone& tone,
                                       AudioStreamMode mode = AudioStreamMode::Auto);

// Over interleaved stereo frames [from, to) of `mix` (to -1: the end).
float peak(const std::vector<float>& mix, long from = 0, long to = -1);
float rms(const std::vector<float>& mix, long from = 0, long to = -1);
// Frames from the first to the last one louder than `floor`; 0 if none.
long sounding_frames(const std::vector<float>& mix, float floor = 1e-3f);
// The largest sample difference between two mixes of one length, from
// interleaved sample `from` on (infinity when the lengths differ).
float largest_difference(const std::vector<float>& a, const std::vector<float>& b, size_t from = 0);

} // namespace rw::test

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rw::test {

// A tree whose audio mixes offline by the game clock and keeps the mix.
class AudioTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0; // 800 mixed frames

    AudioTest() { server_.set_capture(true); }

    AudioStreamPlayer* add_player(std::shared_ptr<const AudioStream> stream,
                                  const std::string& bus = "Master", double volume_db = 0.0) {
        auto* p = tree_.root()->add_new<AudioStreamPlayer>();
        p->set_stream(std::move(stream));
        p->set_bus(bus);
        p->set_volume_db(volume_db);
        return p;
    }
    int add_bus(const std::string& name, const std::string& send = "Master") {
        int i = server_.add_bus();
        server_.set_bus_name(i, name);
        server_.set_bus_send(i, send);
        return i;
    }
    void run_frames(int frames) {
        for (int i = 0; i < frames; ++i) {
            tree_.step_frame(kFrame, 1);
        }
    }
    void run_seconds(double seconds) { run_frames(int(std::lround(seconds / kFrame))); }
    const std::vector<float>& mix() const { return server_.captured(); }

    SceneTree tree_;
    AudioServer& server_ = tree_.system<AudioServer>();
};

inline double db_of(double ratio) {
    return 20.0 * std::log10(ratio);
}

} // namespace rw::test
