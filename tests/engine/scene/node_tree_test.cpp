/*
 * Exercises nodes and SceneTree directly, without scene files. The tests follow a node from
 * entering the tree to being freed, and check names, paths, groups, signals, deferred calls,
 * pausing and physics steps on the way. Several of them free nodes in the middle of a group call,
 * an emission or a frame, and use handles to see that nothing reaches the freed node. Callback
 * order is recorded in one global list, which each test that reads it clears first.
 */
#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace rw {
namespace {

// Shared by the tests in this file, so events left by an earlier test would spoil the comparison
// without a clear().
std::vector<std::string> g_events;

// Writes its name to g_events at each lifecycle callback, so a test can compare the whole order at
// once.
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
    // Entering walks down from A, while a node is ready only after its children are: C comes
    // before B, and A is last. No frame has to be stepped for this.
    tree.set_current_scene(std::move(a));
    EXPECT_EQ(g_events, (std::vector<std::string>{"enter A", "enter B", "enter C", "enter D",
                                                  "ready C", "ready B", "ready D", "ready A"}));
    g_events.clear();
    // Clearing the scene takes it out of the tree in exactly the reverse of the order of entering.
    tree.set_current_scene(nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"exit D", "exit C", "exit B", "exit A"}));
}

TEST(NodeTree, PathsAndUniqueNames) {
    SceneTree tree;
    auto scene = std::make_unique<Node>("Level");
    // The tree takes ownership below, so a plain pointer is kept for the checks.
    Node* scene_raw = scene.get();
    Node* world = scene->add_new<Node>("World");
    Node* hud = world->add_new<Node>("Hud");
    // %Hud is searched for among the nodes owned by the scene. Nodes built in code have to be
    // given that owner by hand.
    hud->set_owner(scene_raw);
    hud->set_unique_name_in_owner(true);
    tree.set_current_scene(std::move(scene));
    EXPECT_EQ(scene_raw->get_node("World/Hud"), hud);
    EXPECT_EQ(hud->get_node("../.."), scene_raw);
    EXPECT_EQ(scene_raw->get_node("%Hud"), hud);
    // A path starting with a slash is resolved from the tree's root, whichever node is asked.
    EXPECT_EQ(world->get_node("/root/Level/World"), world);
    EXPECT_EQ(scene_raw->get_node("Nope"), nullptr);
}

// Numbered names are the lowest free number from 2, however many children
// share a name and whichever of them have gone or been renamed since.
TEST(NodeTree, SameNamedChildrenTakeTheLowestFreeNumber) {
    Node parent("P");
    std::vector<Node*> kids;
    for (int i = 0; i < 40; ++i) {
        kids.push_back(parent.add_new<Node>("Reed"));
    }
    EXPECT_EQ(kids[0]->name(), "Reed");
    EXPECT_EQ(kids[1]->name(), "Reed2");
    EXPECT_EQ(kids[39]->name(), "Reed40");
    parent.remove_child(kids[4]);  // frees Reed5
    parent.remove_child(kids[19]); // frees Reed20
    EXPECT_EQ(parent.add_new<Node>("Reed")->name(), "Reed5");
    kids[29]->set_name("Other"); // frees Reed30
    EXPECT_EQ(parent.add_new<Node>("Reed")->name(), "Reed20");
    EXPECT_EQ(parent.add_new<Node>("Reed")->name(), "Reed30");
    // 5, 20 and 30 have been filled again, so 2 to 40 are all taken.
    EXPECT_EQ(parent.add_new<Node>("Reed")->name(), "Reed41");
    EXPECT_EQ(parent.add_new<Node>("Other")->name(), "Other2");
    // A name that looks numbered is a name like any other.
    EXPECT_EQ(parent.add_new<Node>("Reed42")->name(), "Reed42");
    // 42 was taken by the child added under that literal name.
    EXPECT_EQ(parent.add_new<Node>("Reed")->name(), "Reed43");
    // Renaming follows the same rule as adding: Reed43 is in use, so a 2 is put after the whole
    // name. The child was Reed3 until now, which frees that number for the next one.
    kids[2]->set_name("Reed43");
    EXPECT_EQ(kids[2]->name(), "Reed432");
    EXPECT_EQ(parent.add_new<Node>("Reed")->name(), "Reed3");
}

