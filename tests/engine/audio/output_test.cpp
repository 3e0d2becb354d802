// Where the mix goes: a WAV file, no device at all, or SDL's audio thread.
#include "tests/engine/audio/ogg_fixture.h"

#include "engine/app/app.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace rw::test {
namespace {

uint32_t read32(const std::vector<char>& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

TEST(AudioOutput, WritesTheOfflineMixToAWavFile) {
    auto path = std::filesystem::temp_directory_path() /
                ("rewild_audio_out_test_" + std::to_string(::getpid()) + ".wav");
    AudioServer server;
    ASSERT_TRUE(server.start_wav_output(path.string()));
    int v = server.create_voice();
    server.voice_play(v, load_tone({.seconds = 0.5, .amplitude = 0.5}));
    server.mix_seconds(0.75);
    server.mix_seconds(0.25);
    server.stop_wav_output();

    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 44u + 48000u * 4u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    EXPECT_EQ(read32(bytes, 24), 48000u);
    EXPECT_EQ(read32(bytes, 40), 48000u * 4u);
    int loudest = 0, late = 0;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        int s = std::abs(
            int(int16_t(uint16_t(uint8_t(bytes[i])) | uint16_t(uint8_t(bytes[i + 1])) << 8)));
        loudest = std::max(loudest, s);
        if (i > 44 + 24100 * 4) {
            late = std::max(late, s);
        }
    }
    EXPECT_NEAR(loudest, 0.5 * 32767, 0.05 * 32767);
    EXPECT_EQ(late, 0); // the tone ended after 0.5 s
    std::filesystem::remove(path);

    LogCapture log;
    EXPECT_FALSE(server.start_wav_output("/nonexistent-folder/out.wav"));
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

// Without a device the game runs silent, told once, and sounds still end.
TEST_F(AudioTest, WithoutADeviceTheMixRunsSilentByTheClock) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    LogCapture log;
    EXPECT_FALSE(server_.open_device());
    EXPECT_EQ(server_.output(), AudioOutput::Null);
    EXPECT_EQ(log.lines().size(), 1u);
    auto* p = add_player(load_tone({.seconds = 0.25}));
    p->play();
    run_seconds(0.3);
    EXPECT_FALSE(p->playing());
    EXPECT_TRUE(mix().empty()); // nothing kept: there is nowhere to hear it
    EXPECT_EQ(log.lines().size(), 1u);
}

// SDL's dummy driver mixes on SDL's audio thread in real time, with streamed
// sounds decoded on the decoder thread.
TEST_F(AudioTest, DeviceMixesOnItsOwnThread) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!server_.open_device()) {
        GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    EXPECT_FALSE(server_.is_clocked());
    auto* music = add_player(load_tone({.seconds = 0.4}, AudioStreamMode::Streamed));
    auto* effect = add_player(load_tone({.seconds = 0.2}));
    auto* bed =
        add_player(load_tone({.seconds = 0.3, .tags = {{"LOOP", "1"}}}, AudioStreamMode::Streamed));
    music->play();
    effect->play();
    bed->play();
    using namespace std::chrono;
    auto deadline = steady_clock::now() + seconds(10);
    while ((music->playing() || effect->playing()) && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(5));
        tree_.step_frame(kFrame, 1);
    }
    EXPECT_FALSE(music->playing());
    EXPECT_FALSE(effect->playing());
    EXPECT_TRUE(bed->playing());
    EXPECT_GT(bed->get_playback_position(), 0.0);
    // Decoded once, on the decoder thread, which ran more than a lap ahead.
    EXPECT_TRUE(bed->stream()->loop_cache()->is_complete());
    server_.close_device();
    EXPECT_EQ(server_.output(), AudioOutput::Offline);
    server_.clear_captured();
    run_seconds(0.1); // back on the game clock, the loop goes on
    EXPECT_TRUE(bed->playing());
    EXPECT_GT(peak(mix()), 0.3f);
}

} // namespace
} // namespace rw::test

namespace rw::test {
namespace {

// The headless app mixes by its fixed clock: six frames are exactly 0.1 s.
TEST(AudioOutput, HeadlessAppMixesByItsFixedClock) {
    AppOptions options;
    options.headless = true;
    options.asset_dir = REWILD_TEST_ASSET_DIR;
    App app(options);
    ASSERT_TRUE(app.start());
    AudioServer* server = app.tree().find_system<AudioServer>();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->output(), AudioOutput::Offline);
    auto* p = app.tree().root()->add_new<AudioStreamPlayer>();
    p->set_stream(load_tone({.seconds = 0.1}));
    p->play();
    app.run_headless(5);
    EXPECT_TRUE(p->playing());
    app.run_headless(1);
    EXPECT_FALSE(p->playing());
    EXPECT_EQ(server->mixed_frames(), 6 * 800);
}

} // namespace
} // namespace rw::test
