/*
 * Checks the looping layers under the game's sound and the cues tied to them: the crossfade
 * between past and future, the low charge layer with its ducking and ticks, and the loading cues.
 * SetUp starts the service, so each test finds the layers already playing. Volumes are moved by
 * fades that advance with the tree's frames, sixty to the second, so a test makes a call, runs a
 * counted number of frames and compares decibels. Bus volumes, by contrast, change within the call
 * itself. Cues are read from plays_, which the fixture fills from event_resolved.
 */
#include "tests/game/datas/audio/audio_service_fixture.h"

#include <algorithm>
#include <cmath>

namespace rewild::test {
namespace {

// Gives every layer a loop and the ticks and loading cues a file to play, so that a play reported
// as not played means a fault in the service and not a missing sound. The cues last only 0.05 s,
// so repeated ones rarely overlap.
class Layers : public AudioServiceTest {
protected:
    void SetUp() override {
        write_layers();
        write_ogg("audio/warning_1.ogg", 0.05);
        write_ogg("audio/scroll_1.ogg", 0.05);
        write_ogg("audio/open_1.ogg", 0.05);
        write_ogg("audio/maximize_1.ogg", 0.05);
        start();
    }
    // Past ambience, future ambience, past music, future music.
    std::vector<double> era_volumes() {
        return {audio_->ambient_a()->volume_db(), audio_->ambient_b()->volume_db(),
                audio_->music_a()->volume_db(), audio_->music_b()->volume_db()};
    }
    // Counts from the last time plays_ was cleared, so compare two readings rather than trusting
    // one as a total.
    int ticks() {
        return int(std::count_if(plays_.begin(), plays_.end(),
                                 [](auto& p) { return p.event == "low_hp_tick"; }));
    }
};

using Volumes = std::vector<double>;
// In the order of era_volumes(). A layer that is faded out rests at -40 dB and keeps playing, so
// both eras stay running and only their levels differ.
const Volumes kPast{-16, -40, -14, -40};
constexpr double kEps = 1e-9;

void expect_volumes(const Volumes& got, const Volumes& want, double tolerance = kEps) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], tolerance) << "layer " << i;
    }
}

// The past layers start 1 dB under their full level, at -17 and -15, so the first call for the
// past has a fade to make even though no era changes.
TEST_F(Layers, StartQuietlyThenTheFirstPastCallFadesThemUp) {
    for (auto* layer : {audio_->ambient_a(), audio_->ambient_b(), audio_->music_a(),
                        audio_->music_b(), audio_->low_hp_layer(), audio_->loading_layer()}) {
        EXPECT_TRUE(layer->stream() && layer->playing()) << layer->name();
    }
    expect_volumes(era_volumes(), {-17, -40, -15, -40});
    EXPECT_EQ(audio_->low_hp_layer()->volume_db(), -40.0);
    EXPECT_EQ(audio_->loading_layer()->volume_db(), -40.0);
    EXPECT_EQ(audio_->ambient_a()->bus(), "Ambient");
    EXPECT_EQ(audio_->music_b()->bus(), "Music");
    EXPECT_EQ(audio_->low_hp_layer()->bus(), "Glitch");
    EXPECT_EQ(audio_->loading_layer()->bus(), "UI");

    audio_->set_time_era(false);
    // The default fade takes 0.9 s, or 54 frames. Halfway through, each past layer has gained half
    // of its 1 dB, while the future layers stay at -40.
    h_.frames(27); // 0.45 s
    expect_volumes(era_volumes(), {-16.5, -40, -14.5, -40}, 1e-6);
    h_.frames(27);
    expect_volumes(era_volumes(), kPast);
    EXPECT_FALSE(audio_->is_future());
}

// Fades are linear in decibels and start from the current level. With 0.25 s making 15 frames, the
// past ambience after 14 of them is at -17 - 23 * 14/15, about -38.5 dB, and the last frame lands
// on the target.
TEST_F(Layers, EraChangeMovesOnlyTheFourEraLayers) {
    audio_->set_time_era(true, 0.25);
    h_.frames(14); // of 15
    const double t = 14 / 15.0;
    expect_volumes(era_volumes(), {-17 - 23 * t, -40 + 24 * t, -15 - 25 * t, -40 + 26 * t}, 1e-6);
    h_.frames(1);
    expect_volumes(era_volumes(), {-40, -16, -40, -14});
    EXPECT_TRUE(audio_->is_future());
    EXPECT_EQ(audio_->low_hp_layer()->volume_db(), -40.0);
    EXPECT_EQ(audio_->loading_layer()->volume_db(), -40.0);
    EXPECT_TRUE(audio_->music_a()->playing()) << "a silenced layer plays on";
}

