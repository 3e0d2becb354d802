// Global services found by type: enlisted while in a tree, named when missing.

#include "game/services/game_service.h"

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "game/datas/SceneChanger/level_changer.h"
#include "game/datas/SceneChanger/scene_changer.h"
#include "game/services/event_bus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rewild {
namespace {

// Each lookup here names a type: the hub and the changer by their own class, and the changer also
// by `LevelChanger`, so one node must answer to two names and drop both when it leaves.
TEST(ServicesByType, FoundWhileInTheTreeByTypeAndSeamAndGoneOnceTheyLeave) {
    rw::SceneTree tree;
    rw::Node* caller = tree.root()->add_new<rw::Node>("Caller");
    auto* bus = tree.root()->add_new<EventBus>();
    auto* changer = tree.root()->add_new<SceneChanger>(nullptr);
    EXPECT_EQ(find_service<EventBus>(*caller), bus);
    EXPECT_EQ(find_service<SceneChanger>(*caller), changer);
    EXPECT_EQ(find_service<LevelChanger>(*caller), changer) << "the seam callers know it by";

    // A second tree shares none of them.
    rw::SceneTree other;
    EXPECT_EQ(find_service<EventBus>(*other.root()), nullptr);

    // `remove_child` hands the node over. Holding it in `taken` keeps `changer` valid, so the same
    // node can go back in and be found again.
    std::unique_ptr<rw::Node> taken = tree.root()->remove_child(changer);
    EXPECT_EQ(find_service<SceneChanger>(*caller), nullptr);
    EXPECT_EQ(find_service<LevelChanger>(*caller), nullptr);
    tree.root()->add_child(std::move(taken));
    EXPECT_EQ(find_service<LevelChanger>(*caller), changer);

    // A newer hub stands; the old one leaving does not withdraw it.
    auto* newer = tree.root()->add_new<EventBus>();
    EXPECT_EQ(find_service<EventBus>(*caller), newer);
    // Destroys the old hub at once, so `bus` must not be used after this. A lookup that had fallen
    // back to it would return a dead node.
    tree.root()->remove_child(bus).reset();
    EXPECT_EQ(find_service<EventBus>(*caller), newer);
    // A node that belongs to no tree finds nothing.
    EXPECT_EQ(find_service<EventBus>(rw::Node("Outside")), nullptr);
}

// The report is kept per asker and service: three rounds of three failed requests make nine misses
// but only three lines.
TEST(ServicesByType, AMissingOneIsNamedOncePerAskerAndLookingOnlyIsSilent) {
    rw::LogCapture log;
    rw::SceneTree tree;
    rw::Node* caller = tree.root()->add_new<rw::Node>("Caller");
    EXPECT_EQ(find_service<EventBus>(*caller), nullptr);
    EXPECT_TRUE(log.lines().empty());
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(need_service<EventBus>(*caller, "Pause"), nullptr);
        // Asked for as `LevelChanger`, yet reported below as SceneChanger: the logged name need
        // not be the requested type's.
        EXPECT_EQ(need_service<LevelChanger>(*caller, "Pause"), nullptr);
        EXPECT_EQ(need_service<EventBus>(*caller, "Exit"), nullptr);
    }
    EXPECT_EQ(log.texts(rw::LogLevel::Error),
              (std::vector<std::string>{"Pause: the service EventBus is missing",
                                        "Pause: the service SceneChanger is missing",
                                        "Exit: the service EventBus is missing"}));
    tree.root()->add_new<EventBus>();
    EXPECT_NE(need_service<EventBus>(*caller, "Later"), nullptr);
    // A request that succeeds adds no line, so the count stays at three.
    EXPECT_EQ(log.count(rw::LogLevel::Error), 3u);
}

} // namespace
} // namespace rewild
