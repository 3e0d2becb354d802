#pragma once
// Runs the first level through the headless runner with a script and returns
// the summary the runner prints last.

#include "engine/app/sim_runner.h"
#include "game/datas/SceneChanger/scene_sim.h"
#include "game/scenes/maps/level_sim.h"
#include "game/scenes/ui/ending_sim.h"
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

} // namespace rewild::test
