// Buses: volumes, mute, sends, the bus list, and effect chains.
#include "tests/engine/audio/ogg_fixture.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace rw::test {
namespace {

// Skips the first frames, where the codec's onset is still settling.
constexpr long kSettled = 4800;

TEST_F(AudioTest, VolumesScaleAmplitude) {
    auto tone = load_tone({.seconds = 1.0, .amplitude = 0.5});
    struct Case {
        double voice_db, bus_db, master_db, ratio;
    };
    const Case cases[] = {
        {0, 0, 0, 1.0},       {-6.0206, 0, 0, 0.5},        {0, -6.0206, 0, 0.5},
        {0, 0, -6.0206, 0.5}, {-6.0206, -6.0206, 0, 0.25}, {-INFINITY, 0, 0, 0.0},
    };
    int sfx = add_bus("SFX");
    auto* p = add_player(tone, "SFX");
    float reference = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voice_db << " " << c.bus_db << " " << c.master_db);
        p->set_volume_db(c.voice_db);
        server_.set_bus_volume_db(sfx, c.bus_db);
        server_.set_bus_volume_db(0, c.master_db);
        server_.clear_captured();
        p->play();
        run_seconds(0.5);
        float level = rms(mix(), kSettled);
        if (reference == 0.0f) {
            reference = level;
            EXPECT_NEAR(reference, 0.5 / std::sqrt(2.0), 0.02);
        }
        EXPECT_NEAR(level / reference, c.ratio, 0.01);
    }
    server_.set_bus_volume_db(sfx, -INFINITY);
    EXPECT_EQ(server_.get_bus_volume_db(sfx), -INFINITY);
}

TEST_F(AudioTest, MuteSilencesABusAndWhatSendsToIt) {
    auto tone = load_tone({.seconds = 2.0, .tags = {{"LOOP", "1"}}});
    int music = add_bus("Music");
    int layer = add_bus("Layer", "Music");
    add_player(tone, "Layer")->play();
    struct Step {
        bool mute_music, mute_layer;
        bool heard;
    };
    for (Step s : {Step{false, false, true}, Step{true, false, false}, Step{false, true, false},
                   Step{false, false, true}}) {
        server_.set_bus_mute(music, s.mute_music);
        server_.set_bus_mute(layer, s.mute_layer);
        run_frames(1); // the block after the change ramps
        server_.clear_captured();
        run_frames(6);
        EXPECT_EQ(peak(mix()) > 0.1f, s.heard) << s.mute_music << s.mute_layer;
    }
    EXPECT_FALSE(server_.is_bus_mute(music));
}

TEST_F(AudioTest, SendsSumIntoTheirTarget) {
    auto tone = load_tone({.seconds = 1.0, .amplitude = 0.2});
    add_bus("Music");
    add_bus("A", "Music");
    add_bus("B", "Music");
    auto* a = add_player(tone, "A");
    auto* b = add_player(tone, "B");
    a->play();
    run_seconds(0.5);
    float one = rms(mix(), kSettled);
    server_.clear_captured();
    a->play();
    b->play(); // same stream, same start: in phase
    run_seconds(0.5);
    EXPECT_NEAR(rms(mix(), kSettled) / one, 2.0, 0.02);
}

TEST_F(AudioTest, ChangesRampOverABlockInsteadOfClicking) {
    auto tone = load_tone({.seconds = 2.0, .frequency = 100.0, .amplitude = 0.5});
    auto* p = add_player(tone);
    p->play();
    run_frames(10);
    auto max_step = [&] {
        float m = 0.0f;
        for (size_t i = 2; i < mix().size(); i += 2) {
            m = std::max(m, std::fabs(mix()[i] - mix()[i - 2]));
        }
        return m;
    };
    const float smooth = max_step(); // a 100 Hz sine moves ~0.0065 per frame
    p->set_volume_db(-80.0);
    server_.set_bus_mute(0, true);
    run_frames(2);
    p->set_volume_db(0.0);
    server_.set_bus_mute(0, false);
    run_frames(2);
    EXPECT_LT(max_step(), smooth * 2.0f);
}

TEST(AudioBuses, ListNamesAndSends) {
    AudioServer s;
    EXPECT_EQ(s.get_bus_count(), 1);
    EXPECT_EQ(s.get_bus_name(0), "Master");
    EXPECT_EQ(s.get_bus_index("Master"), 0);
    EXPECT_EQ(s.get_bus_index("Music"), -1);

    EXPECT_EQ(s.add_bus(), 1);
    s.set_bus_name(1, "Music");
    EXPECT_EQ(s.add_bus(0), 1); // never before Master
    s.set_bus_name(1, "SFX");
    EXPECT_EQ(s.get_bus_index("Music"), 2);
    EXPECT_EQ(s.get_bus_send(2), "Master");

    {
        LogCapture log;
        s.set_bus_name(1, "Music"); // taken
        EXPECT_EQ(log.count(LogLevel::Warning), 1u);
        EXPECT_EQ(s.get_bus_name(1), "SFX");
        s.set_bus_volume_db(9, -3.0);
        EXPECT_EQ(log.count(LogLevel::Warning), 2u);
    }
    s.set_bus_send(1, "Music");
    s.set_bus_name(2, "Tunes"); // sends follow a rename
    EXPECT_EQ(s.get_bus_send(1), "Tunes");
}

