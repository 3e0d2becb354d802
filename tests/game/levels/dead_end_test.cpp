// Every level of the journey, in both eras: every place the robot can stand
// has a way on to the exit (or to a fall that reloads the level), no crate
// comes back where the robot stands, and every pollution spot can be reached.

#include "tests/game/levels/level_files.h"
#include "tests/game/levels/level_reach.h"

#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    ASSERT_TRUE(r.loaded) << r.level << ": " << r.problem;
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

// A small level: ground 8 tiles down with a pit 8 tiles wide and 7 deep
// (112 px, more than a jump) that the future has filled, the exit beyond
// it, and a crate at `crate_y`. `step` puts a 2-tile step in the pit.
std::string fixture_map(bool step) {
    constexpr int w = 40, h = 16;
    std::vector<int> nature(w * h, 0), trash(w * h, 0);
    for (int y = 8; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool pit = x >= 15 && x < 23 && y < 15 && !(step && x < 17 && y >= 11);
            nature[y * w + x] = pit ? 0 : 1;
            trash[y * w + x] = 1;
        }
    }
    for (int y = 0; y < h; ++y) { // side walls
        nature[y * w] = trash[y * w] = nature[y * w + w - 1] = trash[y * w + w - 1] = 1;
    }
    auto layer = [&](const char* name, const std::vector<int>& cells) {
        std::string data;
        for (int c : cells) {
            data += (data.empty() ? "" : ",") + std::to_string(c);
        }
        return std::string(R"({"type":"tilelayer","name":")") + name + R"(","width":40,"height":16,"data":[)" +
               data + "]}";
    };
    return R"({"width":40,"height":16,"tilewidth":16,"tileheight":16,"orientation":"orthogonal",)"
           R"("tilesets":[{"firstgid":1,"name":"rock","tilewidth":16,"tileheight":16,"columns":1,)"
           R"("tilecount":1,"image":"rock.png","imagewidth":16,"imageheight":16}],"layers":[)" +
           layer("nature", nature) + "," + layer("trash", trash) + "]}";
}

std::string fixture_scene(int crate_y) {
    return R"({"id":"fixture","root":{"type":"level_base","name":"Fixture","children":[
        {"type":"Node2D","name":"World","children":[
          {"type":"TileLayer","name":"NatureLayer","settings":{"map":"maps/fixture.tmj","layer":"nature"}},
          {"type":"TileLayer","name":"TrashLayer","settings":{"map":"maps/fixture.tmj","layer":"trash"}}]},
        {"instance":"scenes/objects/time_object","name":"Crate","settings":{"position":[120,)" +
           std::to_string(crate_y) + R"(]}},
        {"instance":"scenes/player/player","name":"Player","settings":{"position":[48,116]}},
        {"type":"level_exit","name":"LevelExit","settings":{"position":[560,96]},
         "children":[{"type":"CollisionShape2D","name":"CollisionShape2D","settings":{"size":[32,64]}}]}]}})";
}

// The search finds the pit a jump cannot leave (and only the pit), clears it
// once the pit has a step, and sees a crate that comes back where the robot
// stands, but not one that comes back above it.
TEST(DeadEndCheck, FindsAPitAJumpCannotLeaveAndACrateStartWhereTheRobotStands) {
    struct Case {
        bool step;
        int crate_y;
        bool dead_end, crate_hit;
    };
    for (Case c : {Case{false, 120 - 48, true, false}, Case{true, 120 - 48, false, false},
                   Case{true, 120, false, true}}) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " crate at y " << c.crate_y);
        rw::testing::TempFolder folder;
        folder.write("maps/fixture.tmj", fixture_map(c.step));
        const auto scene = folder.write("fixture.scene.json", fixture_scene(c.crate_y));
        const ReachReport r = check_level_file(scene, folder.path());
        ASSERT_TRUE(r.loaded);
        EXPECT_TRUE(r.exit_reached);
        EXPECT_EQ(!r.dead_ends.empty(), c.dead_end) << lines(r.dead_ends);
        for (const std::string& place : r.dead_ends) {
            EXPECT_NE(place.find("past x="), std::string::npos) << place;
            EXPECT_NE(place.find("floor y=240"), std::string::npos) << "only the pit's floor: " << place;
        }
        EXPECT_EQ(!r.crate_spots_hit.empty(), c.crate_hit) << lines(r.crate_spots_hit);
    }
}

} // namespace
} // namespace rewild::test
