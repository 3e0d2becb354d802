// The tutorial crossed on a phone, from its start to its exit: the runner
// reports the mobile feature tag, so the level's touch controls show, and the
// script holds only touches (the keyboard route's presses as fingers on the
// joystick and the buttons). The same script on a desktop, where the
// controls stay hidden, goes nowhere.

#include "engine/app/input_script.h"
#include "game/systems/eco/eco_sim.h"
#include "tests/game/replays/replay_run.h"

#include <string>
#include <vector>

namespace rewild::test {
namespace {

const std::string kScript = REWILD_SOURCE_DIR "/tests/game/replays/tutorial_touch.input";
constexpr float kTile = 16.0f;

rw::json::Json run_level(int frames, const std::vector<std::string>& extra = {}) {
    rw::SimRunner runner;
    register_level_sim(runner.registry());
    register_eco_sim(runner.registry());
    std::vector<std::string> args{"--frames", std::to_string(frames),
                                  "--scene",  "scenes/maps/tutorial/TutorialLevel",
                                  "--input",  kScript};
    args.insert(args.end(), extra.begin(), extra.end());
    return rw::test::run_sim_summary(runner, args);
}

using Ids = std::vector<std::string>;

TEST(TutorialTouchReplay, TouchesAloneCleanBothSpotsAndReachTheCorridorBeforeTheExit) {
    auto script = rw::load_input_script(kScript);
    ASSERT_TRUE(script.has_value());
    for (const rw::ScriptedInput& line : *script) {
        EXPECT_NE(line.kind, rw::ScriptedInput::Kind::Action) << line.step;
    }

    // Through the future's corridor, where the junk stood: both spots clean,
    // the oil spill by a walk through it and the toxic pool by the Clean button.
    rw::json::Json corridor = run_level(1250, {"--feature-tags", "mobile"});
    EXPECT_TRUE(corridor["level"]["is_future"].get<bool>());
    EXPECT_EQ(corridor["level"]["reloads"], 0);
    EXPECT_FALSE(corridor["player"]["is_dying"].get<bool>());
    EXPECT_GT(corridor["player"]["x"].get<float>(), 170 * kTile);
    EXPECT_EQ(corridor["eco"]["cleaned"].get<Ids>(), (Ids{"oil_spill_01", "toxic_pool_01"}));
    EXPECT_EQ(corridor["eco"]["points"], 25);

    // Without the tag the controls are hidden and the robot stays at the start.
    rw::json::Json desktop = run_level(1250);
    EXPECT_NEAR(desktop["player"]["x"].get<float>(), 6 * kTile, 0.5f);
    EXPECT_EQ(desktop["eco"]["points"], 0);
}

} // namespace
} // namespace rewild::test
