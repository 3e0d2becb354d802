#include "engine/app/engine_types.h"
#include "engine/core/log.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/character_body_2d.h"
#include "engine/render/canvas_item_2d.h"
#include "engine/resources/class_registry.h"

#include <gtest/gtest.h>

namespace rw::test {
namespace {

void set(const ClassRegistry& registry, Node& node, const char* key, const Variant& value) {
    const SettingInfo* info = registry.find_setting(node.type_name(), key);
    ASSERT_NE(info, nullptr) << key;
    info->set_value(node, value);
}

// Bodies and areas from scene files keep their canvas side; the same kinds
// made in code are plain 2D nodes, and a canvas setting on one is refused
// with one line instead of writing into the wrong kind of node.
TEST(EngineTypes, SceneFileBodiesAreDrawnAndCodeBodiesRefuseCanvasSettings) {
    ClassRegistry registry;
    register_engine_types(registry);
    for (const char* type : {"Node2D", "StaticBody2D", "CharacterBody2D", "Area2D"}) {
        auto node = registry.create(type);
        ASSERT_NE(node, nullptr) << type;
        EXPECT_STREQ(node->type_name(), type);
        auto* item = dynamic_cast<CanvasItem*>(node.get());
        ASSERT_NE(item, nullptr) << type;
        set(registry, *node, "visible", Variant(false));
        set(registry, *node, "position", Variant(Vec2{3, 4}));
        EXPECT_FALSE(item->is_visible()) << type;
        EXPECT_EQ(dynamic_cast<Node2D*>(node.get())->position(), Vec2(3, 4)) << type;
    }
    EXPECT_TRUE(registry.is_a("CharacterBody2D", "Node2D"));

    CharacterBody2D plain;
    LogCapture logs;
    set(registry, plain, "position", Variant(Vec2{5, 6}));
    set(registry, plain, "modulate", Variant(Color(1, 0, 0, 1)));
    EXPECT_EQ(plain.position(), Vec2(5, 6));
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(logs.contains("modulate"));
}

} // namespace
} // namespace rw::test
