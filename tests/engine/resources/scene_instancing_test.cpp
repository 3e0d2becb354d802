/*
 * Builds scenes from JSON in a temporary resource folder and checks the node trees, connections
 * and error lines that come out. The tests cover nested instances with overrides, signal wiring,
 * refused scenes, declared ids and scene changes through SceneTree. Three of them share the box,
 * crate and level scenes of write_nested_scenes or its ids. Files are written before the fixture
 * is asked to load them, and a LogCapture has to exist before the call whose messages it should
 * hold.
 */
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "tests/engine/resources/fixture.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

using testing::Prop;
using testing::ResourceFolder;
using testing::SubProp;

// box: the innermost scene; crate instances box; level instances crate twice.
void write_nested_scenes(ResourceFolder& dir) {
    // Sprite points at %Core although Core comes later in the list, so node paths can be resolved
    // only once the siblings exist.
    dir.write("scenes/objects/box.scene.json", R"({
      "root": {"type": "SubProp", "name": "Box", "settings": {"count": 1, "label": "box"},
        "children": [
          {"type": "Prop", "name": "Sprite", "settings": {"label": "plain", "target": "%Core"}},
          {"type": "Prop", "name": "Core", "unique": true, "groups": ["cores"]}
        ]}
    })");
    // A child entry with neither type nor instance overrides the node of that name from the
    // instanced scene, as Sprite does here. Lid has a type and is added as a new child.
    dir.write("scenes/objects/crate.scene.json", R"({
      "root": {"instance": "scenes/objects/box", "name": "Crate",
        "settings": {"label": "crate", "mode": "patrol"},
        "groups": ["time_objects"],
        "children": [
          {"name": "Sprite", "settings": {"label": "crate sprite"}},
          {"type": "Prop", "name": "Lid", "settings": {"flag": true}}
        ]}
    })");
    // The level overrides Sprite a second time, for CrateB only. Watcher's paths start at Watcher
    // itself, so "../CrateB" is a sibling and ".." is the level's root.
    dir.write("scenes/maps/level.scene.json", R"({
      "id": "level_one",
      "root": {"type": "Node", "name": "Level", "children": [
        {"instance": "scenes/objects/crate", "name": "CrateA", "unique": true},
        {"instance": "scenes/objects/crate", "name": "CrateB",
          "settings": {"offset": [3, 4], "tint": "#ff000080", "speed": 2},
          "children": [{"name": "Sprite", "settings": {"count": 9}}]},
        {"type": "Prop", "name": "Watcher",
          "settings": {"target": "%CrateA", "targets": ["../CrateB", ".."]}}
      ]}
    })");
}

TEST(SceneInstancing, TwoLevelsOfInstancesWithOverrides) {
    ResourceFolder dir;
    write_nested_scenes(dir);
    auto level = dir.instance("scenes/maps/level");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->scene_file_path(), "scenes/maps/level");

    auto* a = level->get_node_as<SubProp>("CrateA");
    auto* b = level->get_node_as<SubProp>("CrateB");
    ASSERT_TRUE(a && b);
    // The node was first described by box, but it carries the path of the outermost scene that was
    // instanced to make it.
    EXPECT_EQ(a->scene_file_path(), "scenes/objects/crate");
    EXPECT_EQ(a->label, "crate");
    EXPECT_EQ(a->count, 1) << "box's own setting survives the override";
    // The setting "patrol" is stored as its position in the list idle, patrol, chase, counted from
    // 0.
    EXPECT_EQ(a->mode, 1);
    EXPECT_TRUE(a->is_in_group("time_objects"));
    EXPECT_EQ(b->offset, Vec2(3, 4));
    // Scene colours put alpha last: in "#ff000080" the final 80 is hexadecimal for 128, hence 128
    // / 255.
    EXPECT_TRUE(b->tint.is_equal_approx(Color(1, 0, 0, 128 / 255.0f)));
    EXPECT_DOUBLE_EQ(b->speed, 2.0);

    auto* sprite_a = a->get_node_as<Prop>("Sprite");
    auto* sprite_b = b->get_node_as<Prop>("Sprite");
    EXPECT_EQ(sprite_a->label, "crate sprite");
    // The count of 9 belongs to CrateB's Sprite and must not leak into the other instance of the
    // same scene.
    EXPECT_EQ(sprite_a->count, 0);
    EXPECT_EQ(sprite_b->label, "crate sprite");
    // Overrides add up: the label comes from crate and the count from the level, and neither wipes
    // out the other.
    EXPECT_EQ(sprite_b->count, 9);
    ASSERT_TRUE(a->get_node_as<Prop>("Lid"));
    EXPECT_TRUE(a->get_node_as<Prop>("Lid")->flag);

    // Each box resolves %Core inside its own instance.
    EXPECT_EQ(sprite_a->target.get(), a->get_node("Core"));
    EXPECT_EQ(sprite_b->target.get(), b->get_node("Core"));
    // Core belongs to the root of its own instance, while that root belongs to the level. Unique
    // names are looked up by owner, which is why two Cores can coexist and the level finds CrateA
    // but no Core.
    EXPECT_EQ(a->get_node("Core")->owner(), a);
    EXPECT_EQ(a->owner(), level.get());
    EXPECT_EQ(level->get_node("%CrateA"), a);
    EXPECT_EQ(level->get_node("%Core"), nullptr) << "Core is unique inside the box only";

    auto* watcher = level->get_node_as<Prop>("Watcher");
    EXPECT_EQ(watcher->target.get(), a);
    // The size is asserted first because the next lines index the list, whose order follows the
    // JSON array.
    ASSERT_EQ(watcher->targets.size(), 2u);
    EXPECT_EQ(watcher->targets[0].get(), b);
    EXPECT_EQ(watcher->targets[1].get(), level.get());
}

