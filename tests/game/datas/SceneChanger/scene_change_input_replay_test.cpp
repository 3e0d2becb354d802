// Input around a level exit's loading screen, through the headless runner:
// the robot, set down beside the tutorial's exit, walks in with the D key
// (right) held down as on a keyboard. What the player presses under the
// loading screen does not reach the level being left (nor a menu it could
// open), and the key held all along does not walk the robot on in the next
// level until it is pressed again.

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/storage/config_file.h"
#include "game/datas/SceneChanger/continue_point.h"
#include "game/datas/SceneChanger/scene_sim.h"
#include "game/scenes/maps/level_sim.h"
#include "game/scenes/player/player.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/sim_summary.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rewild::test {
namespace {

constexpr const char* kTutorial = "scenes/maps/tutorial/TutorialLevel";
constexpr const char* kLevel1 = "scenes/maps/level_1/Level1";
using Arrival = std::pair<int, std::string>; // frames run, scene

struct ExitRun {
    std::vector<Arrival> arrivals;
    std::map<int, float> robot_x; // Level 1's robot, by frames run
    std::string continue_point;
    rw::json::Json last;
};

// D goes down at the first frame and changes at the frames of `key_d` (down
// or up); `script` adds the runner's own input.
ExitRun run_exit(const std::string& script, int frames, std::map<int, bool> key_d = {}) {
    key_d.emplace(1, true);
    rw::testing::TempFolder dir;
    std::string input = dir.write("exit.input", script).string();
    rw::SimRunner runner;
    register_level_sim(runner.registry());
    register_scene_sim(runner.registry());
    ExitRun run;
    runner.registry().add_frame_hook([&run, &key_d](rw::App& app) {
        rw::SceneTree& tree = app.tree();
        const rw::Node* scene = tree.current_scene();
        const std::string id = scene ? scene->scene_file_path() : "";
        const int frame = int(tree.process_frames());
        if (run.arrivals.empty() || run.arrivals.back().second != id) {
            run.arrivals.emplace_back(frame, id);
        }
        auto* robot = dynamic_cast<Player*>(tree.get_first_node_in_group("player"));
        if (auto key = key_d.find(frame); key != key_d.end()) {
            rw::Input::of(tree).parse_input_event(rw::InputEventKey(rw::key::kD, key->second));
        }
        if (frame == 1 && robot) {
            robot->set_global_position({2800.0f, 13 * 16.0f - 12.05f}); // beside the exit
        }
        if (robot && id == kLevel1) {
            run.robot_x[frame] = robot->global_position().x;
        }
    });
    run.last =
        rw::test::run_sim_summary(runner, {"--frames", std::to_string(frames), "--scene", kTutorial,
                                           "--input", input, "--user-dir", dir.path().string()});
    rw::ConfigFile config;
    if (config.load(dir / ContinuePoint::kFileName) == rw::ConfigError::Ok) {
        run.continue_point =
            config.get_value(ContinuePoint::kSection, ContinuePoint::kKey).to_string();
    }
    return run;
}

TEST(SceneChangeInput, EscapeAndEnterUnderTheLoadingScreenDoNotOvertakeTheExit) {
    // Escape, then Enter (Start, were the menu there), while the screen is up.
    ExitRun run = run_exit(R"(40 press ui_cancel
41 release ui_cancel
60 press ui_accept
61 release ui_accept
100 press ui_cancel
101 release ui_cancel
)",
                           300);
    ASSERT_GE(run.arrivals.size(), 2u);
    EXPECT_EQ(run.arrivals[0].second, kTutorial);
    EXPECT_EQ(run.arrivals[1].second, kLevel1) << "no menu and no first level in between";
    EXPECT_EQ(run.arrivals.size(), 2u);
    EXPECT_EQ(run.continue_point, kLevel1);
    EXPECT_EQ(run.last["scene"], kLevel1);
    EXPECT_EQ(run.last["level"]["reloads"], 0);
}

TEST(SceneChangeInput, AKeyHeldThroughTheLoadingScreenMovesTheRobotOnlyOncePressedAgain) {
    ExitRun held = run_exit("", 400);
    ASSERT_EQ(held.arrivals.size(), 2u);
    const int arrived = held.arrivals[1].first;
    ASSERT_GT(held.robot_x.size(), 100u);
    const float spawn = held.robot_x.begin()->second;
    EXPECT_FLOAT_EQ(held.robot_x.rbegin()->second, spawn) << "right is still held";

    // Let go and press again in the new level: the robot walks.
    const int again = arrived + 30;
    ExitRun pressed = run_exit("", again + 60, {{again, false}, {again + 2, true}});
    ASSERT_EQ(pressed.arrivals, held.arrivals);
    EXPECT_FLOAT_EQ(pressed.robot_x.at(again), spawn);
    EXPECT_GT(pressed.robot_x.rbegin()->second, spawn + 50.0f);
}

} // namespace
} // namespace rewild::test
