#pragma once
// Runs a prepared rewild-sim runner with `args` and returns the JSON summary
// it printed last (checking that it parses and that the run logged no error).

#include "engine/app/sim_runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace rw::test {

inline json::Json run_sim_summary(SimRunner& runner, const std::vector<std::string>& args) {
    EXPECT_TRUE(runner.parse_args(args));
    std::ostringstream out;
    EXPECT_EQ(runner.run(out), 0);
    const std::string text = out.str();
    const size_t start = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
    json::Json summary = json::Json::parse(
        start == std::string::npos ? text : text.substr(start + 1), nullptr, false);
    EXPECT_FALSE(summary.is_discarded()) << text;
    EXPECT_EQ(summary.value("log_errors", -1), 0);
    return summary;
}

} // namespace rw::test