// A bus may name any send; one that is no bus or closes a loop goes to Master,
// so sound on it is still heard exactly once.
TEST_F(AudioTest, UnknownBusesAndSendLoopsPlayOnMaster) {
    auto tone = load_tone({.seconds = 1.0, .amplitude = 0.2});
    add_bus("A", "B");
    add_bus("B", "A");
    add_bus("C", "Nowhere");
    add_player(tone, "Master")->play();
    run_seconds(0.3);
    const float reference = rms(mix(), kSettled);
    for (const char* bus : {"A", "B", "C", "Nowhere", ""}) {
        SCOPED_TRACE(bus);
        tree_.root()->child(0)->queue_free();
        add_player(tone, bus)->play();
        server_.clear_captured();
        run_seconds(0.3);
        EXPECT_NEAR(rms(mix(), kSettled) / reference, 1.0, 0.02);
    }
}

// Four loud tones in phase sum to 3.6; the limiter holds them under -1 dB.
TEST_F(AudioTest, LimiterKeepsPeaksUnderItsCeiling) {
    auto loud = load_tone({.seconds = 1.0, .amplitude = 0.9});
    auto limiter = std::make_shared<AudioEffectLimiter>();
    limiter->set_ceiling_db(-1.0);
    server_.add_bus_effect(0, limiter);
    const float ceiling = 0.8913f;
    for (float threshold : {-6.0f, -1.0f}) { // soft knee, then a hard limiter
        limiter->set_threshold_db(threshold);
        server_.clear_captured();
        std::vector<AudioStreamPlayer*> players;
        for (int i = 0; i < 4; ++i) {
            players.push_back(add_player(loud));
            players.back()->play();
        }
        run_seconds(1.2);
        EXPECT_LE(peak(mix()), ceiling * 1.0001f);
        EXPECT_GT(peak(mix()), ceiling * 0.8f);
        for (auto* p : players) {
            p->queue_free();
        }
    }
    // Below the threshold the signal passes untouched.
    auto quiet = load_tone({.seconds = 0.5, .amplitude = 0.3});
    limiter->set_threshold_db(-6.0);
    run_seconds(0.5); // let the envelope recover
    server_.clear_captured();
    add_player(quiet)->play();
    run_seconds(0.4);
    EXPECT_NEAR(peak(mix(), kSettled), 0.3, 0.02);
}

TEST_F(AudioTest, CompressorReducesLevelAboveThresholdByItsRatio) {
    int glitch = add_bus("Glitch");
    auto comp = std::make_shared<AudioEffectCompressor>();
    comp->set_threshold_db(-16.0);
    comp->set_ratio(4.0);
    comp->set_attack_us(15.0);
    comp->set_release_ms(180.0);
    server_.add_bus_effect(glitch, comp);
    struct Case {
        double in_db, out_db;
    };
    // 12 dB over the threshold comes out 3 dB over; under it nothing changes.
    for (Case c : {Case{-4.0, -13.0}, Case{-8.0, -14.0}, Case{-22.0, -22.0}}) {
        SCOPED_TRACE(c.in_db);
        auto tone = load_tone({.seconds = 1.0, .amplitude = std::pow(10.0, c.in_db / 20.0)});
        auto* p = add_player(tone, "Glitch");
        server_.clear_captured();
        p->play();
        run_seconds(1.0);
        EXPECT_NEAR(db_of(peak(mix(), 24000, 40000)), c.out_db, 0.7);
        p->queue_free();
        run_seconds(0.5);
    }
}

// A compressor with +12 dB make-up put at the head of a chain that holds a
// -12 dB hard limiter runs first, so the limiter still has the last word.
TEST_F(AudioTest, EffectInsertedAtTheHeadRunsFirst) {
    auto limiter = std::make_shared<AudioEffectLimiter>();
    limiter->set_ceiling_db(-12.0);
    limiter->set_threshold_db(-12.0);
    auto boost = std::make_shared<AudioEffectCompressor>();
    boost->set_threshold_db(0.0);
    boost->set_gain_db(12.0);
    server_.add_bus_effect(0, limiter);
    server_.add_bus_effect(0, boost, 0);
    ASSERT_EQ(server_.get_bus_effect_count(0), 2);
    EXPECT_EQ(server_.get_bus_effect(0, 0)->kind(), AudioEffectKind::Compressor);
    EXPECT_EQ(server_.get_bus_effect(0, 1)->kind(), AudioEffectKind::Limiter);
    EXPECT_NE(std::dynamic_pointer_cast<AudioEffectLimiter>(server_.get_bus_effect(0, 1)), nullptr);
    EXPECT_EQ(server_.get_bus_effect(0, 2), nullptr);

    add_player(load_tone({.seconds = 0.5, .amplitude = 0.2}))->play();
    run_seconds(0.4);
    EXPECT_LE(peak(mix()), 0.2512f);
    EXPECT_GT(peak(mix()), 0.2f);

    // Reversed (limiter first), the boost would take the peak to ~0.8.
    server_.remove_bus_effect(0, 0);
    server_.add_bus_effect(0, boost);
    server_.clear_captured();
    add_player(load_tone({.seconds = 0.5, .amplitude = 0.2}))->play();
    run_seconds(0.4);
    EXPECT_GT(peak(mix(), kSettled), 0.6f);
}

} // namespace
} // namespace rw::test
