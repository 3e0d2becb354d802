// Scene files can build the render node kinds with their settings.

#include "engine/render/animated_sprite_2d.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/parallax_background.h"
#include "engine/render/polygon_2d.h"
#include "engine/render/render_types.h"
#include "engine/render/sprite_2d.h"
#include "engine/resources/packed_scene.h"
#include "engine/resources/resource_cache.h"
#include "engine/resources/resource_root.h"
#include "engine/resources/scene_instancer.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

// Builds a scene from JSON text and reads the settings back from the finished nodes, then tests
// the text form of a polygon by itself. The JSON passes through PackedScene::parse, the
// SceneInstancer, which finds node kinds in the registry, and a SceneTree that holds the resource
// cache. Types and resource loaders are registered before instancing, and the cache is attached
// before the scene enters the tree.
TEST(RenderTypes, ASceneFileBuildsTheNodeKindsWithTheirSettings) {
    ClassRegistry registry;
    register_scene_types(registry);
    register_render_types(registry);
    ResourceRoot root(REWILD_TEST_ASSET_DIR);
    ResourceCache cache(root);
    register_render_resources(cache);
    SceneInstancer instancer(cache, registry);
    auto scene = PackedScene::parse(R"({
      "root": {"type": "Node2D", "name": "Level", "children": [
        {"type": "ParallaxBackground", "name": "Back", "settings": {"scroll_offset": [3, 4]},
         "children": [{"type": "ParallaxLayer", "name": "Far",
                       "settings": {"motion_scale": [0.5, 0.5], "motion_mirroring": [640, 0]}}]},
        {"type": "Sprite2D", "name": "Sign", "settings": {
            "texture": "textures/ui/icon.png", "position": [10, 20], "rotation_degrees": 90,
            "region_position": [8, 0], "region_size": [16, 16], "flip_h": true,
            "modulate": [1, 0.5, 0.5, 0.8], "z_index": 3}},
        {"type": "AnimatedSprite2D", "name": "Robot", "settings": {
            "frames": "textures/player/robot.frames.json", "autoplay": "walk"}},
        {"type": "Polygon2D", "name": "Hill", "settings": {
            "polygon": [[0, 0], [10, 0], [10, 5.5], [0, 5.5]], "color": [0, 1, 0, 1]}},
        {"type": "Camera2D", "name": "Cam", "settings": {"zoom": [2, 2], "limit_left": 0}},
        {"type": "CanvasLayer", "name": "UI", "settings": {"layer": 5}, "children": [
            {"type": "Node2D", "name": "GlitchEffect", "settings": {"material": "screen_glitch"}}]}
      ]}})",
                                    "test_scene");
    ASSERT_TRUE(scene);
    std::unique_ptr<Node> instanced = instancer.instance(*scene);
    ASSERT_TRUE(instanced);
    // Pictures and frames load as the scene enters a tree with resources.
    SceneTree tree;
    // The cache has to be there before set_current_scene, because entering the tree is what loads
    // the texture and the frames checked below.
    tree.attach(cache);
    // Ownership moves to the tree here, so the nodes are reached through current_scene() from now
    // on.
    tree.set_current_scene(std::move(instanced));
    Node* level = tree.current_scene();

    auto* far = level->get_node_as<ParallaxLayer>("Back/Far");
    ASSERT_TRUE(far);
    EXPECT_EQ(far->motion_mirroring(), Vec2(640, 0));
    EXPECT_EQ(level->get_node_as<ParallaxBackground>("Back")->scroll_offset(), Vec2(3, 4));
    auto* sign = level->get_node_as<Sprite2D>("Sign");
    // A non-null texture shows that the path was really loaded, not just stored.
    ASSERT_TRUE(sign && sign->texture());
    // Two settings, region_position and region_size, meet in one rectangle.
    EXPECT_EQ(sign->region_rect(), Rect2(8, 0, 16, 16));
    EXPECT_TRUE(sign->is_region_enabled() && sign->is_flipped_h());
    // The file gives degrees while the node answers in radians, so 90 becomes pi / 2.
    EXPECT_NEAR(sign->rotation(), kPi / 2, 1e-5);
    EXPECT_EQ(sign->z_index(), 3);
    EXPECT_TRUE(sign->modulate().is_equal_approx({1, 0.5f, 0.5f, 0.8f}));
    auto* robot = level->get_node_as<AnimatedSprite2D>("Robot");
    ASSERT_TRUE(robot && robot->sprite_frames());
    EXPECT_EQ(robot->autoplay(), "walk");
    EXPECT_EQ(level->get_node_as<Polygon2D>("Hill")->polygon().size(), 4u);
    EXPECT_EQ(level->get_node_as<Polygon2D>("Hill")->polygon()[2], Vec2(10, 5.5f));
    EXPECT_EQ(level->get_node_as<Camera2D>("Cam")->limit_left(), 0);
    EXPECT_EQ(level->get_node_as<CanvasLayer>("UI")->layer(), 5);
    auto* fx = level->get_node_as<CanvasItem>("UI/GlitchEffect");
    // The file names the material with a plain string; the node must end up with a shader material
    // that accepts shake_power.
    ASSERT_TRUE(fx && fx->shader_material());
    EXPECT_TRUE(fx->set_shader_parameter("shake_power", 0.02f));
}

TEST(RenderTypes, PolygonTextMustBePairs) {
    Polygon2D p;
    // Spaces and line breaks both separate points, and blanks at either end are ignored, leaving
    // (1, 2), (3, 4) and (5, 6).
    p.set_polygon_text(" 1,2  3,4\n5,6 ");
    ASSERT_EQ(p.polygon().size(), 3u);
    EXPECT_EQ(p.polygon()[2], Vec2(5, 6));
    // In turn: a point without its second number, no comma at all, letters for numbers, and three
    // numbers in one point.
    for (const char* bad : {"1,2 3", "1 2", "a,b", "1,2,3"}) {
        // A fresh capture for each text makes the expected count one, not a running total.
        LogCapture log;
        p.set_polygon_text(bad);
        EXPECT_EQ(log.count(LogLevel::Error), 1u) << bad;
        // Refused text leaves the three points set earlier in place.
        EXPECT_EQ(p.polygon().size(), 3u) << bad;
    }
}

} // namespace
} // namespace rw