TEST(SceneInstancing, ConnectionsReachRegisteredHandlersAndInheritedOnes) {
    ResourceFolder dir;
    // Button's hit goes to two receivers: Listener through a handler that records the number, and
    // the root through _on_poked, which records no argument. Button's poked signal comes back to
    // Button itself.
    dir.write("scenes/wired.scene.json", R"({
      "root": {"type": "Prop", "name": "Root", "children": [
        {"type": "SubProp", "name": "Button"},
        {"type": "Prop", "name": "Listener"}
      ]},
      "connections": [
        {"from": "Button", "signal": "hit", "to": "Listener", "handler": "_on_hit"},
        {"from": "Button", "signal": "hit", "to": ".", "handler": "_on_poked"},
        {"from": "Button", "signal": "poked", "to": "Button", "handler": "_on_poked"}
      ]
    })");
    auto root = dir.instance("scenes/wired");
    ASSERT_TRUE(root);
    auto* button = root->get_node_as<SubProp>("Button");
    auto* listener = root->get_node_as<Prop>("Listener");
    button->hit.emit(5);
    button->poked.emit();
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"hit 5"}));
    // The root heard hit as "poked", so a handler that ignores the signal's argument can still be
    // connected to it.
    EXPECT_EQ(static_cast<Prop*>(root.get())->heard, (std::vector<std::string>{"poked"}));
    EXPECT_EQ(button->heard, (std::vector<std::string>{"poked"}));

    // The connection dies with its listener.
    root->remove_child(listener);
    // The node handed back by remove_child is dropped, which destroys the listener. Emitting again
    // must then pass over it instead of calling into freed memory.
    EXPECT_NO_FATAL_FAILURE(button->hit.emit(1));
}

// One refused scene. The name doubles as the file name, and text is a std::string because the
// oversized and deeply nested cases are put together at run time.
struct BadScene {
    const char* name;
    std::string text;
    const char* expected; // fragment of the one error line
};

