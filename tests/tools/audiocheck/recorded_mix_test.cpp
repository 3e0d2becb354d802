// The game's own mix, recorded as a player hears it (the same runs as
// tools/audiocheck/recordings.sh): every level's replay, the main menu left
// alone and the bad ending (the ending screen with no spot ever met) each sit
// in one 2 LU band of loudness, under the true-peak ceiling, with the
// spectrum docs/audio.md gives.

#include "engine/app/sim_runner.h"
#include "game/datas/SceneChanger/scene_sim.h"
#include "game/datas/audio/audio_sim.h"
#include "game/scenes/maps/level_sim.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/sim_summary.h"
#include "tools/audiocheck/loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using rw::audiocheck::Measure;

struct Recording {
    const char* name;
    const char* scene;
    const char* replay; // under tests/game/replays/, or none
    int frames;
};

void PrintTo(const Recording& r, std::ostream* os) {
    *os << r.name;
}

const Recording kRecordings[] = {
    {"tutorial", "scenes/maps/tutorial/TutorialLevel", "tutorial_route", 1383},
    {"level 1", "scenes/maps/level_1/Level1", "level_1_route", 1814},
    {"level 2", "scenes/maps/level_2/Level2", "level_2_exit", 1480},
    {"level 3", "scenes/maps/level_3/Level3", "level_3_ending", 1666},
    {"main menu", "scenes/ui/main_menu", nullptr, 3600},
    {"bad ending", "scenes/ui/ending_screen", nullptr, 3000},
};

Measure record(const Recording& r, const rw::testing::TempFolder& out) {
    rw::SimRunner runner;
    rewild::register_level_sim(runner.registry());
    rewild::register_audio_sim(runner.registry());
    rewild::register_scene_sim(runner.registry());
    const std::string wav = (out / "mix.wav").string();
    std::vector<std::string> args{
        "--frames", std::to_string(r.frames), "--scene", r.scene, "--audio-out", wav};
    if (r.replay) {
        args.push_back("--input");
        args.push_back(std::string(REWILD_SOURCE_DIR) + "/tests/game/replays/" + r.replay +
                       ".input");
    }
    rw::test::run_sim_summary(runner, args);
    rw::audiocheck::Audio audio;
    std::string error;
    EXPECT_TRUE(rw::audiocheck::read_wav(wav, audio, &error)) << error;
    return rw::audiocheck::measure(audio);
}

class RecordedMix : public testing::TestWithParam<Recording> {};

// Each recording inside one 2 LU band, so none jumps out of the others.
TEST_P(RecordedMix, SitsAtTheGamesLoudnessWithTheMixsSpectrum) {
    rw::testing::TempFolder out;
    const Measure m = record(GetParam(), out);
    // The band the fixed music path (−14 dB on the −7 dB bus) lets the
    // loudest honest music file reach; see docs/audio.md.
    EXPECT_GE(m.integrated_lufs, -27.2);
    EXPECT_LE(m.integrated_lufs, -25.2);
    EXPECT_LE(m.true_peak_dbtp, -1.0);
    EXPECT_GE(m.high_share, 0.05);
    EXPECT_LE(m.high_share, 0.10);
    EXPECT_GE(m.bass_share, 0.15);
    EXPECT_LE(m.bass_share, 0.35);
}

INSTANTIATE_TEST_SUITE_P(Recordings, RecordedMix, testing::ValuesIn(kRecordings),
                         [](const testing::TestParamInfo<Recording>& param) {
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
