// Coming back to a journey: the careful journey is played from the main menu
// to its ending (the last exit stored the ending as the place to continue
// from); the game is started again over the same per-user folder
// and Continue is chosen. The ending shows the journey's own percentage, not
// an empty ledger's. Stopped after the tutorial instead, Continue opens the
// first level with the tutorial's points on the HUD. Start, on the other
// hand, replaces the journey's record with an empty one.

#include "engine/app/sim_runner.h"
#include "engine/storage/json.h"
#include "game/scenes/ui/hud_sim.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/game/replays/replay_run.h"
#include "tests/support/sim_summary.h"

#include <gtest/gtest.h>

#include <string>

namespace rewild::test {
namespace {

// One down from Start is Continue.
constexpr const char* kContinue = R"(# continue the journey
10 press ui_down
11 release ui_down
20 press ui_accept
21 release ui_accept
)";

// The main menu for `frames` frames of `script`, over the per-user folder `user`.
rw::json::Json run_menu(const rw::testing::TempFolder& user, const std::string& script,
                        int frames) {
    rw::SimRunner runner;
    rw::SimRegistry& registry = runner.registry();
    register_journey_sims(registry);
    register_hud_sim(registry);
    return rw::test::run_sim_summary(runner, {"--frames", std::to_string(frames), "--scene",
                                              "scenes/ui/main_menu", "--input", script,
                                              "--user-dir", user.path().string()});
}

std::string replay(const char* name) {
    return REWILD_SOURCE_DIR "/tests/game/replays/" + std::string(name);
}

TEST(ContinueReplay, AfterTheWholeJourneyTheEndingShowsItsRealPercentageUntilANewStart) {
    rw::testing::TempFolder user;
    // The journey's ending screen comes at frame 23110; play stops on it.
    rw::json::Json journey = run_menu(user, replay("journey_good.input"), 23200);
    ASSERT_EQ(journey["scene"], "scenes/ui/ending_screen");
    const double percent = 66.5 / 70.0 * 100.0;
    ASSERT_DOUBLE_EQ(journey["ending"]["restoration"].get<double>(), percent);

    std::string script = user.write("continue.input", kContinue).string();
    rw::json::Json again = run_menu(user, script, 260);
    EXPECT_EQ(again["scene"], "scenes/ui/ending_screen");
    EXPECT_TRUE(again["ending"]["good"].get<bool>());
    EXPECT_DOUBLE_EQ(again["ending"]["restoration"].get<double>(), percent);

    // Start instead: a new journey, whose empty record replaces the old one.
    std::string start = user.write("start.input", "10 press ui_accept\n11 release ui_accept\n");
    run_menu(user, start, 60);
    EXPECT_EQ(user.read("eco_continue.cfg"),
              "[continue]\nscene = \"scenes/maps/tutorial/TutorialLevel\"\n");
    auto slot = rw::json::parse(user.read("saves/slot_0.save"));
    ASSERT_TRUE(slot && slot->is_object());
    EXPECT_EQ((*slot)["eco_data"]["eco_points"], 0);
    EXPECT_TRUE((*slot)["eco_data"]["eco_object_states"].empty());
    EXPECT_TRUE((*slot)["eco_data"]["registered_objects"].empty());
}

TEST(ContinueReplay, AfterTheTutorialTheFirstLevelStartsWithItsPoints) {
    rw::testing::TempFolder user;
    // The first level arrives at frame 1501; play stops before its first cleanup.
    rw::json::Json played = run_menu(user, replay("journey_good.input"), 1510);
    ASSERT_EQ(played["scene"], "scenes/maps/level_1/Level1");
    ASSERT_EQ(played["eco"]["points"], 25);

    std::string script = user.write("continue.input", kContinue).string();
    rw::json::Json again = run_menu(user, script, 260);
    EXPECT_EQ(again["scene"], "scenes/maps/level_1/Level1");
    EXPECT_EQ(again["eco"]["points"], 25);
    EXPECT_EQ(again["eco"]["cleaned"], (rw::json::Json{"oil_spill_01", "toxic_pool_01"}));
    EXPECT_EQ(again["hud"]["points"], played["hud"]["points"]);
    EXPECT_NEAR(again["eco"]["restoration_percent"].get<double>(), 200.0 / 11.0, 1e-9);
}

} // namespace
} // namespace rewild::test