TEST(SceneInstancing, BrokenScenesFailWithOneLineNamingFileAndNode) {
    const BadScene cases[] = {
        {"unknown_type",
         R"({"root": {"type": "Node", "children": [{"type": "Ghost", "name": "G"}]}})",
         "node 'G': unknown type 'Ghost'"},
        {"unknown_setting", R"({"root": {"type": "Prop", "settings": {"colour": 1}}})",
         "node '.': unknown setting 'colour' for type 'Prop'"},
        {"wrong_type",
         R"({"root": {"type": "Node", "children": [{"type": "Prop", "name": "P", "settings": {"count": "many"}}]}})",
         "node 'P': setting 'count' expects integer but got"},
        {"bad_vec", R"({"root": {"type": "Prop", "settings": {"offset": [1]}}})",
         "setting 'offset'"},
        {"bad_enum", R"({"root": {"type": "Prop", "settings": {"mode": "dance"}}})",
         "'dance' is not one of: idle, patrol, chase"},
        {"missing_instance",
         R"({"root": {"type": "Node", "children": [{"instance": "scenes/nope", "name": "N"}]}})",
         "node 'N': instanced scene 'scenes/nope' does not exist"},
        {"cycle_a",
         R"({"root": {"type": "Node", "children": [{"instance": "scenes/bad/cycle_b", "name": "B"}]}})",
         "instance cycle"},
        {"broken_json", R"({"root": {"type": "Node", )", "not valid JSON"},
        {"no_root", R"({"id": "x"})", "\"root\""},
        {"both", R"({"root": {"type": "Node", "instance": "scenes/x"}})", "either"},
        {"dangling_path", R"({"root": {"type": "Prop", "settings": {"target": "Nobody"}}})",
         "no node at path 'Nobody'"},
        {"wrong_node_class",
         R"({"root": {"type": "Prop", "children": [{"type": "Node", "name": "N"}], "settings": {"prop_target": "N"}}})",
         "wrong type 'Node'"},
        {"unknown_handler",
         R"({"root": {"type": "Prop", "children": [{"type": "Prop", "name": "B"}]},
          "connections": [{"from": "B", "signal": "hit", "to": ".", "handler": "_on_missing"}]})",
         "type 'Prop' has no handler '_on_missing'"},
        {"unknown_signal", R"({"root": {"type": "Prop"},
          "connections": [{"from": ".", "signal": "exploded", "to": ".", "handler": "_on_hit"}]})",
         "has no signal 'exploded'"},
        {"handler_args", R"({"root": {"type": "Prop"},
          "connections": [{"from": ".", "signal": "hit", "to": ".", "handler": "_on_text"}]})",
         "does not take the arguments"},
        {"override_missing",
         R"({"root": {"instance": "scenes/bad/good", "children": [{"name": "Nope"}]}})",
         "no such node in the instanced scene"},
        {"unknown_key", R"({"root": {"type": "Node", "setings": {}}})", "unknown key \"setings\""},
        {"huge",
         "{\"root\": {\"type\": \"Node\", \"settings\": {}}, \"pad\": \"" +
             std::string(20 << 20, ' ') + "\"}",
         "too large"},
        // Unclosed, as a hostile file would be: refused where the limit is met.
        {"deep", "{\"root\": {\"type\": \"Node\"}, \"pad\": " + std::string(100000, '['),
         "nests too deep"},
    };
    ResourceFolder dir;
    // Companions for two cases in the table. cycle_a instances cycle_b, which instances cycle_a
    // again; good is the valid scene that override_missing tries to override.
    dir.write("scenes/bad/cycle_b.scene.json", R"({"root": {"instance": "scenes/bad/cycle_a"}})");
    dir.write("scenes/bad/good.scene.json", R"({"root": {"type": "Node"}})");
    for (const BadScene& c : cases) {
        dir.write(std::string("scenes/bad/") + c.name + ".scene.json", c.text);
    }
    for (const BadScene& c : cases) {
        // A new capture per case keeps the count of one error from including lines of earlier
        // cases.
        LogCapture log;
        std::string id = std::string("scenes/bad/") + c.name;
        EXPECT_EQ(dir.instance(id), nullptr) << c.name;
        auto errors = log.texts(LogLevel::Error);
        // Stops here if there is no error line, since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
        // Only the folder is looked for, so the cycle case passes whichever of its two files the
        // message names.
        bool names_file = errors[0].find("scenes/bad/") != std::string::npos;
        EXPECT_TRUE(names_file) << errors[0];
    }
}

TEST(SceneInstancing, IdsDeclaredByScenesResolve) {
    ResourceFolder dir;
    write_nested_scenes(dir);
    // Claims the id that the level scene already declares.
    dir.write("scenes/other.scene.json", R"({"id": "level_one", "root": {"type": "Node"}})");
    LogCapture log;
    // The capture is already running, because the duplicate is reported while services() is being
    // set up.
    ResourceRoot& root = dir.services().root;
    EXPECT_EQ(log.count(LogLevel::Warning), 1u) << "a duplicate id is reported";
    // Of the two scenes that declare the id, the one in maps keeps it.
    EXPECT_EQ(root.resolve_id("id://level_one"), "scenes/maps/level");
    EXPECT_EQ(root.resolve_id("id://nothing"), "");
    EXPECT_EQ(root.resolve_id("scenes/ui/main_menu"), "scenes/ui/main_menu");
    EXPECT_TRUE(root.scene_exists("id://level_one"));
    auto level = dir.instance("id://level_one");
    ASSERT_TRUE(level);
    // The node remembers the resolved path, not the id it was asked for by.
    EXPECT_EQ(level->scene_file_path(), "scenes/maps/level");
}

TEST(SceneInstancing, TreeChangesAndReloadsScenesThroughTheLoader) {
    ResourceFolder dir;
    write_nested_scenes(dir);
    SceneTree tree;
    // Gives the tree its way of loading scenes, so it has to come before the first
    // change_scene_to_file.
    dir.services().install(tree);
    ASSERT_TRUE(tree.change_scene_to_file("scenes/objects/crate"));
    // The new scene is examined only after a full frame, when the change must have taken effect.
    tree.step_frame(1.0 / 60, 1);
    ASSERT_TRUE(tree.current_scene());
    EXPECT_EQ(tree.current_scene()->name(), "Crate");
    EXPECT_TRUE(tree.current_scene()->is_node_ready());
    Node* first = tree.current_scene();
    // Comparing addresses would prove nothing, since the new scene could be allocated where the
    // old one was. The handle turns invalid only if the old node was really destroyed.
    NodeRef<Node> old(first);

    ASSERT_TRUE(tree.reload_current_scene());
    tree.step_frame(1.0 / 60, 1);
    EXPECT_FALSE(old.is_valid());
    ASSERT_TRUE(tree.current_scene());
    EXPECT_EQ(tree.current_scene()->scene_file_path(), "scenes/objects/crate");

    LogCapture log;
    EXPECT_FALSE(tree.change_scene_to_file("scenes/none"));
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

} // namespace
} // namespace rw
