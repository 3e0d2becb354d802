// The second and the third level, each played from its start to its exit, and
// the same runs with the spot that opens a route taken out, which then stay shut.
//
// The second: the reedbed cleaned by interact, the shaft climbed on the
// future's ledges, the barrels on the pillar reached only from the crate's
// heap, the drain cleaned at a touch so the future's bridge is open, the
// exit's perch reached by switching in mid-air, and the third level after.
//
// The third: the first gap crossed on the future's landfill, the vent cleaned
// in the pocket between the past's hedges, the pump's plank laid over the
// second gap, the crane's wall climbed on the crate's heap, the last bridge
// cleared by the landfill slope, the exit's cliff climbed on the future's
// girders, and the fourth level after.

#include "tests/game/replays/replay_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rewild::test {
namespace {

constexpr float kTile = 16.0f;
using Ids = std::vector<std::string>;

rw::json::Json run_level_2(int frames, const std::string& missing_spot = "") {
    return run_level("scenes/maps/level_2/Level2", "level_2_exit.input", frames, missing_spot);
}

rw::json::Json run_level_3(int frames, const std::string& missing_spot = "") {
    return run_level("scenes/maps/level_3/Level3", "level_3_ending.input", frames, missing_spot);
}

TEST(Level2Replay, ClimbsTheShaftAndTheHeapAndLeavesForTheThirdLevel) {
    // On top of the pillar, which only the heap of the pushed crate reaches.
    rw::json::Json pillar = run_level_2(788);
    EXPECT_TRUE(pillar["level"]["is_future"].get<bool>());
    EXPECT_NEAR(pillar["player"]["y"].get<float>(), 3 * kTile - 12.0f, 1.0f);
    EXPECT_TRUE(pillar["player"]["on_floor"].get<bool>());
    EXPECT_EQ(pillar["eco"]["cleaned"].get<Ids>(), (Ids{"toxic_reedbed_01"}));

    // On the exit's perch, reached by switching in mid-air, the loading
    // screen up: three spots of four, the seep behind the drop left dirty.
    rw::json::Json exit = run_level_2(1430);
    EXPECT_EQ(exit["scene"], "scenes/maps/level_2/Level2");
    EXPECT_TRUE(exit["loading"]["shown"].get<bool>());
    EXPECT_GT(exit["player"]["x"].get<float>(), 90 * kTile);
    EXPECT_NEAR(exit["player"]["y"].get<float>(), 14 * kTile - 12.0f, 1.0f);
    EXPECT_EQ(exit["eco"]["cleaned"].get<Ids>(),
              (Ids{"toxic_reedbed_01", "toxic_barrels_01", "toxic_drain_01"}));
    EXPECT_EQ(exit["eco"]["spots"].get<Ids>(),
              (Ids{"toxic_reedbed_01", "toxic_barrels_01", "toxic_seep_01", "toxic_drain_01"}));
    EXPECT_EQ(exit["eco"]["points"], 60);
    EXPECT_NEAR(exit["eco"]["restoration_percent"].get<double>(), 700.0 / 9.0, 1e-9);
    EXPECT_EQ(exit["level"]["reloads"], 0);

    rw::json::Json next = run_level_2(1520);
    EXPECT_EQ(next["scene"], "scenes/maps/level_3/Level3");
    EXPECT_EQ(next["level"]["id"], "scenes/maps/level_3/Level3");
    EXPECT_FALSE(next["loading"]["shown"].get<bool>());
}

TEST(Level2Replay, ADirtyDrainLeavesTheSludgeWallAcrossTheBridge) {
    rw::json::Json blocked = run_level_2(1003, "World/Eco/DrainSpot");
    EXPECT_TRUE(blocked["level"]["is_future"].get<bool>());
    EXPECT_GT(blocked["player"]["x"].get<float>(), 76 * kTile);
    EXPECT_LT(blocked["player"]["x"].get<float>(), 80 * kTile - 18.0f);
}

TEST(Level2Replay, AChargeRunOutOnTheRootsLedgeCrushesTheRobotIntoAReload) {
    // The automatic return brings the past's roots back around the robot
    // waiting on the future's middle ledge: crushed, then the level again,
    // the reedbed still cleaned.
    auto run = [](int frames) {
        return run_level("scenes/maps/level_2/Level2", "level_2_roots.input", frames);
    };
    rw::json::Json crushed = run(700);
    EXPECT_FALSE(crushed["level"]["is_future"].get<bool>());
    EXPECT_TRUE(crushed["player"]["is_dying"].get<bool>());
    EXPECT_NEAR(crushed["player"]["y"].get<float>(), 20 * kTile - 12.0f, 1.0f);

    rw::json::Json again = run(900);
    EXPECT_EQ(again["level"]["reloads"], 1);
    EXPECT_NEAR(again["player"]["x"].get<float>(), 4 * kTile, 0.5f);
    EXPECT_EQ(again["eco"]["cleaned"].get<Ids>(), (Ids{"toxic_reedbed_01"}));
}

TEST(Level3Replay, CrossesEveryGapAndLeadsOnToTheFourthLevel) {
    // Over the second gap in the future on the plank the pump's cleanup laid.
    rw::json::Json plank = run_level_3(600);
    EXPECT_TRUE(plank["level"]["is_future"].get<bool>());
    EXPECT_GT(plank["player"]["x"].get<float>(), 60 * kTile);
    EXPECT_LT(plank["player"]["x"].get<float>(), 71 * kTile);
    EXPECT_NEAR(plank["player"]["y"].get<float>(), 26 * kTile - 12.0f, 1.0f);
    EXPECT_EQ(plank["eco"]["cleaned"].get<Ids>(),
              (Ids{"landfill_heap_02", "machine_vent_01", "machine_pump_01"}));

    // On the crane's wall in the past, its spot cleaned.
    rw::json::Json wall = run_level_3(935);
    EXPECT_FALSE(wall["level"]["is_future"].get<bool>());
    EXPECT_NEAR(wall["player"]["y"].get<float>(), 20 * kTile - 12.0f, 1.0f);

    // Recharged on the far bank of the long bridge, before the climb.
    rw::json::Json bank = run_level_3(1315);
    EXPECT_FALSE(bank["level"]["is_future"].get<bool>());
    EXPECT_GT(bank["player"]["x"].get<float>(), 120 * kTile);
    EXPECT_EQ(bank["player"]["health"].get<double>(), 100.0);

    rw::json::Json ending = run_level_3(1800);
    EXPECT_EQ(ending["scene"], "scenes/maps/level_4/Level4");
    EXPECT_EQ(ending["eco"]["cleaned"].get<Ids>(),
              (Ids{"landfill_heap_02", "machine_vent_01", "machine_pump_01", "machine_crane_01",
                   "landfill_slope_01"}));
    EXPECT_EQ(ending["eco"]["points"], 105);
    // Every spot of this level cleaned (12), none yet of the fourth's (7) it has met.
    EXPECT_DOUBLE_EQ(ending["eco"]["restoration_percent"].get<double>(), 1200.0 / 19.0);
}

// The vent, the pump and the crane are cleaned with interact, each reached
// in the future and switched back to the past on, with spots cleaned before:
// the prompt is up the moment the past returns, and not before.
TEST(Level3Replay, SwitchingToThePastOntoAManualSpotShowsThePrompt) {
    struct Case {
        int frame;
        bool prompt;
    };
    for (Case c :
         {Case{160, false}, Case{170, true}, Case{420, true}, Case{918, false}, Case{925, true}}) {
        SCOPED_TRACE(c.frame);
        rw::json::Json at = run_level_3(c.frame);
        EXPECT_GT(at["eco"]["cleaned"].size(), 0u);
        EXPECT_EQ(at["hud"]["prompt_visible"].get<bool>(), c.prompt);
    }
}

TEST(Level3Replay, ADirtyPumpLaysNoPlankOverTheSecondGap) {
    rw::json::Json fallen = run_level_3(600, "World/Eco/PumpSpot");
    EXPECT_TRUE(fallen["level"]["is_future"].get<bool>());
    EXPECT_LT(fallen["player"]["x"].get<float>(), 71 * kTile);
    EXPECT_GT(fallen["player"]["y"].get<float>(), 27 * kTile);
}

} // namespace
} // namespace rewild::test
