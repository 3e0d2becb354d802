// The whole journey from the main menu, in one run each: Start, the tutorial,
// the seven levels, the final sequence, the ending screen and back to the
// menu. Each level is played by its own replay, shifted to the step the level
// starts at, so every level must take exactly as many frames as on its own;
// the careful run earns the good ending, the careless one (the optional
// spots' interact presses left out) the bad one.

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "tests/game/replays/replay_run.h"
#include "tests/support/sim_summary.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rewild::test {
namespace {

constexpr float kTile = 16.0f;
using Ids = std::vector<std::string>;
using Arrival = std::pair<int, std::string>; // frames run, scene

constexpr const char* kMenu = "scenes/ui/main_menu";
constexpr const char* kTutorial = "scenes/maps/tutorial/TutorialLevel";
constexpr const char* kLevel1 = "scenes/maps/level_1/Level1";
constexpr const char* kLevel2 = "scenes/maps/level_2/Level2";
constexpr const char* kLevel3 = "scenes/maps/level_3/Level3";
constexpr const char* kLevel4 = "scenes/maps/level_4/Level4";
constexpr const char* kLevel5 = "scenes/maps/level_5/Level5";
constexpr const char* kLevel6 = "scenes/maps/level_6/Level6";
constexpr const char* kLevel7 = "scenes/maps/level_7/Level7";
constexpr const char* kEnding = "scenes/ui/ending_screen";

// After how many frames each scene takes over: the levels' own replays take
// 1383, 1814, 1480, 1582, 4911, 4118, 3951 and 3753 frames to their next
// scene, the same here; each scene takes its first step in the frame after it
// arrived.
const std::vector<Arrival> kArrivals = {
    {1, kMenu},       {118, kTutorial}, {1501, kLevel1},  {3315, kLevel2},
    {4795, kLevel3},  {6377, kLevel4},  {11288, kLevel5}, {15406, kLevel6},
    {19357, kLevel7}, {23110, kEnding}, {23308, kMenu},
};
constexpr int kFrames = 23352;
constexpr size_t kLevels = 8;
// Frames run when the robot stands on Level 2's pillar and on the crane's
// wall of Level 3 (788 and 935 frames into their own replays).
constexpr int kOnThePillar = 3315 + 788;
constexpr int kOnTheCranesWall = 4795 + 935;

struct JourneyRun {
    std::vector<Arrival> arrivals;
    std::map<int, rw::json::Json> at; // the summary after that many frames
    rw::json::Json last;
};

// Runs the main menu with `script`; records every change of scene and the
// summary after each frame count of `checkpoints`.
JourneyRun run_journey(const std::string& script, const std::set<int>& checkpoints) {
    rw::SimRunner runner;
    rw::SimRegistry& registry = runner.registry();
    register_journey_sims(registry);
    JourneyRun run;
    registry.add_frame_hook([&run, &registry, &checkpoints](rw::App& app) {
        const int frames = int(app.tree().process_frames());
        const rw::Node* scene = app.tree().current_scene();
        const std::string id = scene ? scene->scene_file_path() : "";
        if (run.arrivals.empty() || run.arrivals.back().second != id) {
            run.arrivals.emplace_back(frames, id);
        }
        if (checkpoints.contains(frames)) {
            rw::json::Json summary = rw::json::Json::object();
            for (const auto& provider : registry.summary_providers) {
                provider(app, summary);
            }
            run.at[frames] = std::move(summary);
        }
    });
    run.last = rw::test::run_sim_summary(
        runner, {"--frames", std::to_string(kFrames), "--scene", kMenu, "--input",
                 REWILD_SOURCE_DIR "/tests/game/replays/" + script});
    return run;
}

struct Journey {
    const char* script;
    // The ledger's cleaned ids as each level is left (the tutorial's first).
    std::vector<Ids> cleaned;
    double percent;
    bool good;
};

void PrintTo(const Journey& journey, std::ostream* out) {
    *out << journey.script;
}

class JourneyReplay : public ::testing::TestWithParam<Journey> {};

TEST_P(JourneyReplay, FromTheMenuThroughEveryLevelToItsEndingAndBack) {
    const Journey& journey = GetParam();
    std::set<int> checkpoints = {5, 60, kOnThePillar, kOnTheCranesWall};
    for (const Arrival& arrival : kArrivals) {
        checkpoints.insert(arrival.first);
        checkpoints.insert(arrival.first + 40);
        checkpoints.insert(arrival.first - 1);
    }
    JourneyRun run = run_journey(journey.script, checkpoints);
    ASSERT_EQ(run.arrivals, kArrivals);

    // The menu, then Start: the loading screen over it.
    EXPECT_EQ(run.at[5]["menu"]["focused"], "StartButton");
    EXPECT_EQ(run.at[60]["scene"], kMenu);
    EXPECT_TRUE(run.at[60]["loading"]["shown"].get<bool>());

    // Each level arrives under the fading loading screen, then plays alone;
    // the ledger grows level by level.
    Ids cleaned;
    for (size_t i = 1; i <= kLevels; ++i) {
        const auto& [frames, scene] = kArrivals[i];
        rw::json::Json& arrived = run.at[frames];
        EXPECT_TRUE(arrived["loading"]["shown"].get<bool>()) << scene;
        EXPECT_TRUE(arrived["menu"].is_null()) << scene;
        EXPECT_EQ(arrived["eco"]["cleaned"].get<Ids>(), cleaned) << scene;
        rw::json::Json& playing = run.at[frames + 40];
        EXPECT_FALSE(playing["loading"]["shown"].get<bool>()) << scene;
        EXPECT_EQ(playing["level"]["id"], scene);
        cleaned.insert(cleaned.end(), journey.cleaned[i - 1].begin(), journey.cleaned[i - 1].end());
        // Its last frame: in the exit, the loading screen up, never reloaded.
        rw::json::Json& leaving = run.at[kArrivals[i + 1].first - 1];
        EXPECT_EQ(leaving["scene"], scene);
        EXPECT_TRUE(leaving["loading"]["shown"].get<bool>()) << scene;
        EXPECT_EQ(leaving["level"]["reloads"], 0) << scene;
        EXPECT_EQ(leaving["eco"]["cleaned"].get<Ids>(), cleaned) << scene;
    }

    // Where the levels' own replays stand at the same steps.
    rw::json::Json& pillar = run.at[kOnThePillar];
    EXPECT_TRUE(pillar["level"]["is_future"].get<bool>());
    EXPECT_NEAR(pillar["player"]["y"].get<float>(), 3 * kTile - 12.0f, 1.0f);
    EXPECT_TRUE(pillar["player"]["on_floor"].get<bool>());
    rw::json::Json& wall = run.at[kOnTheCranesWall];
    EXPECT_FALSE(wall["level"]["is_future"].get<bool>());
    EXPECT_NEAR(wall["player"]["y"].get<float>(), 20 * kTile - 12.0f, 1.0f);

    // The ending the ledger earned, read once as the screen came up.
    rw::json::Json& ending = run.at[kArrivals[kLevels + 1].first + 40];
    EXPECT_EQ(ending["scene"], kEnding);
    EXPECT_EQ(ending["ending"]["good"].get<bool>(), journey.good);
    EXPECT_DOUBLE_EQ(ending["ending"]["restoration"].get<double>(), journey.percent);
    EXPECT_DOUBLE_EQ(ending["eco"]["restoration_percent"].get<double>(), journey.percent);
    EXPECT_TRUE(ending["level"].is_null());

    // Accept: back in the main menu, the focus on Start again.
    EXPECT_EQ(run.last["scene"], kMenu);
    EXPECT_FALSE(run.last["loading"]["shown"].get<bool>());
    EXPECT_TRUE(run.last["ending"].is_null());
    EXPECT_EQ(run.last["menu"]["focused"], "StartButton");
    EXPECT_FALSE(run.last["menu"]["settings_open"].get<bool>());
}

INSTANTIATE_TEST_SUITE_P(
    Journeys, JourneyReplay,
    ::testing::Values(
        // All but Level 1's top ledge and Level 2's seep: 66.5 of 70.
        Journey{"journey_good.input",
                {{"oil_spill_01", "toxic_pool_01"},
                 {"river_02", "river_01", "oil_barrels_01", "oil_slick_01", "oil_drums_02"},
                 {"toxic_reedbed_01", "toxic_barrels_01", "toxic_drain_01"},
                 {"landfill_heap_02", "machine_vent_01", "machine_pump_01", "machine_crane_01",
                  "landfill_slope_01"},
                 {"scrap_pocket_01", "scrap_pylon_01", "scrap_hollow_01"},
                 {"platform_roots_01", "scrap_alcove_01", "platform_rig_01", "platform_nest_01"},
                 {"river_moon_01", "river_lantern_01", "river_shelf_01", "river_cairn_01"},
                 {"machine_beacon_01", "landfill_ridge_01", "landfill_burrow_01", "oil_isle_01",
                  "machine_core_01"}},
                66.5 / 70.0 * 100.0,
                true},
        // The route and the touch spots on the way: 36 of 70.
        Journey{"journey_bad.input",
                {{"oil_spill_01", "toxic_pool_01"},
                 {"river_01", "oil_barrels_01", "oil_slick_01"},
                 {"toxic_drain_01"},
                 {"landfill_heap_02", "machine_pump_01", "landfill_slope_01"},
                 {"scrap_pylon_01", "scrap_hollow_01"},
                 {"platform_roots_01", "scrap_alcove_01", "platform_rig_01"},
                 {"river_lantern_01", "river_shelf_01"},
                 {"landfill_ridge_01", "landfill_burrow_01", "machine_core_01"}},
                36.0 / 70.0 * 100.0,
                false}),
    [](const ::testing::TestParamInfo<Journey>& param) {
        return param.param.good ? std::string("Good") : std::string("Bad");
    });

} // namespace
} // namespace rewild::test
