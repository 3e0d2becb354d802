// AudioStreamPlayer: one voice, the playing flag, pitch, loops and streaming.
#include "tests/engine/audio/ogg_fixture.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace rw::test {
namespace {

TEST_F(AudioTest, PlayingFallsWhenAOneShotEndsAndFinishedIsEmittedOnce) {
    auto* p = add_player(load_tone({.seconds = 0.5}));
    int finished = 0;
    p->finished.connect_fn(nullptr, [&] { ++finished; });
    EXPECT_FALSE(p->playing());
    p->play();
    EXPECT_TRUE(p->playing()); // at once, before any mixing
    run_frames(29);            // 0.483 s
    EXPECT_TRUE(p->playing());
    EXPECT_NEAR(p->get_playback_position(), 29 / 60.0, 1e-3);
    run_frames(1); // exactly 0.5 s mixed
    EXPECT_FALSE(p->playing());
    EXPECT_EQ(finished, 1);
    run_frames(30);
    EXPECT_EQ(finished, 1);

    p->play();
    run_frames(5);
    p->stop();
    EXPECT_FALSE(p->playing());
    run_frames(40);
    EXPECT_EQ(finished, 1); // stop() is not an end
}

TEST_F(AudioTest, LoopingStreamStaysOnAndWrapsIntoItsLoop) {
    // Loops over [0.1 s, 0.3 s) of a 0.4 s tone.
    auto s = load_tone({.seconds = 0.4, .tags = {{"LOOPSTART", "4800"}, {"LOOPLENGTH", "9600"}}});
    auto* p = add_player(s);
    p->play();
    run_seconds(2.0);
    EXPECT_TRUE(p->playing());
    // 2.0 s = 0.1 s intro + 9.5 loops of 0.2 s: half-way through the loop.
    EXPECT_NEAR(p->get_playback_position(), 0.2, 1e-3);
    EXPECT_GT(rms(mix(), 2 * 48000 - 4800), 0.3f);
    p->stop();
    EXPECT_FALSE(p->playing());
}

TEST_F(AudioTest, PitchScalesDuration) {
    auto s = load_tone({.seconds = 0.5, .frequency = 300.0});
    struct Case {
        double pitch;
        long frames;
    };
    for (Case c : {Case{1.0, 24000}, Case{0.5, 48000}, Case{2.0, 12000}}) {
        SCOPED_TRACE(c.pitch);
        auto* p = add_player(s);
        p->set_pitch_scale(c.pitch);
        server_.clear_captured();
        p->play();
        run_seconds(0.5 / c.pitch - 2 * kFrame);
        EXPECT_TRUE(p->playing());
        run_seconds(4 * kFrame);
        EXPECT_FALSE(p->playing());
        EXPECT_NEAR(sounding_frames(mix()), c.frames, 200);
        p->queue_free();
    }
    LogCapture log;
    auto* p = add_player(s);
    p->set_pitch_scale(0.0);
    p->set_pitch_scale(-1.0);
    EXPECT_EQ(p->pitch_scale(), 1.0);
    EXPECT_EQ(log.count(LogLevel::Warning), 2u);
}

// Playing again while sounding starts over: one voice, never two.
TEST_F(AudioTest, RestartCutsTheSoundingPlay) {
    auto s = load_tone({.seconds = 0.5, .amplitude = 0.4});
    auto* p = add_player(s);
    int finished = 0;
    p->finished.connect_fn(nullptr, [&] { ++finished; });
    p->play();
    run_seconds(0.25);
    p->play();
    EXPECT_NEAR(p->get_playback_position(), 0.0, 1e-9);
    run_seconds(0.45);
    EXPECT_TRUE(p->playing()); // the first play would have ended by now
    EXPECT_EQ(finished, 0);
    run_seconds(0.1);
    EXPECT_FALSE(p->playing());
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(sounding_frames(mix()), 36000, 200); // 0.25 s + 0.5 s
    EXPECT_LT(peak(mix()), 0.45f);                   // never two voices at once
}

TEST_F(AudioTest, TwoPlayersOfOneStreamAreIndependent) {
    auto s = load_tone({.seconds = 1.0, .tags = {{"LOOP", "1"}}}, AudioStreamMode::Streamed);
    ASSERT_TRUE(s->is_streamed());
    auto* a = add_player(s);
    auto* b = add_player(s);
    a->play();
    run_seconds(0.25);
    b->play();
    run_seconds(0.25);
    EXPECT_NEAR(a->get_playback_position(), 0.5, 0.03);
    EXPECT_NEAR(b->get_playback_position(), 0.25, 0.03);
    a->stop();
    run_seconds(1.0);
    EXPECT_FALSE(a->playing());
    EXPECT_TRUE(b->playing());
    EXPECT_NEAR(b->get_playback_position(), 0.25, 0.03); // 1.25 s into a 1 s loop
}

// Decoded while playing or decoded whole, a sound comes out the same,
// through a loop, at an odd pitch, and from a start position.
TEST_F(AudioTest, StreamedAndDecodedSoundsMixAlike) {
    auto bytes = encode_tone(
        {.seconds = 1.0, .channels = 2, .rate = 44100, .tags = {{"LOOPSTART", "10000"}}});
    std::vector<float> out[2];
    int i = 0;
    for (auto mode : {AudioStreamMode::Decoded, AudioStreamMode::Streamed}) {
        auto s = AudioStream::load_ogg(bytes, "loop", mode);
        ASSERT_EQ(s->is_streamed(), mode == AudioStreamMode::Streamed);
        auto* p = add_player(s);
        p->set_pitch_scale(1.37);
        server_.clear_captured();
        p->play(0.2);
        run_seconds(2.5);
        out[i++] = mix();
        p->queue_free();
    }
    EXPECT_LT(largest_difference(out[0], out[1]), 1e-4f);
    EXPECT_GT(rms(out[1], out[1].size() / 2 - 4800), 0.3f);
}

// A loop waiting at the silent volume is not decoded, yet stays in step:
// once raised it sounds as the same loop decoded whole, sample for sample.
TEST_F(AudioTest, AQuietLoopKeepsItsPlaceAndSoundsAgainInStep) {
    auto bytes = encode_tone({.seconds = 0.5, .channels = 2, .tags = {{"LOOPSTART", "6000"}}});
    std::vector<float> out[2];
    double position[2] = {};
    int i = 0;
    for (auto mode : {AudioStreamMode::Decoded, AudioStreamMode::Streamed}) {
        auto* p = add_player(AudioStream::load_ogg(bytes, "layer", mode));
        server_.clear_captured();
        p->set_volume_db(-40.0);
        p->play();
        run_seconds(1.3); // past the loop end twice
        p->set_volume_db(0.0);
        run_seconds(1.0);
        position[i] = p->get_playback_position();
        out[i++] = mix();
        p->queue_free();
    }
    EXPECT_NEAR(position[0], position[1], 1.5 / 48000); // a streamed voice holds one frame more
    // From 0.3 s after the rise: the quiet chunks written ahead have played.
    const size_t from = size_t(2 * 48000 * 1.6);
    ASSERT_LT(from, out[0].size());
    EXPECT_LT(largest_difference(out[0], out[1], from), 1e-4f);
    EXPECT_GT(rms(out[1], long(from / 2)), 0.3f);
}

TEST_F(AudioTest, WithoutAStreamOrOutsideATreeNothingPlays) {
    LogCapture log;
    auto* p = add_player(nullptr);
    p->play();
    EXPECT_FALSE(p->playing());
    AudioStreamPlayer loose;
    loose.set_stream(load_tone({.seconds = 0.2}));
    loose.play();
    EXPECT_FALSE(loose.playing());
    run_frames(3);
    EXPECT_EQ(peak(mix()), 0.0f);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AudioTest, AutoplayStartsOnEnteringAndLeavingStops) {
    auto p = std::make_unique<AudioStreamPlayer>("Bed");
    p->set_stream(load_tone({.seconds = 1.0, .tags = {{"LOOP", "1"}}}));
    p->set_autoplay(true);
    auto* bed = static_cast<AudioStreamPlayer*>(tree_.root()->add_child(std::move(p)));
    EXPECT_TRUE(bed->playing());
    run_frames(3);
    auto back = tree_.root()->remove_child(bed);
    EXPECT_FALSE(static_cast<AudioStreamPlayer*>(back.get())->playing());
    server_.clear_captured();
    run_frames(3);
    EXPECT_EQ(peak(mix(), 800), 0.0f); // the first block ramps down
}

} // namespace
} // namespace rw::test
