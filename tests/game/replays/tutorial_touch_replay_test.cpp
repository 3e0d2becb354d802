// The first level crossed on a phone, from the start to its exit: the
// runner reports the mobile feature tag, so the level's touch controls show,
// and the script holds only touches.
// The same script on a desktop, where the controls stay hidden, goes nowhere.

#include "engine/app/input_script.h"
#include "tests/game/replays/replay_run.h"

#include <string>
#include <vector>

namespace rewild::test {
namespace {

const std::string kScript = REWILD_SOURCE_DIR "/tests/game/replays/tutorial_touch.input";
constexpr float kTile = 16.0f;

rw::json::Json run_level(int frames, const std::vector<std::string>& extra = {}) {
    return run_tutorial(frames, kScript, extra);
}

TEST(TutorialTouchReplay, TouchesAloneCrossTheLevelToItsExit) {
    auto script = rw::load_input_script(kScript);
    ASSERT_TRUE(script.has_value());
    for (const rw::ScriptedInput& line : *script) {
        EXPECT_NE(line.kind, rw::ScriptedInput::Kind::Action) << line.step;
    }

    // On the landfill bridge, which only the future has, above the chasm.
    rw::json::Json bridge = run_level(520, {"--feature-tags", "mobile"});
    EXPECT_TRUE(bridge["level"]["is_future"].get<bool>());
    EXPECT_GT(bridge["player"]["x"].get<float>(), 62 * kTile);
    EXPECT_LT(bridge["player"]["x"].get<float>(), 72 * kTile);
    EXPECT_NEAR(bridge["player"]["y"].get<float>(), 13 * kTile - 12.0f, 1.0f);

    // At the foot of the plateau: back in the past, charged, with no restart.
    rw::json::Json foot = run_level(840, {"--feature-tags", "mobile"});
    EXPECT_FALSE(foot["level"]["is_future"].get<bool>());
    EXPECT_EQ(foot["player"]["health"].get<double>(), 100.0);
    EXPECT_GT(foot["player"]["x"].get<float>(), 120 * kTile);
    EXPECT_NEAR(foot["player"]["y"].get<float>(), 19 * kTile - 12.0f, 1.0f);

    // On top of the plateau at the level's exit: the final sequence has begun,
    // showing the future and holding the robot where it touched the flag.
    rw::json::Json end = run_level(1160, {"--feature-tags", "mobile"});
    EXPECT_TRUE(end["level"]["is_future"].get<bool>());
    EXPECT_EQ(end["level"]["reloads"], 0);
    EXPECT_FALSE(end["player"]["is_dying"].get<bool>());
    EXPECT_GT(end["player"]["x"].get<float>(), 144 * kTile);
    EXPECT_NEAR(end["player"]["y"].get<float>(), 13 * kTile - 12.0f, 1.0f);
    EXPECT_TRUE(end["player"]["on_floor"].get<bool>());

    // Without the tag the controls are hidden and the robot stays at the start.
    rw::json::Json desktop = run_level(1160);
    EXPECT_NEAR(desktop["player"]["x"].get<float>(), 6 * kTile, 0.5f);
    EXPECT_FALSE(desktop["level"]["is_future"].get<bool>());
}

} // namespace
} // namespace rewild::test
