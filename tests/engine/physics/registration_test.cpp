/*
 * Creates physics nodes by type name and configures them through their registered settings, then
 * checks the resulting typed objects. Each value takes the same path: find the setting for the
 * node's type, convert the value to the setting's kind, then apply it to the node. A second test
 * runs the conversion alone to pin down which point lists it accepts.
 */
#include "physics_fixture.h"

#include "engine/core/log.h"
#include "engine/physics/physics_types.h"
#include "engine/resources/class_registry.h"
#include "engine/storage/json.h"

namespace rw::test {
namespace {

// The parse result is unwrapped unchecked, so the text must be valid JSON. Malformed point lists
// in these tests are therefore refused by the conversion, not by the parser.
Variant json_value(std::string_view text) {
    return json::to_variant(json::parse(text).value());
}

class PhysicsRegistrationTest : public ::testing::Test {
protected:
    // Base types go in before the types derived from them. The check on Node2D avoids adding it
    // twice if the scene types already brought it.
    void SetUp() override {
        register_scene_types(registry_);
        if (!registry_.has("Node2D")) {
            registry_.add<Node2D>("Node2D", "Node");
        }
        register_physics_types(registry_);
    }
    // A failed ASSERT leaves only this helper, so the calling test carries on with the setting
    // unapplied.
    void set(Node& node, const std::string& key, const Variant& value) {
        const SettingInfo* info = registry_.find_setting(node.type_name(), key);
        ASSERT_NE(info, nullptr) << key;
        std::string why;
        auto converted = convert_setting(*info, value, &why);
        ASSERT_TRUE(converted.has_value()) << key << ": " << why;
        info->set_value(node, *converted);
    }
    ClassRegistry registry_;
};

TEST_F(PhysicsRegistrationTest, ScenesCanBuildBodiesAreasAndShapes) {
    LogCapture logs; // no "registered before its base" or type-name warnings
    // SetUp filled registry_ before the capture began, so registration is repeated here where its
    // warnings can be counted.
    ClassRegistry fresh;
    register_scene_types(fresh);
    fresh.add<Node2D>("Node2D", "Node");
    register_physics_types(fresh);
    EXPECT_EQ(logs.count(LogLevel::Warning), 0u);

    for (const char* type :
         {"StaticBody2D", "CharacterBody2D", "Area2D", "CollisionShape2D", "CollisionPolygon2D"}) {
        auto node = registry_.create(type);
        ASSERT_NE(node, nullptr) << type;
        // The names must match exactly, since set() looks settings up by type_name().
        EXPECT_STREQ(node->type_name(), type);
    }
    EXPECT_TRUE(registry_.is_a("CharacterBody2D", "CollisionObject2D"));

    auto area = registry_.create("Area2D");
    set(*area, "monitoring", false);
    set(*area, "collision_mask", 6);
    auto* a = dynamic_cast<Area2D*>(area.get());
    EXPECT_FALSE(a->is_monitoring());
    EXPECT_EQ(a->collision_mask(), 6u);
    EXPECT_NE(registry_.find_signal("Area2D", "body_entered"), nullptr);
    EXPECT_NE(registry_.find_signal("Area2D", "body_exited"), nullptr);

    auto shape = registry_.create("CollisionShape2D");
    set(*shape, "radius", 5.0);
    set(*shape, "disabled", true);
    auto* s = dynamic_cast<CollisionShape2D*>(shape.get());
    // Setting a radius alone makes the shape a circle, and setting points later turns the same
    // node into a polygon.
    EXPECT_EQ(s->shape().type, ShapeType::Circle);
    EXPECT_TRUE(s->is_disabled());
    set(*shape, "points", json_value("[[0, 0], [8, 0], {\"x\": 4, \"y\": 6}]"));
    // The list mixes [x, y] pairs with an {"x", "y"} object, and both forms count as points.
    EXPECT_EQ(s->shape().type, ShapeType::ConvexPolygon);

    auto poly = registry_.create("CollisionPolygon2D");
    set(*poly, "polygon", json_value("[[0, 0], [30, 0], [30, 10], [10, 10], [10, 30], [0, 30]]"));
    // The L has an inward corner at (10, 10), so one convex piece can't cover it.
    EXPECT_GE(dynamic_cast<CollisionPolygon2D*>(poly.get())->piece_count(), 2u);

    auto body = registry_.create("CharacterBody2D");
    set(*body, "velocity", VariantList{Variant(3.0), Variant(-4.0)});
    EXPECT_EQ(dynamic_cast<CharacterBody2D*>(body.get())->velocity(), Vec2(3, -4));
}

TEST_F(PhysicsRegistrationTest, PointListsAreListsOfPoints) {
    const SettingInfo* points = registry_.find_setting("CollisionPolygon2D", "polygon");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->kind, SettingKind::PointList);
    // Old text outlines, odd pairs and non-numbers are refused with a reason.
    for (const char* bad : {"\"0,0 8,0 4,6\"", "[[0, 0], [8]]", "[[0, \"a\"]]", "[1, 2]"}) {
        std::string why;
        // "[1, 2]" looks like a single point, but its items are numbers rather than points.
        EXPECT_FALSE(convert_setting(*points, json_value(bad), &why).has_value()) << bad;
        EXPECT_NE(why.find("list of points"), std::string::npos) << why;
    }
    // An empty list is well formed and passes. Conversion also accepts a null pointer when the
    // reason isn't wanted.
    auto converted = convert_setting(*points, json_value("[]"), nullptr);
    ASSERT_TRUE(converted.has_value());
    EXPECT_TRUE(converted->as_list().empty());
}

} // namespace
} // namespace rw::test
