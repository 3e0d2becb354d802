// A new player's first minute through the headless runner: the game opens
// in the main menu with the focus on Start and Continue off; accept starts
// the first level behind the loading screen; the level's cancel action leads
// straight back to the menu, where Continue is now on; one step down and
// accept continue in the first level. The summary's `menu` follows the focus.

#include "engine/app/sim_runner.h"
#include "game/datas/SceneChanger/scene_sim.h"
#include "game/scenes/maps/level_sim.h"
#include "game/scenes/ui/menu_sim.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/sim_summary.h"

#include <gtest/gtest.h>

#include <string>

namespace rewild::test {
namespace {

constexpr const char* kScript = R"(# start, leave the level, continue
10 press ui_accept
11 release ui_accept
250 press ui_cancel
251 release ui_cancel
270 press ui_down
271 release ui_down
280 press ui_accept
281 release ui_accept
)";

rw::json::Json run_to(const rw::testing::TempFolder& dir, int frames) {
    std::string input = dir.write("journey.input", kScript).string();
    rw::SimRunner runner;
    register_level_sim(runner.registry()); // the game's types and services
    register_scene_sim(runner.registry());
    register_menu_sim(runner.registry());
    return rw::test::run_sim_summary(runner, {"--frames", std::to_string(frames), "--scene",
                                              "scenes/ui/main_menu", "--input", input, "--user-dir",
                                              dir.path().string()});
}

TEST(MainMenuReplay, StartLeaveWithCancelAndContinueWhereTheJourneyWas) {
    struct Stop {
        int frames;
        const char* scene;
        const char* focused; // nullptr: not in the menu
        bool continue_enabled;
    };
    const Stop stops[] = {{5, "scenes/ui/main_menu", "StartButton", false},
                          {240, "scenes/maps/tutorial/TutorialLevel", nullptr, false},
                          {265, "scenes/ui/main_menu", "StartButton", true},
                          {275, "scenes/ui/main_menu", "ContinueButton", true},
                          {500, "scenes/maps/tutorial/TutorialLevel", nullptr, false}};
    for (const Stop& stop : stops) {
        rw::testing::TempFolder dir;
        rw::json::Json summary = run_to(dir, stop.frames);
        EXPECT_EQ(summary["scene"], stop.scene) << stop.frames;
        if (!stop.focused) {
            EXPECT_TRUE(summary["menu"].is_null()) << stop.frames;
            continue;
        }
        EXPECT_EQ(summary["menu"]["focused"], stop.focused) << stop.frames;
        EXPECT_EQ(summary["menu"]["continue_enabled"], stop.continue_enabled) << stop.frames;
        EXPECT_EQ(summary["menu"]["settings_open"], false);
    }
}

} // namespace
} // namespace rewild::test
