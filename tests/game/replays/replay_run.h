#pragma once
// Runs the first level through the headless runner with a script and returns
// the summary the runner prints last.

#include "engine/app/sim_runner.h"
#include "game/scenes/maps/level_sim.h"
#include "tests/support/sim_summary.h"

#include <string>
#include <vector>

namespace rewild::test {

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
