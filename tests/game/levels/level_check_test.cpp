// Checks over every level scene under assets/scenes/maps/: each one loads and
// runs, every exit leads somewhere that exists, the exits chain from the
// first level to the ending, eco ids stay apart between levels, the eco
// weights follow the journey's plan (docs/levels.md), the hint signs have
// their texts in every language and the first level's litter lands on open
// ground.
//
// Levels that are planned but not built yet are "pending": an exit may lead to
// one whose scene is still missing, the chain stops there, and the plan's
// numbers stand in for it. Any other missing target fails.

#include "engine/app/sim_runner.h"
#include "engine/resources/resource_root.h"
#include "engine/resources/tiled_map.h"
#include "engine/storage/json.h"
#include "game/datas/SceneChanger/level_exit.h"
#include "game/scenes/maps/level_1_garbage_spawner.h"
#include "game/scenes/maps/level_sim.h"
#include "game/scenes/ui/ending_screen.h"
#include "game/systems/input/action_names.h"
#include "game/systems/presentation/payoff_cluster.h"
#include "tests/game/levels/level_files.h"
#include "tests/support/sim_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace rewild::test {
namespace {

namespace fs = std::filesystem;
using rw::json::Json;

const fs::path kAssets = kLevelAssets;
constexpr const char* kFirstLevel = "scenes/maps/tutorial/TutorialLevel";
// Spots whose every instance is in this group may share their id between levels.
constexpr const char* kSharedSpotGroup = "shared_eco_spot";

// The journey's eco plan: per level, the weight of the spots whose cleanup
// opens the way on (a future effect with collision shapes follows them), and
// the weights of the others, heaviest first.
struct PlannedLevel {
    std::string id;
    double route_weight = 0.0;
    std::vector<double> optional_weights;
};

// The weights add up to 70: 22 on the route and 48 optional. journey_percent takes the first
// entries of optional_weights as the heaviest, so each list must stay in descending order; the
// comparison with the scenes depends on that order too.
const std::vector<PlannedLevel> kPlan = {
    {"scenes/maps/tutorial/TutorialLevel", 2.0, {}},
    {"scenes/maps/level_1/Level1", 2.0, {2.0, 2.0, 1.5, 1.5}},
    {"scenes/maps/level_2/Level2", 2.0, {3.0, 2.0, 2.0}},
    {"scenes/maps/level_3/Level3", 5.0, {3.0, 2.0, 2.0}},
    {"scenes/maps/level_4/Level4", 2.0, {3.0, 2.0}},
    {"scenes/maps/level_5/Level5", 2.0, {3.0, 2.0, 2.0}},
    {"scenes/maps/level_6/Level6", 2.0, {3.0, 2.0, 2.0}},
    {"scenes/maps/level_7/Level7", 5.0, {3.0, 3.0, 2.0}},
};

// An id outside the plan is never pending, so a misspelt exit target still fails instead of ending
// the chain quietly.
bool is_pending(const std::string& id) {
    return std::any_of(kPlan.begin(), kPlan.end(),
                       [&](const PlannedLevel& p) { return p.id == id; }) &&
           !fs::exists(kAssets / (id + ".scene.json"));
}

struct Spot {
    std::string eco_id;
    // A spot without a numeric restoration_weight counts as 1.
    double weight = 1.0;
    bool shared = false;
};

// What one scene file says, gathered in a single walk. The spots and route_ids are filled
// independently, because an effect may stand before or after its spot in the tree; the weights
// test matches them by eco_id afterwards.
struct LevelFile {
    std::string id;
    Json root;
    std::vector<std::string> exit_targets;
    std::vector<Spot> spots;
    std::set<std::string> route_ids; // ids a future effect with collision follows
    std::vector<rw::Vec2> spawners;
    std::string map_path;
};

// A file that does not read records a test failure and gives back a LevelFile with nothing but its
// id, so callers then see empty lists.
LevelFile read_level(const std::string& id) {
    LevelFile level;
    level.id = id;
    Json file = read_json_file(kAssets / (id + ".scene.json"));
    EXPECT_TRUE(file.is_object() && file.contains("root")) << id;
    // EXPECT_TRUE lets the function go on after a failure, so the same condition is needed again
    // to keep the code below from reading a root that is not there.
    if (!file.is_object() || !file.contains("root")) {
        return level;
    }
    level.root = file["root"];
    each_node(level.root, [&](const Json& node) {
        const std::string type = type_of(node);
        if (type == "level_exit") {
            // A non-empty next_level_path wins, then ending_scene_path, then the default ending.
            // An exit with neither setting therefore counts as leading to the ending.
            Json next = setting(node, "next_level_path");
            Json ending = setting(node, "ending_scene_path");
            level.exit_targets.push_back(next.is_string() && !next.get<std::string>().empty()
                                             ? next.get<std::string>()
                                         : ending.is_string() ? ending.get<std::string>()
                                                              : LevelExit::kDefaultEndingScene);
        } else if (type == "EcoObject") {
            Spot spot;
            spot.eco_id = setting(node, "eco_id").get<std::string>();
            Json weight = setting(node, "restoration_weight");
            spot.weight = weight.is_number() ? weight.get<double>() : 1.0;
            Json groups = node.value("groups", Json::array());
            spot.shared = std::find(groups.begin(), groups.end(), kSharedSpotGroup) != groups.end();
            level.spots.push_back(spot);
        } else if (type == "EcoFutureEffect") {
            Json shapes = setting(node, "affected_collision_paths");
            // Only an effect that names collision shapes can open or close a way, so only such an
            // effect makes its eco_id a route id.
            if (shapes.is_array() && !shapes.empty()) {
                level.route_ids.insert(setting(node, "eco_id").get<std::string>());
            }
        } else if (type == "level_1_garbage_spawner") {
            Json pos = setting(node, "position");
            // The position is taken as written, without the positions of the parent nodes, so it
            // is a place in the world only while the nodes above the spawner sit at the origin. A
            // missing position reads as 0,0.
            level.spawners.push_back(
                pos.is_array() ? rw::Vec2{pos[0].get<float>(), pos[1].get<float>()} : rw::Vec2{});
        } else if (type == "TileLayer" && level.map_path.empty()) {
            // The first tile layer that names a map decides it. The tests below load both the
            // nature and the trash layer from this one file.
            level.map_path = setting(node, "map").get<std::string>();
        }
    });
    return level;
}

TEST(LevelCheck, EveryLevelLoadsAndStartsInThePast) {
    const std::vector<std::string> ids = level_ids();
    ASSERT_GE(ids.size(), 2u);
    for (const std::string& id : ids) {
        rw::SimRunner runner;
        register_level_sim(runner.registry());
        // The robot must stand on a floor by the end of three frames, so a start placed well above
        // the ground fails here.
        Json s = rw::test::run_sim_summary(runner, {"--frames", "3", "--scene", id});
        EXPECT_EQ(s["level"]["id"], id);
        EXPECT_FALSE(s["level"]["is_future"].get<bool>()) << id;
        EXPECT_TRUE(s["player"]["on_floor"].get<bool>()) << id;
        EXPECT_FALSE(s["player"]["is_dying"].get<bool>()) << id;
    }
}

// Follows the exits from the first level and crosses each visited level off a set. What is left in
// the set at the end is a level that no exit leads to.
TEST(LevelCheck, ExitsChainFromTheFirstLevelToTheEnding) {
    const std::vector<std::string> ids = level_ids();
    std::set<std::string> unvisited(ids.begin(), ids.end());
    std::string current = kFirstLevel;
    std::vector<std::string> chain;
    bool reached_ending = false;
    while (!current.empty()) {
        // erase gives 0 both for an id that is no level and for one already visited. Stopping here
        // also keeps a loop of exits from running forever.
        ASSERT_TRUE(unvisited.erase(current)) << current << " is not a level, or comes twice";
        chain.push_back(current);
        LevelFile level = read_level(current);
        ASSERT_FALSE(level.exit_targets.empty()) << current << " has no exit";
        const std::string target = level.exit_targets.front();
        for (const std::string& t : level.exit_targets) {
            EXPECT_EQ(t, target) << current << ": its exits lead to different places";
        }
        // Only a target that exists as a level scene sets current again; the ending and a pending
        // level leave it empty, which ends the loop.
        current.clear();
        if (target == LevelExit::kDefaultEndingScene) {
            EXPECT_TRUE(fs::exists(kAssets / (target + ".scene.json")));
            reached_ending = true;
        } else if (fs::exists(kAssets / (target + ".scene.json"))) {
            current = target;
        } else {
            ASSERT_TRUE(is_pending(target)) << chain.back() << " leads to missing " << target;
            GTEST_LOG_(INFO) << "the chain stops at the pending " << target;
        }
    }
    // The message is built only when the check fails, so begin() is not dereferenced on an empty
    // set.
    EXPECT_TRUE(unvisited.empty()) << "a level no exit leads to: " << *unvisited.begin();
    // While the last planned level has no scene yet, the chain may stop short of the ending. Once
    // that scene exists, the ending has to be reached.
    EXPECT_TRUE(reached_ending || is_pending(kPlan.back().id));
    EXPECT_EQ(chain.front(), kFirstLevel);
    EXPECT_GE(chain.size(), 2u);
}

TEST(LevelCheck, EcoIdsBelongToOneLevelUnlessSharedOnPurpose) {
    std::map<std::string, std::set<std::string>> levels_of;
    std::map<std::string, bool> all_shared;
    for (const std::string& id : level_ids()) {
        for (const Spot& spot : read_level(id).spots) {
            levels_of[spot.eco_id].insert(id);
            // emplace leaves an existing entry alone, so the line after it combines the flag over
            // the instances seen so far. One instance without the group makes the id count as not
            // shared, whichever level it is in.
            auto [it, fresh] = all_shared.emplace(spot.eco_id, spot.shared);
            it->second = it->second && spot.shared;
        }
    }
    for (const auto& [eco_id, levels] : levels_of) {
        if (levels.size() > 1) {
            EXPECT_TRUE(all_shared[eco_id]) << eco_id << " is in " << levels.size()
                                            << " levels without the group " << kSharedSpotGroup;
        }
    }
}

// The journey's restoration when, in every level, the route spots and the
// optional ones past the first `skipped` heaviest are cleaned.
double journey_percent(const std::vector<PlannedLevel>& plan, size_t skipped) {
    // With the plan above the total is 70. Skipping one spot in each level loses 20 and leaves 50
    // of 70, about 71.4 percent; skipping two loses 35 and leaves 50 percent. The plan must hold
    // some weight, as the total is the divisor.
    double cleaned = 0.0, total = 0.0;
    for (const PlannedLevel& level : plan) {
        total += level.route_weight;
        cleaned += level.route_weight;
        for (size_t i = 0; i < level.optional_weights.size(); ++i) {
            total += level.optional_weights[i];
            // A skipped count larger than the list simply cleans none of the level's optional
            // spots.
            cleaned += i < skipped ? 0.0 : level.optional_weights[i];
        }
    }
    return 100.0 * cleaned / total;
}

TEST(LevelCheck, WeightsFollowThePlanAndTheGoodEndingNeedsMostSpots) {
    for (const PlannedLevel& planned : kPlan) {
        if (is_pending(planned.id)) {
            continue;
        }
        LevelFile level = read_level(planned.id);
        double route = 0.0;
        std::vector<double> optional;
        for (const Spot& spot : level.spots) {
            EXPECT_GT(spot.weight, 0.0) << spot.eco_id;
            // A spot belongs to the route when an effect with collision paths follows its id.
            // Several spots with one such id add their weights together.
            if (level.route_ids.count(spot.eco_id)) {
                route += spot.weight;
            } else {
                optional.push_back(spot.weight);
            }
        }
        // Sorting through reverse iterators puts the heaviest first, the order the plan uses. The
        // lists are then compared whole, so an extra or a missing spot fails as well as a wrong
        // weight.
        std::sort(optional.rbegin(), optional.rend());
        EXPECT_DOUBLE_EQ(route, planned.route_weight) << planned.id;
        EXPECT_EQ(optional, planned.optional_weights) << planned.id;
    }
    // The three results are about 31.4 percent with no optional spot (99 is more than any level
    // has), 71.4 with one skipped and 50 with two. The threshold must therefore lie above 50 and
    // no higher than 71.4.
    const double threshold = EndingScreen::kGoodEndingPercent;
    // A careless run cleans only what opens the way: the bad ending.
    EXPECT_LT(journey_percent(kPlan, 99), threshold);
    // Leaving the heaviest optional spot of every level still ends well...
    EXPECT_GE(journey_percent(kPlan, 1), threshold);
    // ...but not leaving two in every level.
    EXPECT_LT(journey_percent(kPlan, 2), threshold);
}

// The texts a catalogue gives its keys (non-empty ones only).
std::map<std::string, std::string> translated_texts(const std::string& language) {
    // Reads only entries whose msgid and msgstr each fit on one line; continuation lines are
    // passed over and escapes stay as written. A file that does not open gives an empty map.
    std::ifstream in(kAssets / "translations" / (language + ".po"));
    std::map<std::string, std::string> texts;
    std::string line, key;
    while (std::getline(in, line)) {
        if (line.starts_with("msgid \"")) {
            // The opening part takes 7 characters and the closing quote one, so a 12-character
            // line holds a key of 4.
            key = line.substr(7, line.size() - 8);
        } else if (line.starts_with("msgstr \"") && line.size() > 9 && !key.empty()) {
            // A msgstr line longer than 9 characters has text between its quotes. The catalogue
            // header has an empty msgid, so its msgstr is left out by the check for an empty key.
            texts[key] = line.substr(8, line.size() - 9);
        }
    }
    return texts;
}

// The names a text puts in braces, in order.
std::vector<std::string> braced_names(const std::string& text) {
    std::vector<std::string> names;
    for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        // An opening brace that is never closed gives no name.
        const size_t end = text.find('}', at);
        if (end != std::string::npos) {
            names.push_back(text.substr(at + 1, end - at - 1));
        }
    }
    // Sorted, because a translation may place the same names in another order. Repeated names are
    // kept, so each language must also use a name equally often.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(LevelCheck, HintSignsNameTheirKeysInEveryLanguage) {
    // The English text decides which names a sign must have. A key missing there gives no names,
    // but the language loop below starts with English and fails on it.
    const auto english = translated_texts("en");
    int signs = 0, naming = 0;
    for (const std::string& id : level_ids()) {
        each_node(read_level(id).root, [&](const Json& node) {
            // Plain labels are let through to the check below on purpose of failing it: a Label
            // counts as a sign, and the next expectation demands a hint_sign.
            if (type_of(node) != "Label" && type_of(node) != "hint_sign") {
                return;
            }
            ++signs;
            EXPECT_EQ(type_of(node), "hint_sign") << id << ": a sign that cannot name keys";
            const std::string key = setting(node, "text").get<std::string>();
            const std::vector<std::string> names =
                braced_names(english.count(key) ? english.at(key) : "");
            naming += names.empty() ? 0 : 1;
            for (const std::string& name : names) {
                EXPECT_TRUE(is_nameable_action(name)) << key << " names {" << name << "}";
            }
            for (const char* language : {"en", "ru", "kk"}) {
                const auto texts = translated_texts(language);
                auto it = texts.find(key);
                // This ASSERT returns from the lambda only, so the walk goes on to the next node
                // and other signs are still checked.
                ASSERT_TRUE(it != texts.end()) << id << ": " << key << " has no " << language;
                EXPECT_EQ(braced_names(it->second), names) << key << " in " << language;
            }
        });
    }
    // The lower bounds keep the test from passing when the walk finds no signs at all.
    EXPECT_GE(signs, 7);
    EXPECT_GE(naming, 3) << "the signs that teach a key name it";
}

