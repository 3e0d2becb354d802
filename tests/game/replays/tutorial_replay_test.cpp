// The first level played from a script through the headless runner: walk,
// hop, push the box to the cliff, climb its heap in the future, wait on the
// landfill bridge until the charge runs out and the level throws the robot
// back into the past (into the chasm), then switch again so the landfill
// crushes it, and see the level reload. Every frame is drawn as a window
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

TEST(TutorialReplay, ClimbsTheHeapWaitsForTheReturnAndIsCrushedIntoAReload) {
    // Just before the charge runs out: on the landfill bridge over the
    // chasm, which only the future has, six tiles above the meadow.
    rw::json::Json bridge = run_level(745);
    ASSERT_TRUE(bridge["player"].is_object());
    EXPECT_TRUE(bridge["level"]["is_future"].get<bool>());
    EXPECT_EQ(bridge["level"]["id"], "scenes/maps/tutorial/TutorialLevel");
    EXPECT_GT(bridge["player"]["x"].get<float>(), 60 * kTile);
    EXPECT_LT(bridge["player"]["x"].get<float>(), 72 * kTile);
    EXPECT_NEAR(bridge["player"]["y"].get<float>(), 13 * kTile - 12.0f, 1.0f);
    EXPECT_TRUE(bridge["player"]["on_floor"].get<bool>());
    EXPECT_LT(bridge["player"]["health"].get<double>(), 5.0);

    // Thrown back to the past: the bridge is gone and the robot stands in
    // the chasm's water, recharging.
    rw::json::Json chasm = run_level(800);
    EXPECT_FALSE(chasm["level"]["is_future"].get<bool>());
    EXPECT_FALSE(chasm["player"]["is_in_future"].get<bool>());
    EXPECT_NEAR(chasm["player"]["y"].get<float>(), 20 * kTile - 12.0f, 1.0f);
    EXPECT_GT(chasm["player"]["health"].get<double>(), 5.0);

    // The switch brings the landfill back around the robot: it dies there.
    rw::json::Json dying = run_level(980);
    EXPECT_TRUE(dying["level"]["is_future"].get<bool>());
    EXPECT_TRUE(dying["player"]["is_dying"].get<bool>());
    EXPECT_EQ(dying["level"]["reloads"], 0);

    // Reloaded once: a fresh robot at the start, in the past, fully charged.
    rw::json::Json after = run_level(1100);
    EXPECT_EQ(after["level"]["reloads"], 1);
    EXPECT_FALSE(after["level"]["is_future"].get<bool>());
    EXPECT_FALSE(after["player"]["is_dying"].get<bool>());
    EXPECT_EQ(after["player"]["health"].get<double>(), 100.0);
    EXPECT_NEAR(after["player"]["x"].get<float>(), 6 * kTile, 0.5f);
    EXPECT_TRUE(after["player"]["on_floor"].get<bool>());
}

} // namespace
} // namespace rewild::test
