// Each level played from its start to its exit by a script: the scene that
// follows, the continue point the exit stored and the eco ledger at the end.

#include "engine/app/sim_runner.h"
#include "game/datas/SceneChanger/scene_sim.h"
#include "game/scenes/maps/level_sim.h"
#include "game/systems/eco/eco_sim.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rewild::test {
namespace {

using Ids = std::vector<std::string>;

struct LevelRun {
    rw::json::Json summary;
    std::string continue_file;
};

// Runs `scene` for `frames` frames of the script `input`.
LevelRun run_level(const std::string& scene, const std::string& input, int frames) {
    rw::testing::TempFolder user;
    rw::SimRunner runner;
    register_level_sim(runner.registry());
    register_eco_sim(runner.registry());
    register_scene_sim(runner.registry());
    EXPECT_TRUE(runner.parse_args({"--frames", std::to_string(frames), "--scene", scene, "--input",
                                   REWILD_SOURCE_DIR "/tests/game/replays/" + input, "--user-dir",
                                   user.path().string()}));
    std::ostringstream out;
    EXPECT_EQ(runner.run(out), 0);
    const std::string text = out.str();
    const size_t start = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
    LevelRun run;
    run.summary = rw::json::Json::parse(start == std::string::npos ? text : text.substr(start + 1),
                                        nullptr, false);
    EXPECT_FALSE(run.summary.is_discarded()) << text;
    std::ifstream cfg(user / "eco_continue.cfg");
    std::stringstream content;
    content << cfg.rdbuf();
    run.continue_file = content.str();
    return run;
}

TEST(LevelExitReplay, TheTutorialLeadsIntoTheFirstLevelWithBothSpotsCleaned) {
    // Standing in the exit at the end of the corridor, the loading screen up.
    LevelRun leaving =
        run_level("scenes/maps/tutorial/TutorialLevel", "tutorial_route.input", 1290);
    EXPECT_EQ(leaving.summary.value("log_errors", -1), 0);
    EXPECT_TRUE(leaving.summary["loading"]["shown"].get<bool>());
    EXPECT_NE(leaving.continue_file.find("scenes/maps/level_1/Level1"), std::string::npos);
    const rw::json::Json& eco = leaving.summary["eco"];
    EXPECT_EQ(eco["cleaned"].get<Ids>(), (Ids{"oil_spill_01", "toxic_pool_01"}));
    EXPECT_EQ(eco["points"], 25);
    EXPECT_DOUBLE_EQ(eco["restoration_percent"].get<double>(), 100.0);

    // In the first level: its spots have joined the journey's ledger, so the
    // same two cleanups now weigh two elevenths of everything met.
    LevelRun arrived =
        run_level("scenes/maps/tutorial/TutorialLevel", "tutorial_route.input", 1460);
    EXPECT_EQ(arrived.summary.value("log_errors", -1), 0);
    EXPECT_EQ(arrived.summary["scene"], "scenes/maps/level_1/Level1");
    EXPECT_EQ(arrived.summary["level"]["id"], "scenes/maps/level_1/Level1");
    EXPECT_FALSE(arrived.summary["loading"]["shown"].get<bool>());
    EXPECT_EQ(arrived.summary["eco"]["points"], 25);
    EXPECT_NEAR(arrived.summary["eco"]["restoration_percent"].get<double>(), 200.0 / 11.0, 1e-9);
}

TEST(LevelExitReplay, TheFirstLevelCleansFiveSpotsAndLeadsToTheSecond) {
    LevelRun run = run_level("scenes/maps/level_1/Level1", "level_1_route.input", 1900);
    EXPECT_EQ(run.summary.value("log_errors", -1), 0);
    EXPECT_EQ(run.summary["scene"], "scenes/maps/level_2/Level2");
    EXPECT_NE(run.continue_file.find("scenes/maps/level_2/Level2"), std::string::npos);
    const rw::json::Json& eco = run.summary["eco"];
    EXPECT_EQ(eco["cleaned"].get<Ids>(),
              (Ids{"river_02", "river_01", "oil_barrels_01", "oil_slick_01", "oil_drums_02"}));
    EXPECT_EQ(eco["points"], 65);
    // Everything but the top ledge's 1.5 of the first level's 9, now weighed
    // against the second level's 9 as well, whose spots joined on arrival.
    EXPECT_NEAR(eco["restoration_percent"].get<double>(), 750.0 / 18.0, 1e-9);
}

} // namespace
} // namespace rewild::test
