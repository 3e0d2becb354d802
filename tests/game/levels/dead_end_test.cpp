// Every level of the journey, in both eras: every place the robot can stand
// has a way on to the exit (or to a fall that reloads the level), no crate
// comes back where the robot stands, and every pollution spot can be reached.

#include "tests/game/levels/level_files.h"
#include "tests/game/levels/level_reach.h"

#include <gtest/gtest.h>

namespace rewild::test {
namespace {

std::string lines(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        out += "\n  " + item;
    }
    return out;
}

class EveryLevel : public testing::TestWithParam<std::string> {};

TEST_P(EveryLevel, HasNoDeadEndsAndNoCrateComesBackOntoTheRobot) {
    const ReachReport r = check_level_reach(GetParam());
    ASSERT_TRUE(r.loaded) << r.level << ": no tiles, robot or exit to check";
    EXPECT_TRUE(r.exit_reached) << r.level << ": the exit cannot be reached from the start";
    EXPECT_TRUE(r.dead_ends.empty()) << r.level << ": places with no way on" << lines(r.dead_ends);
    EXPECT_TRUE(r.crate_spots_hit.empty()) << r.level << lines(r.crate_spots_hit);
    EXPECT_TRUE(r.spots_unreached.empty())
        << r.level << ": pollution spots the robot never reaches" << lines(r.spots_unreached);
    GTEST_LOG_(INFO) << r.level << ": " << r.standing_places << " standing places checked";
}

INSTANTIATE_TEST_SUITE_P(Journey, EveryLevel, testing::ValuesIn(level_ids()),
                         [](const testing::TestParamInfo<std::string>& level) {
                             return level.param.substr(level.param.rfind('/') + 1);
                         });

} // namespace
} // namespace rewild::test
