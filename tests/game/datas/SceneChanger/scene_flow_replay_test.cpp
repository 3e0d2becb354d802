// The end of the journey through the headless runner: the robot, set down on
// the first level's last cliff, walks into its exit; the level plays its
// final sequence, the loading screen brings the ending screen, and accept
// leads back through the loading screen to the main menu.

#include "engine/app/sim_runner.h"
#include "game/datas/SceneChanger/scene_sim.h"
#include "game/scenes/maps/level_sim.h"
#include "game/scenes/player/player.h"
#include "tests/engine/storage/temp_folder.h"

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

// Runs `frames` frames from the robot standing on the last cliff; the summary.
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
            robot->set_global_position({2240.0f, 13 * 16.0f - 12.05f});
        }
    });
    EXPECT_TRUE(runner.parse_args({"--frames", std::to_string(frames), "--scene",
                                   "scenes/maps/tutorial/TutorialLevel", "--input", input,
                                   "--user-dir", dir.path().string()}));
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
