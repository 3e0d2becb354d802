#pragma once
// Runs the first level through the headless runner with a script and returns
// the summary the runner prints last.

#include "engine/app/sim_runner.h"
#include "game/scenes/maps/level_sim.h"

#include <gtest/gtest.h>

#include <sstream>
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
    EXPECT_TRUE(runner.parse_args(args));
    std::ostringstream out;
    EXPECT_EQ(runner.run(out), 0);
    // The summary is the last line the runner writes.
    std::string text = out.str();
    size_t start = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
    rw::json::Json summary = rw::json::Json::parse(
        start == std::string::npos ? text : text.substr(start + 1), nullptr, false);
    EXPECT_FALSE(summary.is_discarded()) << text;
    EXPECT_EQ(summary.value("log_errors", -1), 0);
    return summary;
}

} // namespace rewild::test
