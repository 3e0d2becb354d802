// Each level played from its start to its exit by a script: the scene that
// follows, the continue point the exit stored and the eco ledger at the end.

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "engine/scene/node_2d.h"
#include "game/datas/SceneChanger/scene_sim.h"
#include "game/scenes/maps/level_sim.h"
#include "game/systems/eco/eco_sim.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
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

// The route leans on the second crate's heap in the future and switches to
// the past still walking; the same route leaning for another two seconds
// first pushes the crate just as far in the second after its switch.
TEST(LevelExitReplay, TheSecondCrateMovesHoweverLongTheRobotLeanedOnItsHeap) {
    std::ifstream route_file(REWILD_SOURCE_DIR "/tests/game/replays/level_1_route.input");
    std::vector<std::string> route;
    bool found = false;
    for (std::string line; !found && std::getline(route_file, line);) {
        found = line == "1140 press switch_time";
        if (!found) {
            route.push_back(line);
        }
    }
    ASSERT_TRUE(found) << "the route's switch beside the second crate";
    for (int switch_at : {1140, 1260}) {
        SCOPED_TRACE(switch_at);
        rw::testing::TempFolder dir;
        std::string script;
        for (const std::string& line : route) {
            script += line + "\n";
        }
        script += std::to_string(switch_at) + " press switch_time\n" +
                  std::to_string(switch_at + 1) + " release switch_time\n";
        std::vector<float> crate_x;
        rw::SimRunner runner;
        register_level_sim(runner.registry());
        runner.registry().add_frame_hook([&crate_x](rw::App& app) {
            rw::Node* level = app.tree().current_scene();
            auto* crate = level ? level->get_node_as<rw::Node2D>("LowBox/PastBox") : nullptr;
            crate_x.push_back(crate ? crate->global_position().x : NAN);
        });
        ASSERT_TRUE(runner.parse_args({"--frames", std::to_string(switch_at + 61), "--scene",
                                       "scenes/maps/level_1/Level1", "--input",
                                       dir.write("lean.input", script).string(), "--user-dir",
                                       dir.path().string()}));
        std::ostringstream out;
        ASSERT_EQ(runner.run(out), 0);
        ASSERT_EQ(crate_x.size(), size_t(switch_at + 61));
        EXPECT_EQ(crate_x[size_t(switch_at - 1)], crate_x[0]) << "untouched until the switch";
        EXPECT_NEAR(crate_x.back() - crate_x[size_t(switch_at)], 93.0f, 3.0f);
    }
}

} // namespace
} // namespace rewild::test
