// The first level played until every pollution spot is cleaned, then
// switched to the future once more: the director shows the restored future
// (bright tint, no smog or corruption, the quiet glitch bus) and every payoff
// cluster its clean side.

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "game/scenes/maps/level_sim.h"
#include "game/systems/eco/eco_sim.h"
#include "game/systems/presentation/director_sim.h"
#include "tests/support/sim_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rewild::test {
namespace {

const std::string kScript = REWILD_SOURCE_DIR "/tests/game/replays/director_future.input";

rw::json::Json run_level(int frames) {
    rw::SimRunner runner;
    register_level_sim(runner.registry());
    register_eco_sim(runner.registry());
    register_director_sim(runner.registry());
    return rw::test::run_sim_summary(runner,
                                     {"--frames", std::to_string(frames), "--scene",
                                      "scenes/maps/tutorial/TutorialLevel", "--input", kScript});
}

TEST(DirectorReplay, TheFutureAfterEverySpotIsCleanedIsBrightAndInBloom) {
    // Before the last switch, in the past: white tint, no washes, all four
    // clusters hidden.
    rw::json::Json past = run_level(805);
    EXPECT_FALSE(past["level"]["is_future"].get<bool>());
    EXPECT_DOUBLE_EQ(past["eco"]["restoration_percent"].get<double>(), 100.0);
    const rw::json::Json& before = past["director"];
    EXPECT_EQ(before["clusters"], 4);
    EXPECT_EQ(before["clean_clusters"], 0);
    EXPECT_FLOAT_EQ(before["smog_alpha"].get<float>(), 0.0f);
    EXPECT_NEAR(before["glitch_db"].get<double>(), -22.0, 1e-6);

    // A second after it, in the future.
    rw::json::Json future = run_level(870);
    EXPECT_TRUE(future["level"]["is_future"].get<bool>());
    EXPECT_EQ(future["level"]["reloads"], 0);
    const rw::json::Json& after = future["director"];
    const std::vector<float> tint = after["tint"].get<std::vector<float>>();
    ASSERT_EQ(tint.size(), 4u);
    EXPECT_NEAR(tint[0], 0.92f, 1e-4f);
    EXPECT_NEAR(tint[1], 0.95f, 1e-4f);
    EXPECT_NEAR(tint[2], 0.82f, 1e-4f);
    EXPECT_FLOAT_EQ(after["smog_alpha"].get<float>(), 0.0f);
    EXPECT_FLOAT_EQ(after["corruption_alpha"].get<float>(), 0.0f);
    EXPECT_NEAR(after["glitch_db"].get<double>(), -22.0, 1e-6);
    // Ambient is the low-charge ducking's again at the robot's next step.
    EXPECT_TRUE(after["ambient_db"].is_number());
    EXPECT_EQ(after["clusters"], 4);
    EXPECT_EQ(after["clean_clusters"], 4);
}

} // namespace
} // namespace rewild::test
