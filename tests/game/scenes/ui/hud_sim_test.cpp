// The HUD inside the first level, run headless through the runner with the
// level's replay script: the gauge and glitch while the future drains the
// robot, the crushed screen after the landfill returns around it, and a fresh
// HUD after the one reload; and the panel in the stored language.

#include "engine/app/sim_runner.h"
#include "engine/storage/config_file.h"
#include "game/scenes/maps/level_sim.h"
#include "game/scenes/ui/hud_sim.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/sim_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rewild::test {
namespace {

const std::string kScript = REWILD_SOURCE_DIR "/tests/game/replays/tutorial_level.input";

rw::json::Json run_level(int frames, std::vector<std::string> extra = {}) {
    rw::SimRunner runner;
    register_level_sim(runner.registry());
    register_hud_sim(runner.registry());
    std::vector<std::string> args = {"--frames", std::to_string(frames),
                                     "--scene",  "scenes/maps/tutorial/TutorialLevel",
                                     "--input",  kScript};
    args.insert(args.end(), extra.begin(), extra.end());
    return rw::test::run_sim_summary(runner, args);
}

TEST(HudInTheLevel, ShowsTheDrainTheCrushAndAFreshStart) {
    // On the landfill bridge, nearly empty: the glitch is up, the gauge low.
    rw::json::Json bridge = run_level(745);
    const rw::json::Json& low = bridge["hud"];
    ASSERT_TRUE(low.is_object());
    EXPECT_DOUBLE_EQ(low["gauge"].get<double>(), bridge["player"]["health"].get<double>());
    EXPECT_LT(low["gauge"].get<double>(), 5.0);
    EXPECT_TRUE(low["glitch_visible"].get<bool>());
    EXPECT_FALSE(low["death_screen_visible"].get<bool>());
    // On its way the robot touched the landfill spot, which carries half of
    // the level's restoration weight.
    EXPECT_EQ(low["points"], "Eco: 20");
    EXPECT_EQ(low["restoration"], "Restored: 50%");

    // Crushed: the crushed screen is up and the glitch is gone.
    rw::json::Json dying = run_level(1000);
    EXPECT_TRUE(dying["hud"]["death_screen_visible"].get<bool>());
    EXPECT_FALSE(dying["hud"]["glitch_visible"].get<bool>());
    EXPECT_EQ(dying["level"]["reloads"], 0);

    // One reload: a new HUD with a full gauge.
    rw::json::Json after = run_level(1100);
    EXPECT_EQ(after["level"]["reloads"], 1);
    EXPECT_EQ(after["hud"]["gauge"].get<double>(), 100.0);
    EXPECT_FALSE(after["hud"]["death_screen_visible"].get<bool>());
    EXPECT_FALSE(after["hud"]["glitch_visible"].get<bool>());
    EXPECT_FALSE(after["hud"]["prompt_visible"].get<bool>());
}

TEST(HudInTheLevel, ThePanelSpeaksTheStoredLanguage) {
    rw::testing::TempFolder user;
    for (auto [code, points] : {std::pair{"ru", "Эко: 0"}, std::pair{"kk", "Эко: 0"}}) {
        rw::ConfigFile config;
        config.set_value("locale", "code", code);
        ASSERT_EQ(config.save(user / "locale.cfg"), rw::ConfigError::Ok);
        rw::json::Json s = run_level(5, {"--user-dir", user.path().string()});
        EXPECT_EQ(s["hud"]["points"], points) << code;
        EXPECT_NE(s["hud"]["restoration"], "Restored: 0%") << code;
    }
}

} // namespace
} // namespace rewild::test