TEST_F(Layers, ZeroCrossfadeLastsAFewFramesAndOutlivesTheScene) {
    // A zero duration is raised to 0.05 s instead of jumping. After two of its three frames the
    // future ambience has covered two thirds of 24 dB and stands near -24.
    audio_->set_time_era(true, 0.0);
    // Replacing the scene in mid-fade shows that the fade does not belong to the scene and is not
    // cut off with it.
    h_.tree().change_scene_to_node(std::make_unique<rw::Node>("Other"));
    h_.frames(2);
    EXPECT_GT(audio_->ambient_b()->volume_db(), -40.0);
    EXPECT_LT(audio_->ambient_b()->volume_db(), -16.0) << "0.05 s is three frames";
    h_.frames(1);
    expect_volumes(era_volumes(), {-40, -16, -40, -14});
    EXPECT_EQ(h_.scene()->name(), "Other");
}

// A fade never stops another: the newer one rules while both run, then the
// older, longer one goes on to its own end.
TEST_F(Layers, LaterFadeWinsWhileBothRun) {
    audio_->set_time_era(true, 2.0);
    h_.frames(31);
    // The short fade takes 12 frames and so ends at frame 43 of the long one, which has kept
    // counting underneath and takes over again at frame 44.
    audio_->set_time_era(false, 0.2);
    h_.frames(12);
    expect_volumes(era_volumes(), kPast);
    h_.frames(1); // back on the long fade's line, 44 of its 120 frames
    const double t = 44 / 120.0;
    expect_volumes(era_volumes(), {-17 - 23 * t, -40 + 24 * t, -15 - 25 * t, -40 + 26 * t}, 1e-6);
    h_.frames(120 - 44);
    expect_volumes(era_volumes(), {-40, -16, -40, -14});
    // The flag follows the latest call, not the levels: it says past here while the long fade has
    // left the future layers up.
    EXPECT_FALSE(audio_->is_future());
}

TEST_F(Layers, LowChargeLayerAndDuckingFollowTheIntensity) {
    // The layer's level is -28 + 14 * intensity with the intensity limited to 1, so 7.0 gives the
    // same -14 as 1.0. Ducking is a switch and not a slope: it needs more than 0.35, hence the
    // pair 0.35 and 0.36 on either side of the threshold.
    const struct {
        double intensity;
        double layer_db;
        double music_db, ambient_db;
    } cases[] = {
        {0.0, -28, -7, -10},
        {0.35, -28 + 14 * 0.35, -7, -10},
        {0.36, -28 + 14 * 0.36, -12, -14},
        {1.0, -14, -12, -14},
        {7.0, -14, -12, -14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intensity);
        audio_->set_low_hp_state(true, c.intensity);
        // Read before any frame has run: the buses are set inside the call, while the layer needs
        // the frames below to reach its level.
        EXPECT_EQ(bus_db("Music"), c.music_db) << "at once";
        EXPECT_EQ(bus_db("Ambient"), c.ambient_db);
        h_.frames(12);
        EXPECT_NEAR(audio_->low_hp_layer()->volume_db(), c.layer_db, 1e-9);
        EXPECT_LE(audio_->low_hp_intensity(), 1.0);
    }
    // Off: the layer fades down; buses come back whatever was written since.
    server().set_bus_volume_db(bus("Ambient"), -3.0);
    // Switching off wins over the intensity. The 0.8 is still stored, but although it lies above
    // the ducking threshold both buses return to their normal volumes.
    audio_->set_low_hp_state(false, 0.8);
    EXPECT_EQ(bus_db("Music"), -7.0);
    EXPECT_EQ(bus_db("Ambient"), -10.0);
    EXPECT_EQ(audio_->low_hp_intensity(), 0.8);
    h_.frames(12);
    EXPECT_NEAR(audio_->low_hp_layer()->volume_db(), -40.0, 1e-9);

    // Already there: no new fade, but the buses are written again.
    const size_t tweens = h_.tree().tween_count();
    server().set_bus_volume_db(bus("Music"), 0.0);
    server().set_bus_mute(bus("Music"), true);
    audio_->set_low_hp_state(false, 0.0);
    EXPECT_EQ(h_.tree().tween_count(), tweens);
    EXPECT_EQ(bus_db("Music"), -7.0);
    EXPECT_TRUE(server().is_bus_mute(bus("Music"))) << "mute flags are not touched";
}

