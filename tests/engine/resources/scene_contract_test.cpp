/*
 * Checks how a contract declared in code ties a node's children to typed handles and puts the node
 * in groups. Holder declares the contract once, and the tests reach it by two routes. One calls
 * bind and join_groups on a hand-built node; the others register the type through ContractFolder
 * and let the instancer do the binding. Broken contracts show up as error texts gathered by
 * LogCapture.
 */
#include "engine/core/log.h"
#include "engine/scene/scene_contract.h"
#include "tests/engine/resources/fixture.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

using testing::Prop;
using testing::ResourceFolder;
using testing::SubProp;

// Needs a SubProp `Box`, may have a Prop `Core` and a `Lid/Hinge` of any
// kind, and joins two groups.
class Holder : public Node {
public:
    const char* type_name() const override { return "Holder"; }
    static const SceneContract& contract() {
        // Built on the first call and shared afterwards. The member pointers name fields of
        // whichever Holder is later passed to bind, so the contract holds no node itself.
        static const SceneContract c = SceneContract()
                                           .required("Box", &Holder::box)
                                           .optional("Core", &Holder::core)
                                           .optional("Lid/Hinge", &Holder::hinge)
                                           .group("holders")
                                           .group("things");
        return c;
    }
    NodeRef<SubProp> box;
    NodeRef<Prop> core;
    NodeRef<Node> hinge;
};

// Registers Holder in the constructor, so the type and its contract are known before a test
// instances a scene.
struct ContractFolder : ResourceFolder {
    ContractFolder() { registry.add<Holder>("Holder", "Node").contract(Holder::contract()); }
};

TEST(SceneContract, ANodeBuiltInCodeBindsItsChildrenAndJoinsItsGroups) {
    Holder holder;
    auto* box = holder.add_new<SubProp>();
    box->set_name("Box");
    holder.add_new<Node>("Core"); // of another kind: the handle stays empty
    holder.add_new<Node>("Lid")->add_new<Node>("Hinge");
    // Binding looks at the children present now, so it has to follow the add_new calls.
    Holder::contract().bind(holder);
    Holder::contract().join_groups(holder);
    EXPECT_EQ(holder.box.get(), box);
    EXPECT_FALSE(holder.core);
    EXPECT_EQ(holder.hinge.get(), holder.get_node("Lid/Hinge"));
    EXPECT_EQ(holder.groups(), (std::vector<std::string>{"holders", "things"}));
}

TEST(SceneContract, TheInstancerReportsEachMissingOrMistypedChildAndStillBuilds) {
    ContractFolder dir;
    // Breaks the contract twice: Box is absent, and Core is a plain Node where a Prop is wanted.
    dir.write("scenes/holder.scene.json", R"({"root": {"type": "Holder", "children": [
        {"type": "Node", "name": "Core"}]}})");
    LogCapture log;
    auto holder = dir.instance("scenes/holder");
    ASSERT_TRUE(holder) << "a broken contract costs the child, not the scene";
    EXPECT_EQ(log.texts(LogLevel::Error),
              (std::vector<std::string>{
                  "Scene 'scenes/holder.scene.json', node '.': required child 'Box' "
                  "(testing::SubProp) is missing",
                  "Scene 'scenes/holder.scene.json', node '.': child 'Core' is a Node, not a "
                  "testing::Prop"}))
        << "a missing optional child ('Lid/Hinge') is no error";
}

TEST(SceneContract, AnOuterSceneMayGiveAnInstanceItsChildrenAndNamesTheNodeThatLacksThem) {
    ContractFolder dir;
    dir.write("scenes/holder.scene.json", R"({"root": {"type": "Holder"}})");
    // The holder scene has no Box of its own. Given receives one from this outer scene and Bare
    // does not, so the check must wait until the outer children are in place, or Given would be
    // reported too.
    dir.write("scenes/level.scene.json", R"({"root": {"type": "Node", "name": "Level",
        "children": [
          {"instance": "scenes/holder", "name": "Given", "children": [
              {"type": "SubProp", "name": "Box"}]},
          {"type": "Node", "name": "Shelf", "children": [
              {"instance": "scenes/holder", "name": "Bare"}]}]}})");
    LogCapture log;
    auto level = dir.instance("scenes/level");
    ASSERT_TRUE(level);
    auto* given = level->get_node_as<Holder>("Given");
    ASSERT_TRUE(given);
    EXPECT_EQ(given->box.get(), given->get_node("Box")) << "bound when the scene is built";
    EXPECT_EQ(log.texts(LogLevel::Error),
              std::vector<std::string>{
                  "Scene 'scenes/level.scene.json', node 'Shelf/Bare' "
                  "(scenes/holder): required child 'Box' (testing::SubProp) is missing"});
}

} // namespace
} // namespace rw