TEST(LevelCheck, TheLitterScattersOverOpenGroundWithAFloorBelow) {
    const rw::ResourceRoot root{fs::path(REWILD_TEST_ASSET_DIR)};
    int spawners = 0;
    for (const std::string& id : level_ids()) {
        LevelFile level = read_level(id);
        for (rw::Vec2 pos : level.spawners) {
            ++spawners;
            // The scatter is taken as the square of side 2r around this centre, which covers the
            // circle and its corners.
            const rw::Vec2 centre = pos + Level1GarbageSpawner::kSpawnCenter;
            const float r = float(Level1GarbageSpawner::kSpreadRadius);
            for (const char* layer : {"nature", "trash"}) {
                auto grid = rw::load_tile_grid(root, level.map_path, layer);
                ASSERT_TRUE(grid) << id << " " << layer;
                // Cells outside the map count as rock, so a scatter that reaches over the edge
                // fails.
                auto cell = [&](int x, int y) {
                    return x < 0 || y < 0 || x >= grid->width || y >= grid->height
                               ? rw::TileCollision::Full
                               : grid->tileset.collision_of(
                                     grid->cells[size_t(y) * size_t(grid->width) + size_t(x)]);
                };
                // Pixels become cells of 16: a centre at x 100 with a radius of 20 spans 80 to
                // 120, which is cells 5 to 7.
                const int x0 = int((centre.x - r) / 16), x1 = int((centre.x + r) / 16);
                const int y0 = int((centre.y - r) / 16), y1 = int((centre.y + r) / 16);
                // Each column must be free of full rock from y0 to y1, and the row below must hold
                // something to land on. A one-way tile passes both checks.
                for (int x = x0; x <= x1; ++x) {
                    for (int y = y0; y <= y1; ++y) {
                        EXPECT_NE(cell(x, y), rw::TileCollision::Full)
                            << id << " " << layer << ": litter inside rock at cell " << x << ","
                            << y;
                    }
                    // The floor starts right under the scatter.
                    EXPECT_NE(cell(x, y1 + 1), rw::TileCollision::None)
                        << id << " " << layer << ": no floor under cell " << x << "," << y1;
                }
            }
        }
    }
    EXPECT_GE(spawners, 1);
}

