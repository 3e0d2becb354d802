// Input across the tutorial's crush, through the headless runner: the robot
// runs into the chasm with the D key (right) held down as on a keyboard and
// is crushed by a switch down there. The level reloads without a loading
// screen; the key held all along does not walk the new robot off until it
// is let go and pressed again.

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "game/scenes/maps/level_sim.h"
#include "game/scenes/player/player.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/sim_summary.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace rewild::test {
namespace {

// Hop the step and the pond into the chasm, switch there: crushed.
constexpr const char* kScript = R"(10 press jump
11 release jump
88 press jump
89 release jump
200 press switch_time
201 release switch_time
)";

struct CrushRun {
    std::map<int, float> robot_x; // the reloaded level's robot, by frames run
    int reloaded_at = -1;
    rw::json::Json last;
};

// D goes down at the first frame and changes at the frames of `key_d`.
CrushRun run_crush(int frames, std::map<int, bool> key_d = {}) {
    key_d.emplace(1, true);
    rw::testing::TempFolder dir;
    const std::string input = dir.write("crush.input", kScript).string();
    rw::SimRunner runner;
    register_level_sim(runner.registry());
    CrushRun run;
    runner.registry().add_frame_hook([&run, &key_d](rw::App& app) {
        rw::SceneTree& tree = app.tree();
        const int frame = int(tree.process_frames());
        if (auto key = key_d.find(frame); key != key_d.end()) {
            rw::Input::of(tree).parse_input_event(rw::InputEventKey(rw::key::kD, key->second));
        }
        if (tree.reload_count() == 0) {
            return;
        }
        if (run.reloaded_at < 0) {
            run.reloaded_at = frame;
        }
        if (auto* robot = dynamic_cast<Player*>(tree.get_first_node_in_group("player"))) {
            run.robot_x[frame] = robot->global_position().x;
        }
    });
    run.last = rw::test::run_sim_summary(
        runner, {"--frames", std::to_string(frames), "--scene",
                 "scenes/maps/tutorial/TutorialLevel", "--input", input, "--user-dir",
                 dir.path().string()});
    return run;
}

TEST(CrushReloadInput, AKeyHeldThroughTheReloadMovesTheRobotOnlyOncePressedAgain) {
    CrushRun held = run_crush(500);
    ASSERT_EQ(held.last["level"]["reloads"], 1);
    ASSERT_GT(held.robot_x.size(), 100u);
    const float spawn = held.robot_x.begin()->second;
    EXPECT_FLOAT_EQ(held.robot_x.rbegin()->second, spawn) << "right is still held";

    // Let go and press again in the reloaded level: the robot walks.
    const int again = held.reloaded_at + 30;
    CrushRun pressed = run_crush(again + 60, {{again, false}, {again + 2, true}});
    ASSERT_EQ(pressed.reloaded_at, held.reloaded_at);
    EXPECT_FLOAT_EQ(pressed.robot_x.at(again), spawn);
    EXPECT_GT(pressed.robot_x.rbegin()->second, spawn + 50.0f);
}

} // namespace
} // namespace rewild::test
