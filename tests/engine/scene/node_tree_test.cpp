#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rw {
namespace {

std::vector<std::string> g_events;

class Probe : public Node {
public:
    explicit Probe(std::string n) : Node(std::move(n)) {}

protected:
    void _enter_tree() override { g_events.push_back("enter " + name()); }
    void _ready() override { g_events.push_back("ready " + name()); }
    void _exit_tree() override { g_events.push_back("exit " + name()); }
};

TEST(NodeTree, EnterParentFirstReadyChildrenFirstExitChildrenFirst) {
    g_events.clear();
    SceneTree tree;
    auto a = std::make_unique<Probe>("A");
    auto* b = a->add_new<Probe>("B");
    b->add_new<Probe>("C");
    a->add_new<Probe>("D");
    tree.set_current_scene(std::move(a));
    EXPECT_EQ(g_events, (std::vector<std::string>{"enter A", "enter B", "enter C", "enter D",
                                                  "ready C", "ready B", "ready D", "ready A"}));
    g_events.clear();
    tree.set_current_scene(nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"exit D", "exit C", "exit B", "exit A"}));
}

TEST(NodeTree, PathsAndUniqueNames) {
    SceneTree tree;
    auto scene = std::make_unique<Node>("Level");
    Node* scene_raw = scene.get();
    Node* world = scene->add_new<Node>("World");
    Node* hud = world->add_new<Node>("Hud");
    hud->set_owner(scene_raw);
    hud->set_unique_name_in_owner(true);
    tree.set_current_scene(std::move(scene));
    EXPECT_EQ(scene_raw->get_node("World/Hud"), hud);
    EXPECT_EQ(hud->get_node("../.."), scene_raw);
    EXPECT_EQ(scene_raw->get_node("%Hud"), hud);
    EXPECT_EQ(world->get_node("/root/Level/World"), world);
    EXPECT_EQ(scene_raw->get_node("Nope"), nullptr);
}

TEST(NodeTree, QueueFreeAtEndOfFrameLeavesGroupsAndRefs) {
    SceneTree tree;
    auto scene = std::make_unique<Node>("S");
    Node* child = scene->add_new<Node>("C");
    child->add_to_group("things");
    tree.set_current_scene(std::move(scene));
    NodeRef<Node> ref(child);
    child->queue_free();
    EXPECT_TRUE(ref.is_valid());
    tree.step_frame(1.0 / 60, 1);
    EXPECT_FALSE(ref.is_valid());
    EXPECT_TRUE(tree.get_nodes_in_group("things").empty());
}

} // namespace
} // namespace rw
