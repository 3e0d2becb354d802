#pragma once
// Runs a level through the headless runner with a script and returns the
// summary the runner prints last.

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "game/datas/SceneChanger/scene_sim.h"
#include "game/scenes/maps/level_sim.h"
#include "game/scenes/ui/ending_sim.h"
#include "game/scenes/ui/hud_sim.h"
#include "game/scenes/ui/menu_sim.h"
#include "game/systems/eco/eco_sim.h"
#include "tests/support/sim_summary.h"

#include <string>
#include <vector>

namespace rewild::test {

// Everything a run from the main menu through the levels to the ending
// reports: the level, the ledger, the loading screen, the menu and the ending.
inline void register_journey_sims(rw::SimRegistry& registry) {
    register_level_sim(registry);
    register_eco_sim(registry);
    register_scene_sim(registry);
    register_menu_sim(registry);
    register_ending_sim(registry);
}

inline rw::json::Json run_tutorial(int frames, const std::string& script,
                                   const std::vector<std::string>& extra_args = {}) {
    rw::SimRunner runner;
    register_level_sim(runner.registry());
    std::vector<std::string> args{"--frames", std::to_string(frames),
                                  "--scene",  "scenes/maps/tutorial/TutorialLevel",
                                  "--input",  script};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    return rw::test::run_sim_summary(runner, args);
}

// Runs `scene` for `frames` frames of the replay `script` (a file in this
// folder), with the ledger, the scene changer and the HUD in the summary. A
// `missing_spot` (a node path in the scene) is taken out after the first
// frame, so nothing can clean it.
inline rw::json::Json run_level(const std::string& scene, const std::string& script, int frames,
                                const std::string& missing_spot = "") {
    rw::SimRunner runner;
    register_level_sim(runner.registry());
    register_eco_sim(runner.registry());
    register_scene_sim(runner.registry());
    register_hud_sim(runner.registry());
    if (!missing_spot.empty()) {
        runner.registry().add_frame_hook([missing_spot](rw::App& app) {
            rw::Node* level = app.tree().current_scene();
            if (rw::Node* spot = level ? level->get_node(missing_spot) : nullptr) {
                spot->queue_free();
            }
        });
    }
    return rw::test::run_sim_summary(runner, {"--frames", std::to_string(frames), "--scene", scene,
                                              "--input",
                                              REWILD_SOURCE_DIR "/tests/game/replays/" + script});
}

} // namespace rewild::test