TEST(NodeTree, QueueFreeAtEndOfFrameLeavesGroupsAndRefs) {
    SceneTree tree;
    auto scene = std::make_unique<Node>("S");
    Node* child = scene->add_new<Node>("C");
    child->add_to_group("things");
    tree.set_current_scene(std::move(scene));
    NodeRef<Node> ref(child);
    child->queue_free();
    // queue_free only marks the node; it stays usable until the frame ends.
    EXPECT_TRUE(ref.is_valid());
    tree.step_frame(1.0 / 60, 1);
    EXPECT_FALSE(ref.is_valid());
    EXPECT_TRUE(tree.get_nodes_in_group("things").empty());
}

// A group member interface and a node that frees others when called.
struct Pinged {
    virtual ~Pinged() = default;
    virtual void ping() = 0;
};

// Records each ping and then destroys the nodes in to_free, so the caller's list of receivers
// changes while it is being walked.
class Member : public Node, public Pinged {
public:
    explicit Member(std::string n) : Node(std::move(n)) {}
    void ping() override {
        g_events.push_back("ping " + name());
        for (auto& ref : to_free) {
            // The handle is empty if the node is already gone, so a second ping does not free it
            // twice.
            if (Node* n = ref.get()) {
                // Detached and destroyed at once, not at the end of the frame.
                n->parent()->remove_child(n);
            }
        }
    }
    void on_signal() { ping(); }
    std::vector<NodeRef<Node>> to_free;
};

TEST(NodeTree, GroupCallSkipsMembersFreedDuringTheCallAndNonMembersOfTheInterface) {
    g_events.clear();
    SceneTree tree;
    auto scene = std::make_unique<Node>("S");
    auto* a = scene->add_new<Member>("A");
    scene->add_new<Node>("Plain")->add_to_group("g");
    auto* b = scene->add_new<Member>("B");
    auto* c = scene->add_new<Member>("C");
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c)}) {
        n->add_to_group("g");
    }
    a->to_free = {NodeRef<Node>(b)};
    tree.set_current_scene(std::move(scene));
    // A frees B before B's turn. C must still be reached, and Plain is passed over because it does
    // not implement Pinged.
    tree.call_group<Pinged>("g", [](Pinged& p) { p.ping(); });
    EXPECT_EQ(g_events, (std::vector<std::string>{"ping A", "ping C"}));
    // A, Plain and C remain: being skipped by the call does not cost Plain its membership.
    EXPECT_EQ(tree.get_nodes_in_group("g").size(), 3u);
}

TEST(NodeTree, SignalEmissionSkipsListenersFreedDuringIt) {
    g_events.clear();
    SceneTree tree;
    auto scene = std::make_unique<Node>("S");
    auto* a = scene->add_new<Member>("A");
    auto* b = scene->add_new<Member>("B");
    tree.set_current_scene(std::move(scene));
    Signal<> sig;
    a->to_free = {NodeRef<Node>(b)};
    sig.connect(a, &Member::on_signal);
    sig.connect(b, &Member::on_signal);
    EXPECT_FALSE(sig.connect(a, &Member::on_signal)); // connect once
    sig.emit();
    EXPECT_EQ(g_events, (std::vector<std::string>{"ping A"}));
    // Only A's connection is left; B's went with B, and the repeated connect added none.
    EXPECT_EQ(sig.connection_count(), 1u);
}

TEST(NodeTree, DeferredCallsRunAtTheEndOfTheFrameUnlessTheirOwnerIsFreed) {
    SceneTree tree;
    auto scene = std::make_unique<Node>("S");
    Node* keep = scene->add_new<Node>("Keep");
    Node* gone = scene->add_new<Node>("Gone");
    tree.set_current_scene(std::move(scene));
    std::vector<std::string> calls;
    tree.call_deferred(keep, [&] { calls.push_back("keep"); });
    tree.call_deferred(gone, [&] { calls.push_back("gone"); });
    // Destroys Gone while its call is still waiting, so that call must be dropped and not run.
    tree.current_scene()->remove_child(gone);
    EXPECT_TRUE(calls.empty());
    tree.step_frame(1.0 / 60, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"keep"}));
}

