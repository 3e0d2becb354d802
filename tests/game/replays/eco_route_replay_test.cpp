// The first level played from a script that cleans every pollution spot: the
// toxic pool by interact, the landfill by touch, which clears the junk wall
// off the future's landfill bridge, and the oil spill in the lowland. A run
// whose landfill spot was never cleaned finds the wall across the bridge.

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "game/scenes/maps/level_sim.h"
#include "game/systems/eco/eco_sim.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace rewild::test {
namespace {

const std::string kScript = REWILD_SOURCE_DIR "/tests/game/replays/eco_route.input";
constexpr float kTile = 16.0f;
// The bridge's junk wall stands from x = 1044 to 1086 while the landfill is dirty.
constexpr float kWallLeft = 1046.0f;

// Runs the first level for `frames` frames of the script; the summary. With
// `skip_landfill` the landfill spot is taken out after the first frame, so
// nothing can clean it.
rw::json::Json run_level(int frames, bool skip_landfill = false) {
    rw::SimRunner runner;
    register_level_sim(runner.registry());
    register_eco_sim(runner.registry());
    if (skip_landfill) {
        runner.registry().add_frame_hook([](rw::App& app) {
            rw::Node* scene = app.tree().current_scene();
            if (rw::Node* spot = scene ? scene->get_node("World/Eco/LandfillSpot") : nullptr) {
                spot->queue_free();
            }
        });
    }
    EXPECT_TRUE(runner.parse_args({"--frames", std::to_string(frames), "--scene",
                                   "scenes/maps/tutorial/TutorialLevel", "--input", kScript}));
    std::ostringstream out;
    EXPECT_EQ(runner.run(out), 0);
    std::string text = out.str();
    size_t start = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
    rw::json::Json summary = rw::json::Json::parse(
        start == std::string::npos ? text : text.substr(start + 1), nullptr, false);
    EXPECT_FALSE(summary.is_discarded()) << text;
    EXPECT_EQ(summary.value("log_errors", -1), 0);
    return summary;
}

using Ids = std::vector<std::string>;

TEST(EcoRouteReplay, CleansEverySpotAndCrossesTheBridgeTheCleanupCleared) {
    // Past the bridge in the future, on the plateau: two spots cleaned.
    rw::json::Json plateau = run_level(570);
    EXPECT_TRUE(plateau["level"]["is_future"].get<bool>());
    EXPECT_GT(plateau["player"]["x"].get<float>(), 72 * kTile);
    EXPECT_NEAR(plateau["player"]["y"].get<float>(), 13 * kTile - 12.0f, 1.0f);
    EXPECT_EQ(plateau["eco"]["cleaned"].get<Ids>(), (Ids{"toxic_pool_01", "landfill_01"}));
    EXPECT_EQ(plateau["eco"]["points"], 35);
    EXPECT_DOUBLE_EQ(plateau["eco"]["restoration_percent"].get<double>(), 75.0);

    // Back in the past, down in the lowland over the oil spill: all clean.
    rw::json::Json lowland = run_level(800);
    EXPECT_FALSE(lowland["level"]["is_future"].get<bool>());
    EXPECT_GT(lowland["player"]["x"].get<float>(), 112 * kTile);
    EXPECT_EQ(lowland["eco"]["cleaned"].get<Ids>(),
              (Ids{"toxic_pool_01", "landfill_01", "oil_spill_01"}));
    EXPECT_EQ(lowland["eco"]["spots"].get<Ids>(),
              (Ids{"toxic_pool_01", "landfill_01", "oil_spill_01"}));
    EXPECT_EQ(lowland["eco"]["points"], 45);
    EXPECT_DOUBLE_EQ(lowland["eco"]["restoration_percent"].get<double>(), 100.0);
    EXPECT_EQ(lowland["level"]["reloads"], 0);
}

TEST(EcoRouteReplay, ADirtyLandfillLeavesTheJunkWallAcrossTheBridge) {
    rw::json::Json blocked = run_level(570, true);
    EXPECT_TRUE(blocked["level"]["is_future"].get<bool>());
    EXPECT_LT(blocked["player"]["x"].get<float>(), kWallLeft);
    EXPECT_GT(blocked["player"]["x"].get<float>(), 62 * kTile);
    EXPECT_EQ(blocked["eco"]["cleaned"].get<Ids>(), Ids{"toxic_pool_01"});
}

} // namespace
} // namespace rewild::test
