/*
 * Checks polygon splitting first as plain functions, then through shape nodes in a small level.
 * The level tests set a velocity before every step and let the body run into the geometry, so its
 * resting position shows where the solid edges really are. Expected positions come from the edge,
 * half the body's size and, in places, the safe margin.
 */
#include "physics_fixture.h"

#include "engine/core/log.h"

#include <cmath>

namespace rw::test {
namespace {

// polygon_signed_area2 gives twice the area, with a sign that depends on the winding. A 10x10
// square gives 200 or -200, and both count as 100 here.
float total_area(const std::vector<std::vector<Vec2>>& pieces) {
    float a = 0;
    for (const auto& p : pieces) {
        a += std::fabs(polygon_signed_area2(p)) * 0.5f;
    }
    return a;
}

TEST(PolygonSplit, ConcaveOutlinesBecomeConvexPiecesOfTheSameArea) {
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
        float area;
    };
    // The expected areas are worked out by hand: the L is 30x10 + 10x20 = 500, and the U is 30x30
    // less a 10x20 notch = 700. The U also winds the opposite way to the others.
    const Case cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
        {"l_shape", {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}}, 500},
        {"u_shape_ccw",
         {{0, 30}, {30, 30}, {30, 0}, {20, 0}, {20, 20}, {10, 20}, {10, 0}, {0, 0}},
         700},
        {"with_repeats_and_collinear", {{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
    };
    for (const Case& c : cases) {
        std::string why;
        auto pieces = decompose_polygon(c.outline, &why);
        ASSERT_FALSE(pieces.empty()) << c.name << ": " << why;
        // A gap between pieces lowers the sum and an overlap raises it.
        EXPECT_NEAR(total_area(pieces), c.area, 1e-2f) << c.name;
        for (const auto& p : pieces) {
            EXPECT_TRUE(is_convex_polygon(p)) << c.name;
        }
    }
    // An outline that is already convex must stay in one piece.
    EXPECT_EQ(decompose_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}).size(), 1u);
}

TEST(PolygonSplit, DegenerateAndCrossingOutlinesAreRefused) {
    const std::vector<std::vector<Vec2>> bad = {
        {{0, 0}, {10, 0}},                    // too few points
        {{0, 0}, {5, 5}, {10, 10}},           // no area
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, // a bow tie
    };
    for (const auto& outline : bad) {
        std::string why;
        EXPECT_TRUE(decompose_polygon(outline, &why).empty());
        EXPECT_FALSE(why.empty());
    }
    // The bow tie turns one way at two corners and the other way at the other two.
    EXPECT_FALSE(is_convex_polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}));
}

using ShapeNodeTest = PhysicsFixture;

// A refused outline must leave the old rectangle in place and log one error that points to the
// node type for concave outlines. The node still takes a valid outline afterwards.
TEST_F(ShapeNodeTest, ConvexShapeRefusesAConcaveOutlineAndKeepsItsShape) {
    auto* shape = level_->add_new<CollisionShape2D>("Shape");
    shape->set_size({20, 10});
    LogCapture logs;
    EXPECT_FALSE(shape->set_points({{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}}));
    EXPECT_EQ(logs.count(LogLevel::Error), 1u);
    EXPECT_TRUE(logs.contains("CollisionPolygon2D"));
    EXPECT_EQ(shape->shape().type, ShapeType::Rectangle);
    EXPECT_TRUE(shape->set_points_text("0,0 10,0 5,8"));
    EXPECT_EQ(shape->shape().type, ShapeType::ConvexPolygon);
    EXPECT_FALSE(shape->set_points_text("0,0 10,x"));
}

TEST_F(ShapeNodeTest, ABodyFallsIntoTheNotchOfAConcavePolygon) {
    // A U-shaped static body: walls 10 wide, floor of the notch at y = 20.
    auto cup = std::make_unique<StaticBody2D>("Cup");
    cup->set_position({100, 100});
    auto* poly = cup->add_new<CollisionPolygon2D>("Shape");
    ASSERT_TRUE(poly->set_polygon_text("0,0 10,0 10,20 30,20 30,0 40,0 40,30 0,30"));
    EXPECT_GE(poly->piece_count(), 2u);
    level_->add_child(std::move(cup));

    auto* robot = add_body("Robot", {120, 80}, {12, 12});
    for (int i = 0; i < 30; ++i) {
        // At 5 px per step the 34 px drop takes seven steps, so thirty leave time to settle.
        robot->set_velocity({0, 300});
        step({robot});
    }
    EXPECT_TRUE(robot->is_on_floor());
    // The notch floor is at 100 + 20 = 120 and the robot's half height is 6. If the outline were
    // filled in to its convex hull, the robot would stop near y = 94 instead.
    EXPECT_NEAR(robot->global_position().y, 120 - 6 - CharacterBody2D::kDefaultSafeMargin, 0.01f);
    // The notch's walls hold it from both sides.
    for (float vx : {400.0f, -400.0f}) {
        // The robot has 20 - 12 = 8 px of play and is pushed about 6.7 px per step, so ten steps
        // reach either wall.
        for (int i = 0; i < 10; ++i) {
            robot->set_velocity({vx, 300});
            step({robot});
        }
        EXPECT_TRUE(robot->is_on_wall());
        EXPECT_GT(robot->global_position().x, 110 + 6 - 0.01f);
        EXPECT_LT(robot->global_position().x, 130 - 6 + 0.01f);
    }
}

TEST_F(ShapeNodeTest, RotatedAndScaledShapesFollowTheirNodes) {
    // A 16x16 box turned 45 degrees stands 11.3 px tall on each side of its centre.
    auto* diamond = add_wall("Diamond", {100, 100}, {16, 16});
    diamond->set_rotation(static_cast<float>(kPi / 4));
    auto* robot = add_body("Robot", {100, 60}, {4, 4});
    for (int i = 0; i < 20; ++i) {
        robot->set_velocity({0, 300});
        step({robot});
    }
    // The safe margin isn't subtracted here, so the tolerance is wider. An unturned box would stop
    // the robot near y = 90.
    EXPECT_NEAR(robot->global_position().y, 100 - 8 * std::sqrt(2.0f) - 2, 0.2f);

    auto* wide = add_wall("Wide", {300, 100}, {16, 16});
    wide->set_scale({4, 1});
    auto* probe = add_body("Probe", {300 + 30, 100}, {2, 2});
    // Scaled by 4, the box reaches 300 + 32 = 332 and covers the probe at 330. Unscaled it would
    // end at 308. No step runs first, so the query must see the new scale at once.
    EXPECT_TRUE(probe->is_inside_solid());
}

} // namespace
} // namespace rw::test