// Handles convert up the class tree on their own; going down is a checked
// cast that reads as empty for a node of another kind.
static_assert(std::is_convertible_v<NodeRef<Probe>, NodeRef<Node>>);
static_assert(!std::is_convertible_v<NodeRef<Node>, NodeRef<Probe>>);
// Rules out explicit construction as well, which leaves ref_cast as the way down.
static_assert(!std::is_constructible_v<NodeRef<Probe>, NodeRef<Node>>);

TEST(NodeTree, HandlesDownCastOnlyThroughACheck) {
    SceneTree tree;
    NodeRef<Node> probe = tree.root()->add_new<Probe>("P");
    NodeRef<Node> plain = tree.root()->add_new<Node>("N");
    EXPECT_EQ(ref_cast<Probe>(probe).get(), probe.get());
    EXPECT_FALSE(ref_cast<Probe>(plain));
    // The handle itself still exists after this, but the cast has to notice that its node is gone.
    probe->queue_free();
    tree.step_frame(1.0 / 60.0, 0);
    EXPECT_FALSE(ref_cast<Probe>(probe)) << "freed";
}

TEST(NodeTree, PauseStopsPausableNodesOnly) {
    // Counts the frames in which the node was processed.
    struct Counter : Node {
        using Node::Node;
        int frames = 0;
        void _process(double) override { ++frames; }
    };
    SceneTree tree;
    auto scene = std::make_unique<Node>("S");
    auto* normal = scene->add_new<Counter>("Normal");
    auto* menu = scene->add_new<Node>("Menu");
    // Inside sets no mode of its own and takes this one from its parent, so it runs while the tree
    // is paused.
    menu->set_process_mode(ProcessMode::Always);
    auto* inside = menu->add_new<Counter>("Inside");
    auto* paused_only = scene->add_new<Counter>("PausedOnly");
    paused_only->set_process_mode(ProcessMode::WhenPaused);
    tree.set_current_scene(std::move(scene));
    tree.set_paused(true);
    tree.step_frame(1.0 / 60, 1);
    EXPECT_EQ(normal->frames, 0);
    EXPECT_EQ(inside->frames, 1);
    EXPECT_EQ(paused_only->frames, 1);
    tree.set_paused(false);
    tree.step_frame(1.0 / 60, 1);
    EXPECT_EQ(normal->frames, 1);
    // Still 1 from the paused frame: a WhenPaused node stands still once the pause ends.
    EXPECT_EQ(paused_only->frames, 1);
}

TEST(NodeTree, AStallRunsABoundedNumberOfPhysicsSteps) {
    SceneTree tree;
    // Half a minute arrives in one call, and the number of steps stops at the per-frame limit.
    tree.advance(30.0);
    EXPECT_EQ(tree.physics_frames(), static_cast<uint64_t>(tree.max_physics_steps_per_frame()));
    tree.advance(1.0 / 60);
    // The time beyond the limit is thrown away, not saved up; otherwise this short frame would run
    // up to the limit again.
    EXPECT_LE(tree.physics_frames(), static_cast<uint64_t>(tree.max_physics_steps_per_frame() + 2));
}

TEST(NodeTree, ALentAttachmentIsWithdrawnOnlyWhileItIsTheOneAttached) {
    SceneTree tree;
    Node first("First");
    Node second("Second");
    tree.attach<Node>(first);
    // Attachments are found by type, so the second Node takes the place of the first.
    tree.attach<Node>(second);
    tree.detach<Node>(first); // replaced already: the second stays
    EXPECT_EQ(tree.find_attached<Node>(), &second);
    tree.detach<Node>(second);
    EXPECT_EQ(tree.find_attached<Node>(), nullptr);
}

} // namespace
} // namespace rw
