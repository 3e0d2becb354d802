// The tutorial played from a script through the headless runner: walk, hop,
// fall into the chasm and switch there so the future's rubbish crushes the
// robot; after the reload, cross the chasm in the future and wait on the
// future's bridge until the charge runs out and the level throws the robot
// back into the past, down into the lowland. Every frame is drawn as a window
// would draw it, so the replay exercises the renderer too; its frame times
// are printed, never asserted.

#include "tests/game/replays/replay_run.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace rewild::test {
namespace {

const std::string kScript = REWILD_SOURCE_DIR "/tests/game/replays/tutorial_level.input";
constexpr float kTile = 16.0f;

rw::json::Json run_level(int frames) {
    rw::json::Json summary = run_tutorial(frames, kScript, {"--render"});
    if (summary.contains("frame_ms")) {
        EXPECT_EQ(summary["frame_ms"]["frames"], frames);
        std::cout << "frame_ms after " << frames << " frames: " << summary["frame_ms"].dump()
                  << "\n";
    } else {
        ADD_FAILURE() << "no frame_ms in the summary";
    }
    return summary;
}

TEST(TutorialReplay, IsCrushedInTheChasmThenWaitsOnTheBridgeForTheReturn) {
    // Down in the chasm's water the switch brings the future's rubbish back
    // around the robot: it dies there, and the level has not reloaded yet.
    rw::json::Json dying = run_level(210);
    ASSERT_TRUE(dying["player"].is_object());
    EXPECT_EQ(dying["level"]["id"], "scenes/maps/tutorial/TutorialLevel");
    EXPECT_TRUE(dying["level"]["is_future"].get<bool>());
    EXPECT_TRUE(dying["player"]["is_dying"].get<bool>());
    EXPECT_GT(dying["player"]["x"].get<float>(), 30 * kTile);
    EXPECT_NEAR(dying["player"]["y"].get<float>(), 25 * kTile - 12.0f, 1.0f);
    EXPECT_EQ(dying["level"]["reloads"], 0);

    // Reloaded once: a fresh robot near the start, in the past, fully charged.
    rw::json::Json after = run_level(400);
    EXPECT_EQ(after["level"]["reloads"], 1);
    EXPECT_FALSE(after["level"]["is_future"].get<bool>());
    EXPECT_FALSE(after["player"]["is_dying"].get<bool>());
    EXPECT_EQ(after["player"]["health"].get<double>(), 100.0);
    EXPECT_LT(after["player"]["x"].get<float>(), 10 * kTile);
    EXPECT_TRUE(after["player"]["on_floor"].get<bool>());

    // Just before the charge runs out: standing on the bridge, which only
    // the future has, seven tiles above the lowland.
    rw::json::Json bridge = run_level(938);
    EXPECT_TRUE(bridge["level"]["is_future"].get<bool>());
    EXPECT_GT(bridge["player"]["x"].get<float>(), 53 * kTile);
    EXPECT_LT(bridge["player"]["x"].get<float>(), 92 * kTile);
    EXPECT_NEAR(bridge["player"]["y"].get<float>(), 19 * kTile - 12.0f, 1.0f);
    EXPECT_TRUE(bridge["player"]["on_floor"].get<bool>());
    EXPECT_LT(bridge["player"]["health"].get<double>(), 5.0);

    // Thrown back to the past: the bridge is gone and the robot lands in the
    // lowland, recharging, alive.
    rw::json::Json lowland = run_level(1010);
    EXPECT_FALSE(lowland["level"]["is_future"].get<bool>());
    EXPECT_FALSE(lowland["player"]["is_in_future"].get<bool>());
    EXPECT_FALSE(lowland["player"]["is_dying"].get<bool>());
    EXPECT_NEAR(lowland["player"]["y"].get<float>(), 26 * kTile - 12.0f, 1.0f);
    EXPECT_GT(lowland["player"]["health"].get<double>(), 5.0);
    EXPECT_EQ(lowland["level"]["reloads"], 1);
}

} // namespace
} // namespace rewild::test
