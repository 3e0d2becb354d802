// The tutorial played from a script that cleans both pollution spots: the oil
// spill by touch, which lays the future's plank across the gap, and the toxic
// pool by interact, which clears the junk out of the future's corridor. A run
// whose toxic pool was never cleaned finds the junk across the corridor, and
// one that stops on the oil spill in the future cleans it by switching there.

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "game/scenes/maps/level_sim.h"
#include "game/systems/eco/eco_sim.h"

#include "tests/engine/storage/temp_folder.h"
#include "tests/support/sim_summary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace rewild::test {
namespace {

const std::string kScript = REWILD_SOURCE_DIR "/tests/game/replays/tutorial_route.input";
constexpr float kTile = 16.0f;
// The corridor's junk stands from x = 2656 to 2704 while the toxic pool is dirty.
constexpr float kWallLeft = 166 * kTile;

// Runs the first level for `frames` frames of `script`; the summary. With
// `skip_toxic_pool` the toxic pool's spot is taken out after the first frame,
// so nothing can clean it.
rw::json::Json run_level(int frames, bool skip_toxic_pool = false,
                         const std::string& script = kScript) {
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
                                   "scenes/maps/tutorial/TutorialLevel", "--input", script});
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

// The route's lines up to `last_step`, then `tail`.
std::string route_until(int last_step, const std::string& tail) {
    std::ifstream route(kScript);
    std::string out, line;
    while (std::getline(route, line)) {
        if (!line.starts_with('#') && !line.empty() && std::stoi(line) <= last_step) {
            out += line + "\n";
        }
    }
    return out + tail;
}

TEST(EcoRouteReplay, StandingOnTheOilSpillWhileSwitchingToThePastCleansIt) {
    // Up the heap in the future and on along the cliff, stopping on the spill.
    rw::testing::TempFolder dir;
    const std::string script =
        dir.write("stand.input", route_until(732, "804 release move_right\n"
                                                  "840 press switch_time\n"
                                                  "841 release switch_time\n"))
            .string();
    constexpr float kSpillX = 2088.0f; // its area is 40 wide
    rw::json::Json standing = run_level(838, false, script);
    EXPECT_TRUE(standing["level"]["is_future"].get<bool>());
    EXPECT_NEAR(standing["player"]["x"].get<float>(), kSpillX, 10.0f);
    EXPECT_EQ(standing["eco"]["cleaned"].get<Ids>(), Ids{});

    rw::json::Json switched = run_level(842, false, script);
    EXPECT_FALSE(switched["level"]["is_future"].get<bool>());
    EXPECT_FLOAT_EQ(switched["player"]["x"].get<float>(), standing["player"]["x"].get<float>());
    EXPECT_EQ(switched["eco"]["cleaned"].get<Ids>(), Ids{"oil_spill_01"});
    EXPECT_EQ(switched["eco"]["points"], 10);
}

} // namespace
} // namespace rewild::test
