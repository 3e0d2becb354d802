// The end of the journey through the headless runner: the robot, set down
// beside a level's exit that is made the journey's last, walks into it; the
// level plays its final sequence, the loading screen brings the ending
// screen, and accept leads back through the loading screen to the main menu.

#include "engine/app/sim_runner.h"
#include "game/datas/SceneChanger/level_exit.h"
#include "game/datas/SceneChanger/scene_sim.h"
#include "game/scenes/maps/level_sim.h"
#include "game/scenes/player/player.h"
#include "tests/engine/storage/temp_folder.h"

#include "tests/support/sim_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace rewild::test {
namespace {

constexpr const char* kScript = R"(# walk into the exit, then leave the ending
0 press move_right
420 press ui_accept
421 release ui_accept
)";

// Runs `frames` frames from the robot standing on the tutorial's last cliff,
// its exit leading to the ending as the last level's does; the summary.
rw::json::Json run_to(int frames) {
    rw::testing::TempFolder dir;
    std::string input = dir.write("end.input", kScript).string();
    rw::SimRunner runner;
    register_level_sim(runner.registry());
    register_scene_sim(runner.registry());
    runner.registry().add_frame_hook([](rw::App& app) {
        if (app.tree().process_frames() != 1) {
            return;
        }
        if (auto* robot = dynamic_cast<Player*>(app.tree().get_first_node_in_group("player"))) {
            robot->set_global_position({2800.0f, 13 * 16.0f - 12.05f});
        }
        rw::Node* scene = app.tree().current_scene();
        if (auto* exit = scene ? scene->get_node_as<LevelExit>("LevelExit") : nullptr) {
            exit->next_level_path.clear();
        }
    });
    return rw::test::run_sim_summary(runner, {"--frames", std::to_string(frames), "--scene",
                                   "scenes/maps/tutorial/TutorialLevel", "--input", input,
                                   "--user-dir", dir.path().string()});
}

TEST(SceneFlowReplay, FromTheLastExitThroughTheEndingBackToTheMainMenu) {
    rw::json::Json fading = run_to(100);
    EXPECT_EQ(fading["scene"], "scenes/maps/tutorial/TutorialLevel");
    EXPECT_TRUE(fading["level"]["is_future"].get<bool>()) << "the last view is the future";
    EXPECT_FALSE(fading["loading"]["shown"].get<bool>()) << "the level's own fade first";

    rw::json::Json loading = run_to(200);
    EXPECT_EQ(loading["scene"], "scenes/maps/tutorial/TutorialLevel");
    EXPECT_TRUE(loading["loading"]["shown"].get<bool>());
    EXPECT_GT(loading["loading"]["progress"].get<double>(), 0.0);
    EXPECT_LT(loading["loading"]["progress"].get<double>(), 1.0);

    rw::json::Json ending = run_to(400);
    EXPECT_EQ(ending["scene"], "scenes/ui/ending_screen");
    EXPECT_FALSE(ending["loading"]["shown"].get<bool>());
    EXPECT_TRUE(ending["player"].is_null());

    rw::json::Json menu = run_to(600);
    EXPECT_EQ(menu["scene"], "scenes/ui/main_menu");
    EXPECT_FALSE(menu["loading"]["shown"].get<bool>());
}

} // namespace
} // namespace rewild::test