// A future effect's payoff cluster (debris, then sprouts) stands at the
// effect's place: every piece in the future's open air, over ground close
// below, so it reads as growing there and not as shapes drawn through rock.
TEST(LevelCheck, PayoffClustersStandInOpenAirOverGround) {
    // The trash layer holds the future's ground, the era in which the clusters are looked at here.
    const rw::ResourceRoot root{fs::path(REWILD_TEST_ASSET_DIR)};
    int effects = 0;
    for (const std::string& id : level_ids()) {
        LevelFile level = read_level(id);
        auto grid = rw::load_tile_grid(root, level.map_path, "trash");
        ASSERT_TRUE(grid) << id;
        auto solid = [&](rw::Vec2 p) {
            // Rounding down matters left of and above the map: -5 / 16 becomes cell -1, where a
            // plain cast would give cell 0 and miss the border checks below.
            const int x = int(std::floor(p.x / 16)), y = int(std::floor(p.y / 16));
            if (x < 0 || x >= grid->width || y < 0) {
                return rw::TileCollision::Full; // beyond the map's sides and top
            }
            if (y >= grid->height) {
                // Below the map there is nothing, so an effect near the lower edge finds no ground
                // there.
                return rw::TileCollision::None;
            }
            return grid->tileset.collision_of(grid->cells[size_t(y) * size_t(grid->width) + size_t(x)]);
        };
        // Adds up the positions from the root down, so here is the node's place in the world. It
        // is a std::function because the lambda has to call itself.
        std::function<void(const Json&, rw::Vec2)> walk = [&](const Json& node, rw::Vec2 origin) {
            const rw::Vec2 here = origin + vec_setting(node, "position");
            if (type_of(node) == "EcoFutureEffect") {
                ++effects;
                const std::string eco_id = setting(node, "eco_id").get<std::string>();
                const std::string where = id + " " + node.value("name", "") + " at " +
                                          std::to_string(int(here.x)) + "," + std::to_string(int(here.y));
                int inside = 0;
                for (rw::Vec2 offset : payoff_piece_offsets(eco_id)) {
                    // Only full rock counts as inside; a piece may overlap a one-way tile.
                    inside += solid(here + offset) == rw::TileCollision::Full ? 1 : 0;
                }
                EXPECT_EQ(inside, 0) << where << ": pieces of its cluster inside rock";
                bool ground = false;
                // Probes straight down from the effect's own place, up to 96 px or six tiles.
                // Steps of 4 px are finer than a tile, so no tile on the way is missed, and a
                // one-way tile counts as ground.
                for (float down = 0; down <= 96 && !ground; down += 4) {
                    ground = solid(here + rw::Vec2{0, down}) != rw::TileCollision::None;
                }
                EXPECT_TRUE(ground) << where << ": no ground close below its cluster";
            }
            for (const Json& child : node.value("children", Json::array())) {
                walk(child, here);
            }
        };
        walk(level.root, {});
    }
    // Keeps the test from passing with hardly any effects to look at.
    EXPECT_GE(effects, 4);
}

} // namespace
} // namespace rewild::test
