// The journey's later levels, each played from its start to its exit by its
// own replay, and the same runs with the spot that opens the way taken out,
// which then stay shut.
//
// The fen: eight runs over the future's bridges, each ended on an island of the
// past to recharge; the hidden ledge under the second island; the pylon that
// clears the junk off the third bridge.
//
// The tower: each era has its own ledges, so the climb switches era at every
// rest, ten flights up; the alcove in the wall; the rig that lays the future's
// plank below the fourth rest.
//
// The moonlit swamp: each ledge stands in one era only, so every hop switches
// era in mid-jump; the lantern lays the future's plank for one of the hops.
//
// The last level: a crate's wall, a hedge crossed in the future, a hidden dip,
// bridges with an island to recharge on, mid-air switches onto the ridge's
// plank, the core that clears the last junk wall, a second crate's cliff, the
// last bridge and the final sequence.

#include "tests/game/replays/replay_run.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace rewild::test {
namespace {

constexpr float kTile = 16.0f;
using Ids = std::vector<std::string>;

// A level's replay: the frame its exit is reached on (the loading screen up),
// the scene that follows, and what it has cleaned by then, in order.
struct LevelRun {
    const char* scene;
    const char* script;
    int at_exit;
    int next_arrives;
    const char* next;
    Ids cleaned;
};

void PrintTo(const LevelRun& run, std::ostream* out) {
    *out << run.script;
}

class LaterLevelReplay : public ::testing::TestWithParam<LevelRun> {};

TEST_P(LaterLevelReplay, ReachesItsExitWithEverySpotCleanedAndLeadsOn) {
    const LevelRun& level = GetParam();
    rw::json::Json exit = run_level(level.scene, level.script, level.at_exit);
    EXPECT_EQ(exit["scene"], level.scene);
    EXPECT_TRUE(exit["loading"]["shown"].get<bool>());
    EXPECT_EQ(exit["level"]["reloads"], 0);
    EXPECT_FALSE(exit["player"]["is_dying"].get<bool>());
    EXPECT_EQ(exit["eco"]["cleaned"].get<Ids>(), level.cleaned);
    EXPECT_EQ(exit["eco"]["spots"].get<Ids>().size(), level.cleaned.size());
    EXPECT_DOUBLE_EQ(exit["eco"]["restoration_percent"].get<double>(), 100.0);

    rw::json::Json next = run_level(level.scene, level.script, level.next_arrives);
    EXPECT_EQ(next["scene"], level.next);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LaterLevelReplay,
    ::testing::Values(
        LevelRun{"scenes/maps/level_4/Level4",
                 "level_4_pockets.input",
                 4810,
                 4920,
                 "scenes/maps/level_5/Level5",
                 {"scrap_pocket_01", "scrap_pylon_01", "scrap_hollow_01"}},
        LevelRun{"scenes/maps/level_5/Level5",
                 "level_5_tower.input",
                 4020,
                 4130,
                 "scenes/maps/level_6/Level6",
                 {"platform_roots_01", "scrap_alcove_01", "platform_rig_01", "platform_nest_01"}},
        LevelRun{"scenes/maps/level_6/Level6",
                 "level_6_air.input",
                 3850,
                 3960,
                 "scenes/maps/level_7/Level7",
                 {"river_moon_01", "river_lantern_01", "river_shelf_01", "river_cairn_01"}},
        // The last exit plays the final sequence (the loading screen comes up
        // after its fade) into the ending.
        LevelRun{"scenes/maps/level_7/Level7",
                 "level_7_everything.input",
                 3650,
                 3760,
                 "scenes/ui/ending_screen",
                 {"machine_beacon_01", "landfill_ridge_01", "landfill_burrow_01", "oil_isle_01",
                  "machine_core_01"}}),
    [](const ::testing::TestParamInfo<LevelRun>& param) {
        std::string name = param.param.script;
        return name.substr(0, name.find('.'));
    });

TEST(LaterLevelReplay, AFenRunThatSkipsTheFirstIslandEndsInTheGorge) {
    // Straight on over the second bridge without the recharge: the charge runs
    // out above the gorge, the robot falls back into the past and off the map,
    // and the level starts again.
    rw::json::Json run = run_level("scenes/maps/level_4/Level4", "level_4_no_recharge.input", 800);
    EXPECT_EQ(run["level"]["reloads"], 1);
    EXPECT_FALSE(run["player"]["is_dying"].get<bool>());
    EXPECT_LT(run["player"]["x"].get<float>(), 23 * kTile);
}

TEST(LaterLevelReplay, ADirtyPylonLeavesTheJunkWallOnTheThirdBridge) {
    rw::json::Json blocked = run_level("scenes/maps/level_4/Level4", "level_4_pockets.input", 1560,
                                       "World/Eco/PylonSpot");
    EXPECT_TRUE(blocked["level"]["is_future"].get<bool>());
    EXPECT_GT(blocked["player"]["x"].get<float>(), 190 * kTile);
    EXPECT_LT(blocked["player"]["x"].get<float>(), 200 * kTile - 18.0f);
}

TEST(LaterLevelReplay, ADirtyRigLaysNoPlankAndTheClimbFallsBack) {
    // With the plank (row 128) the robot stands on the rest above it (row 124)
    // by then; without it, the jump onto the plank falls back down the tower.
    auto feet_row = [](const rw::json::Json& s) {
        return (s["player"]["y"].get<float>() + 12.0f) / kTile;
    };
    const char* tower = "scenes/maps/level_5/Level5";
    EXPECT_NEAR(feet_row(run_level(tower, "level_5_tower.input", 1480)), 124.0f, 0.1f);
    rw::json::Json fallen = run_level(tower, "level_5_tower.input", 1480, "World/Eco/RigSpot");
    EXPECT_GT(feet_row(fallen), 132.0f);
}

TEST(LaterLevelReplay, ADirtyLanternLaysNoPlankAndTheHopFallsIntoTheGorge) {
    rw::json::Json fallen =
        run_level("scenes/maps/level_6/Level6", "level_6_air.input", 1500, "World/Eco/LanternSpot");
    EXPECT_TRUE(fallen["player"]["is_dying"].get<bool>());
    EXPECT_GT(fallen["player"]["y"].get<float>(), 30 * kTile);
}

TEST(LaterLevelReplay, ADirtyCoreLeavesTheJunkWallInTheLastHedgesGap) {
    rw::json::Json blocked = run_level("scenes/maps/level_7/Level7", "level_7_everything.input",
                                       1943, "World/Eco/CoreSpot");
    EXPECT_TRUE(blocked["level"]["is_future"].get<bool>());
    EXPECT_GT(blocked["player"]["x"].get<float>(), 185 * kTile);
    EXPECT_LT(blocked["player"]["x"].get<float>(), 190 * kTile);
}

} // namespace
} // namespace rewild::test
