// The tutorial played from a script that cleans both pollution spots: the oil
// spill by touch, which lays the future's plank across the gap, and the toxic
// pool by interact, which clears the junk out of the future's corridor. A run
// whose toxic pool was never cleaned finds the junk across the corridor.

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "game/scenes/maps/level_sim.h"
#include "game/systems/eco/eco_sim.h"

#include "tests/support/sim_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace rewild::test {
namespace {

const std::string kScript = REWILD_SOURCE_DIR "/tests/game/replays/tutorial_route.input";
constexpr float kTile = 16.0f;
// The corridor's junk stands from x = 2656 to 2704 while the toxic pool is dirty.
constexpr float kWallLeft = 166 * kTile;

// Runs the first level for `frames` frames of the script; the summary. With
// `skip_toxic_pool` the toxic pool's spot is taken out after the first frame,
// so nothing can clean it.
rw::json::Json run_level(int frames, bool skip_toxic_pool = false) {
    rw::SimRunner runner;
    register_level_sim(runner.registry());
    register_eco_sim(runner.registry());
    if (skip_toxic_pool) {
        runner.registry().add_frame_hook([](rw::App& app) {
            rw::Node* scene = app.tree().current_scene();
            if (rw::Node* spot = scene ? scene->get_node("World/Eco/ToxicPoolSpot") : nullptr) {
                spot->queue_free();
            }
        });
    }
    return rw::test::run_sim_summary(runner, {"--frames", std::to_string(frames), "--scene",
                                   "scenes/maps/tutorial/TutorialLevel", "--input", kScript});
}

using Ids = std::vector<std::string>;

TEST(EcoRouteReplay, CleansBothSpotsAndCrossesWhatTheCleanupsOpened) {
    // On the future's plank over the gap: the oil spill is cleaned.
    rw::json::Json plank = run_level(1000);
    EXPECT_TRUE(plank["level"]["is_future"].get<bool>());
    EXPECT_GT(plank["player"]["x"].get<float>(), 133 * kTile);
    EXPECT_LT(plank["player"]["x"].get<float>(), 150 * kTile);
    EXPECT_NEAR(plank["player"]["y"].get<float>(), 13 * kTile - 12.0f, 1.0f);
    EXPECT_TRUE(plank["player"]["on_floor"].get<bool>());
    EXPECT_EQ(plank["eco"]["cleaned"].get<Ids>(), Ids{"oil_spill_01"});
    EXPECT_EQ(plank["eco"]["points"], 10);
    EXPECT_DOUBLE_EQ(plank["eco"]["restoration_percent"].get<double>(), 50.0);

    // Through the future's corridor, where the junk stood: both clean.
    rw::json::Json corridor = run_level(1250);
    EXPECT_TRUE(corridor["level"]["is_future"].get<bool>());
    EXPECT_GT(corridor["player"]["x"].get<float>(), 170 * kTile);
    EXPECT_EQ(corridor["eco"]["cleaned"].get<Ids>(), (Ids{"oil_spill_01", "toxic_pool_01"}));
    EXPECT_EQ(corridor["eco"]["spots"].get<Ids>(), (Ids{"oil_spill_01", "toxic_pool_01"}));
    EXPECT_EQ(corridor["eco"]["points"], 25);
    EXPECT_DOUBLE_EQ(corridor["eco"]["restoration_percent"].get<double>(), 100.0);
    EXPECT_EQ(corridor["level"]["reloads"], 0);
}

TEST(EcoRouteReplay, ADirtyToxicPoolLeavesTheJunkAcrossTheCorridor) {
    rw::json::Json blocked = run_level(1250, true);
    EXPECT_TRUE(blocked["level"]["is_future"].get<bool>());
    EXPECT_LT(blocked["player"]["x"].get<float>(), kWallLeft);
    EXPECT_GT(blocked["player"]["x"].get<float>(), 162 * kTile);
    EXPECT_EQ(blocked["eco"]["cleaned"].get<Ids>(), Ids{"oil_spill_01"});
}

} // namespace
} // namespace rewild::test