TEST_F(Layers, ReportsEveryStepHoldTheTickNearAFifthOfASecond) {
    std::vector<uint64_t> tick_frames;
    audio_->event_resolved.connect_fn(nullptr, [&](AudioEventPlay p) {
        if (p.event == "low_hp_tick") {
            tick_frames.push_back(h_.tree().process_frames());
        }
    });
    for (int frame = 0; frame < 120; ++frame) {
        audio_->set_low_hp_state(true, 0.0); // as the robot does in each physics step
        // A report may only shorten the wait, capping it at 0.2 s. If each one restarted the wait
        // instead, reports on every step would keep it from ever running out and no tick would
        // sound.
        EXPECT_LE(audio_->low_hp_tick_timer(), 0.2);
        h_.frames(1);
    }
    ASSERT_GE(tick_frames.size(), 2u);
    EXPECT_EQ(tick_frames[0], 0u) << "the first tick at the first frame";
    for (size_t i = 1; i < tick_frames.size(); ++i) {
        const auto gap = tick_frames[i] - tick_frames[i - 1];
        // 0.2 s is 12 frames; rounding in the countdown can push the tick to the next one.
        EXPECT_TRUE(gap == 12 || gap == 13) << gap;
    }
    for (const auto& p : plays_) {
        EXPECT_EQ(p.bus, "Glitch");
        EXPECT_EQ(p.volume_db, 0.0);
        EXPECT_TRUE(p.played);
    }

    // Reports stop: the interval of the last intensity takes over (1.2 s at 0).
    tick_frames.clear();
    h_.seconds(3.0);
    ASSERT_GE(tick_frames.size(), 2u);
    // 1.2 s at sixty frames a second, now that no report cuts the wait short.
    EXPECT_EQ(tick_frames[1] - tick_frames[0], 72u);
    audio_->set_low_hp_state(false, 0.0);
    const int before = ticks();
    h_.seconds(2.0);
    EXPECT_EQ(ticks(), before);
    EXPECT_EQ(audio_->low_hp_tick_timer(), 0.0);
}

// The step is the whole part of progress * 8, and a tick sounds when it differs from the last one.
// Going from 0 to 1 passes steps 0 to 8, which is nine ticks, and with the start and complete cues
// that makes 11 plays.
TEST_F(Layers, LoadingCuesTickOnEachChangeOfEighth) {
    audio_->on_loading_start();
    for (int i = 0; i <= 100; ++i) {
        audio_->set_loading_progress(i / 100.0);
    }
    audio_->on_loading_end();
    ASSERT_EQ(plays_.size(), 11u);
    EXPECT_EQ(plays_.front().event, "loading_start");
    EXPECT_EQ(plays_.front().volume_db, -7.0);
    EXPECT_EQ(plays_.back().event, "loading_complete");
    EXPECT_EQ(plays_.back().volume_db, -6.0);
    for (size_t i = 1; i < 10; ++i) {
        EXPECT_EQ(plays_[i].event, "loading_tick");
        EXPECT_EQ(plays_[i].volume_db, -8.0);
        EXPECT_GE(*plays_[i].pitch, 0.96);
        EXPECT_LE(*plays_[i].pitch, 1.02);
    }
    for (const auto& p : plays_) {
        EXPECT_EQ(p.bus, "UI");
        EXPECT_TRUE(p.played);
    }
    EXPECT_EQ(audio_->loading_last_step(), 8);

    // A jump ticks once, a step back down ticks too, out-of-range clamps.
    plays_.clear();
    audio_->on_loading_start();
    // Starting resets the step to -1, a value no progress can give, so that the first report ticks
    // even at zero.
    EXPECT_EQ(audio_->loading_last_step(), -1);
    // 0.9 gives 7.2 and so step 7; 0.3 gives 2.4 and so step 2. Progress that is not a number
    // counts as zero.
    const std::pair<double, int64_t> steps[] = {{-0.5, 0}, {0.0, 0}, {0.9, 7},         {0.3, 2},
                                                {1.5, 8},  {1.0, 8}, {std::nan(""), 0}};
    for (const auto& [progress, step] : steps) {
        audio_->set_loading_progress(progress);
        EXPECT_EQ(audio_->loading_last_step(), step) << progress;
    }
    // The start cue plus five changes, to 0, 7, 2, 8 and 0; the repeated 0 and 8 are silent.
    EXPECT_EQ(plays_.size(), 1u + 5u);
}

} // namespace
} // namespace rewild::test
