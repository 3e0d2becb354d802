/*
 * Moves bodies through small tile maps and static shapes and checks where they stop, what velocity
 * is left and which contacts they report. A typical test builds a level, sets a velocity, calls
 * step() with the bodies that should slide, and reads position and floor, wall and ceiling state
 * afterwards. Velocity is mostly set again before every step because a collision removes part of
 * it. Tiles are 16 pixels wide, y grows downwards and a step lasts 1/60 s, so a speed of 300 means
 * 5 pixels per step. The overlap tests instead place a body by hand and ask whether it is inside
 * something solid.
 */
#include "physics_fixture.h"

#include "engine/core/log.h"

#include <cmath>

namespace rw::test {
namespace {

// A stopped body rests this far from the surface, so expected resting positions are the surface's
// coordinate less or plus this gap.
constexpr float kMargin = CharacterBody2D::kDefaultSafeMargin;

// A closed room one tile thick: inside is x 16..304, y 16..176.
const std::vector<std::string> kRoom = {
    "####################", "#..................#", "#..................#", "#..................#",
    "#..................#", "#..................#", "#..................#", "#..................#",
    "#..................#", "#..................#", "#..................#", "####################",
};

// A body's position is its centre, so half the size goes off each side. The default size matches
// the bodies added without one; pass the size for others.
Rect2 bounds_of(const CharacterBody2D& body, Vec2 size = {12, 16}) {
    return Rect2(body.global_position() - size * 0.5f, size);
}

using CharacterBodyTest = PhysicsFixture;

struct SpeedCase {
    const char* name;
    Vec2 velocity;
    bool static_walls; // thin static bodies instead of tiles
};

class FastBodyTest : public PhysicsFixture, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(FastBodyTest, NeverLeavesARoomWithSixteenPixelWalls) {
    // At 2000 the body covers about 33 pixels per step, twice the thickness of a wall, and at
    // 20000 about 333, more than the whole room. Testing only the end position of a step would let
    // it jump through, so this shows that the path between is tested too.
    const SpeedCase& c = GetParam();
    if (c.static_walls) {
        // The four walls enclose the same space as kRoom: the left one, 16 wide and centred on 8,
        // covers 0..16, and the right one covers 304..320.
        add_wall("Left", {8, 96}, {16, 192});
        add_wall("Right", {312, 96}, {16, 192});
        add_wall("Top", {160, 8}, {320, 16});
        add_wall("Bottom", {160, 184}, {320, 16});
    } else {
        add_tiles(kRoom);
    }
    auto* body = add_body("Robot", {160, 96});
    for (int i = 0; i < 40; ++i) {
        body->set_velocity(c.velocity);
        step({body});
        Rect2 b = bounds_of(*body);
        // Fatal checks, so a failure names the first step that got out instead of repeating for
        // the rest of the loop.
        ASSERT_GE(b.position.x, 16.0f) << "step " << i;
        ASSERT_LE(b.end().x, 304.0f) << "step " << i;
        ASSERT_GE(b.position.y, 16.0f) << "step " << i;
        ASSERT_LE(b.end().y, 176.0f) << "step " << i;
    }
    // It ends pressed against the walls it flew at, a margin away.
    Rect2 b = bounds_of(*body);
    // Only the sides the body flew towards are checked; on an axis without speed it has no wall to
    // rest against.
    if (c.velocity.x > 0) {
        EXPECT_NEAR(b.end().x, 304.0f - kMargin, 0.01f);
    }
    if (c.velocity.x < 0) {
        EXPECT_NEAR(b.position.x, 16.0f + kMargin, 0.01f);
    }
    if (c.velocity.y > 0) {
        EXPECT_NEAR(b.end().y, 176.0f - kMargin, 0.01f);
        EXPECT_TRUE(body->is_on_floor());
    }
    if (c.velocity.y < 0) {
        EXPECT_NEAR(b.position.y, 16.0f + kMargin, 0.01f);
    }
    EXPECT_GT(body->get_slide_collision_count(), 0);
}

// The last argument turns the case's name into part of the test name, so names must be unique and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Speeds, FastBodyTest,
                         ::testing::Values(SpeedCase{"right_tiles", {2000, 0}, false},
                                           SpeedCase{"left_tiles", {-2000, 0}, false},
                                           SpeedCase{"down_tiles", {0, 2000}, false},
                                           SpeedCase{"up_tiles", {0, -2000}, false},
                                           SpeedCase{"diagonal_tiles", {2000, 1400}, false},
                                           SpeedCase{"right_static", {2000, 0}, true},
                                           SpeedCase{"diagonal_static", {-1500, -2000}, true},
                                           SpeedCase{"very_fast_static", {20000, 9000}, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// One start and velocity against one surface, with the result expected of a step that begins
// already in contact. The speed into the surface is lost and the speed along it stays.
struct SlideCase {
    const char* name;
    Vec2 start;
    Vec2 velocity;
    Vec2 kept;  // the velocity left after the step
    Vec2 moved; // how far the body moves in one step
    bool floor, wall, ceiling;
};

class SlideTest : public PhysicsFixture, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SlideTest, KeepsTheSpeedAlongTheSurface) {
    const SlideCase& c = GetParam();
    add_tiles(kRoom);
    auto* body = add_body("Robot", c.start);
    // Settle against the surface first.
    for (int i = 0; i < 3; ++i) {
        body->set_velocity(c.velocity);
        step({body});
    }
    Vec2 before = body->global_position();
    body->set_velocity(c.velocity);
    step({body});
    Vec2 moved = body->global_position() - before;
    EXPECT_NEAR(moved.x, c.moved.x, 1e-3f);
    EXPECT_NEAR(moved.y, c.moved.y, 1e-3f);
    EXPECT_NEAR(body->velocity().x, c.kept.x, 1e-3f);
    EXPECT_NEAR(body->velocity().y, c.kept.y, 1e-3f);
    EXPECT_EQ(body->is_on_floor(), c.floor);
    EXPECT_EQ(body->is_on_wall(), c.wall);
    EXPECT_EQ(body->is_on_ceiling(), c.ceiling);
}

// The moved column is the kept velocity divided by 60: 150 along the floor gives 2.5 pixels, -60
// along the left wall gives -1.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, SlideTest,
    ::testing::Values(
        SlideCase{"floor", {100, 160}, {150, 300}, {150, 0}, {2.5f, 0}, true, false, false},
        SlideCase{"floor_left", {200, 167}, {-120, 40}, {-120, 0}, {-2, 0}, true, false, false},
        SlideCase{"right_wall", {290, 96}, {300, 120}, {0, 120}, {0, 2}, false, true, false},
        SlideCase{"left_wall", {30, 96}, {-300, -60}, {0, -60}, {0, -1}, false, true, false},
        SlideCase{"ceiling", {100, 30}, {90, -300}, {90, 0}, {1.5f, 0}, false, false, true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(CharacterBodyTest, WalkingAcrossTileSeamsStaysOnTheFloorEveryStep) {
    add_tiles(kRoom);
    auto* body = add_body("Robot", {40, 160});
    body->set_velocity({0, 600});
    step({body});
    step({body});
    ASSERT_TRUE(body->is_on_floor());
    // With no gravity on the floor, only the snap keeps the floor contact.
    for (int i = 0; i < 60; ++i) {
        float x = body->global_position().x;
        body->set_velocity({200, 0});
        step({body});
        ASSERT_TRUE(body->is_on_floor()) << "step " << i;
        ASSERT_NEAR(body->global_position().x - x, 200.0f / 60.0f, 1e-3f) << "step " << i;
        ASSERT_GT(body->get_slide_collision_count(), 0);
        EXPECT_EQ(body->get_slide_collision(0).get_collider()->name(), "Tiles");
    }
}

TEST_F(CharacterBodyTest, LandingUnderGravitySetsTheFloorContact) {
    add_tiles(kRoom);
    auto* body = add_body("Robot", {100, 40});
    float g = default_gravity(*body);
    EXPECT_FLOAT_EQ(g, 980.0f);
    int landed_at = -1;
    for (int i = 0; i < 120 && landed_at < 0; ++i) {
        // Gravity adds about 16.3 to the speed each step while in the air. The 128 pixels from the
        // body's underside to the floor take some 31 steps, well inside the limit of 120.
        if (!body->is_on_floor()) {
            body->set_velocity(body->velocity() + Vec2{0, g * float(kStep)});
        }
        step({body});
        if (body->is_on_floor()) {
            landed_at = i;
        }
    }
    ASSERT_GT(landed_at, 10); // it fell for a while first
    EXPECT_EQ(body->get_floor_normal(), Vec2(0, -1));
    EXPECT_FLOAT_EQ(body->velocity().y, 0.0f);
    EXPECT_NEAR(bounds_of(*body).end().y, 176.0f - kMargin, 0.01f);
    auto last = body->get_last_slide_collision();
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(last->is_tile);
    // Row 11 is the bottom row of kRoom; its top lies at 11 * 16 = 176, where the body came to
    // rest.
    EXPECT_EQ(last->tile_y, 11);
    EXPECT_NEAR(last->get_angle(), 0.0f, 1e-4f);
}

TEST_F(CharacterBodyTest, WalkingOffALedgeLeavesTheFloor) {
    add_tiles({
        "..........",
        "..........",
        "####......",
        "..........",
    });
    // The body's underside starts exactly on the platform's top, 24 + 8 = 32. One step downwards
    // is needed to make the contact count as floor.
    auto* body = add_body("Robot", {20, 24});
    body->set_velocity({0, 50});
    step({body});
    ASSERT_TRUE(body->is_on_floor()) << body->global_position().y;
    bool left_floor = false;
    // The left edge has to travel from 14 to 64, which takes 15 steps at 3.33 pixels, so 40 steps
    // leave ample room.
    for (int i = 0; i < 40 && !left_floor; ++i) {
        body->set_velocity({200, 0});
        step({body});
        left_floor = !body->is_on_floor();
    }
    EXPECT_TRUE(left_floor);
    // It left only once its whole shape was past the last tile.
    EXPECT_GE(bounds_of(*body).position.x, 64.0f - physics::kGraze);
}

TEST_F(CharacterBodyTest, AnotherCharacterBodyIsFloorFromAboveAndWallFromTheSide) {
    add_tiles(kRoom);
    auto* box = add_body("PastBox", {200, 160}, {16, 16});
    auto* robot = add_body("Robot", {200, 120});
    // Land on the box.
    for (int i = 0; i < 30; ++i) {
        robot->set_velocity({0, 300});
        box->set_velocity({0, 300});
        // The box is stepped first. It settles on the floor within two steps, while the robot
        // needs about seven to come down on top of it.
        step({box, robot});
    }
    ASSERT_TRUE(robot->is_on_floor());
    bool saw_top = false;
    for (const auto& c : robot->slide_collisions()) {
        if (c.get_collider() == box) {
            saw_top = true;
            // The normal points out of the box towards the robot, so upwards is negative y.
            EXPECT_LT(c.normal.y, -0.5f);
        }
    }
    EXPECT_TRUE(saw_top);
    // Standing still on it (no gravity while on the floor), the box is still
    // reported as the floor below every step.
    for (int i = 0; i < 10; ++i) {
        robot->set_velocity({0, 0});
        step({robot});
        ASSERT_TRUE(robot->is_on_floor());
        ASSERT_EQ(robot->get_slide_collision_count(), 1);
        EXPECT_EQ(robot->get_slide_collision(0).get_collider(), box);
    }

    // Walk the robot to the left of the box and push it.
    robot->set_global_position({160, 160});
    float box_x = box->global_position().x;
    int pushes = 0;
    for (int i = 0; i < 60; ++i) {
        robot->set_velocity({200, 300});
        step({robot});
        for (const auto& c : robot->slide_collisions()) {
            if (c.get_collider() == box) {
                ++pushes;
                EXPECT_GT(std::fabs(c.normal.x), 0.5f);
                EXPECT_LT(c.normal.x, 0.0f); // from the box towards the robot
                // The normal points back at the robot, so its negative is the push direction: -1
                // becomes +120, or 2 pixels per step. The robot could do 3.33, so it catches up
                // and keeps touching. The downward speed keeps the box on the floor.
                box->set_velocity({-c.normal.x * 120.0f, 300});
            }
        }
        // The box moves after the robot has hit it, with the velocity just set. Its velocity
        // survives in steps without a push, and the wall stops it in the end.
        step({box});
    }
    EXPECT_GT(pushes, 10);
    EXPECT_GT(box->global_position().x, box_x + 30.0f);
    EXPECT_TRUE(box->is_on_floor());
    // The robot never got into the box.
    EXPECT_FALSE(robot->is_inside_solid());
    EXPECT_FALSE(box->is_inside_solid());
}

TEST_F(CharacterBodyTest, OverlapTestSeesTerrainButNotTouching) {
    auto* past = add_tiles(kRoom, "Past");
    auto* future = add_tiles({"..........", "..........", "..........", "..........", "..........",
                              "..........", "..........", "..........", "......####", "......####",
                              "......####"},
                             "Future");
    // Its block covers x 96..160, y 128..176, right where the robot comes down, so it must be off
    // while the robot falls to the floor.
    future->set_enabled(false);
    auto* robot = add_body("Robot", {120, 140});
    // Standing on the floor, not yet overlapping anything.
    for (int i = 0; i < 30; ++i) {
        robot->set_velocity({0, 400});
        step({robot});
    }
    ASSERT_TRUE(robot->is_on_floor());
    EXPECT_FALSE(robot->is_inside_solid());
    // A move by nothing turns test_move into a pure overlap test, which has to agree with
    // is_inside_solid.
    EXPECT_FALSE(robot->test_move(robot->get_global_transform(), {0, 0}));

    // The other era's terrain appears where the robot stands.
    future->set_enabled(true);
    EXPECT_TRUE(robot->is_inside_solid());
    EXPECT_TRUE(robot->test_move(robot->get_global_transform(), {0, 0}));
    future->set_enabled(false);
    EXPECT_FALSE(robot->is_inside_solid());

    // Pressed against a wall: touching, not inside.
    for (int i = 0; i < 40; ++i) {
        robot->set_velocity({-400, 400});
        step({robot});
    }
    ASSERT_TRUE(robot->is_on_wall());
    EXPECT_FALSE(robot->is_inside_solid());

    // Edge to edge with a tile, no margin at all: still touching only.
    robot->set_global_position({16 + 6, 176 - 8});
    EXPECT_FALSE(robot->is_inside_solid());
    // With both layers off, a place in the middle of a former wall tile is free.
    past->set_enabled(false);
    robot->set_global_position({8, 8});
    EXPECT_FALSE(robot->is_inside_solid());
}

TEST_F(CharacterBodyTest, OverlapTestTable) {
    add_tiles({
        "..........",
        "..==......",
        "..........",
        "......####",
    });
    add_wall("Crate", {40, 56}, {16, 16});
    auto* robot = add_body("Robot", {0, 0});
    struct Case {
        Vec2 at;
        bool inside;
    };
    // The robot reaches 6 pixels to each side and the crate's left face is at 32, so x 26 touches
    // it and x 27 overlaps by one. The last row sinks 0.005 below the ground's top at 48, which
    // still counts as touching because resting positions carry rounding errors.
    const Case cases[] = {
        {{40, 24}, false},       // inside a one-way platform
        {{100, 24}, false},      // clear air
        {{26, 56}, false},       // edge to edge with the crate
        {{27, 56}, true},        // one pixel into the crate
        {{100, 49}, true},       // one pixel into the ground tiles
        {{100, 40.005f}, false}, // on the ground, a rounding error deep
    };
    for (const Case& c : cases) {
        robot->set_global_position(c.at);
        EXPECT_EQ(robot->is_inside_solid(), c.inside) << c.at.x << "," << c.at.y;
    }
}

TEST_F(CharacterBodyTest, MovedAndScaledTileLayersCollideWhereTheyAreDrawn) {
    auto* layer = add_tiles({"#."});
    layer->set_position({100, 50});
    layer->set_scale({2, 2}); // the solid tile covers 100..132 x 50..82
    auto* probe = add_body("Probe", {0, 0}, {2, 2});
    // The probe is 2 pixels wide. At x 134 it spans 133..135, just past the tile's right edge at
    // 132, and at 98 it ends at 99, just short of its left edge. The first two points lie in
    // opposite corners, so both the offset and the scale must be right.
    for (auto [at, inside] : {std::pair{Vec2{101.5f, 51.5f}, true},
                              {Vec2{130.5f, 80.5f}, true},
                              {Vec2{134, 66}, false},
                              {Vec2{98, 66}, false}}) {
        probe->set_global_position(at);
        EXPECT_EQ(probe->is_inside_solid(), inside) << at.x << "," << at.y;
    }
    LogCapture logs;
    // A rotated layer is reported once: the second query must not repeat the warning, or a running
    // game would log it every step.
    layer->set_rotation(0.5f);
    probe->is_inside_solid();
    probe->is_inside_solid();
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
}

TEST_F(CharacterBodyTest, OneWayPlatformStopsOnlyBodiesComingDown) {
    add_tiles({
        "..........",
        "..........",
        "..........",
        "..====....",
        "..........",
        "..........",
        "##########",
    });
    auto* robot = add_body("Robot", {56, 88});
    // Jump up through it.
    robot->set_velocity({0, -600});
    // Six steps of 10 pixels lift the underside from 96 to 36, clear above the platform's top at
    // 48. The velocity for the first step is set before the loop.
    for (int i = 0; i < 6; ++i) {
        step({robot});
        robot->set_velocity({0, -600});
    }
    EXPECT_LT(bounds_of(*robot).end().y, 48.0f);
    // Fall back onto it.
    for (int i = 0; i < 30; ++i) {
        robot->set_velocity({0, 300});
        step({robot});
    }
    EXPECT_TRUE(robot->is_on_floor());
    EXPECT_NEAR(bounds_of(*robot).end().y, 48.0f - kMargin, 0.01f);
    // Walking sideways into it from under the platform is not blocked.
    robot->set_global_position({16, 72});
    // Twenty steps of 3.33 pixels would bring the robot to about x 83 when nothing is in the way,
    // so passing 70 shows it walked on under the platform.
    for (int i = 0; i < 20; ++i) {
        robot->set_velocity({200, 0});
        step({robot});
    }
    EXPECT_GT(robot->global_position().x, 70.0f);
}

TEST_F(CharacterBodyTest, ShapeSwitchedOffMidStepStillCarriesUntilTheStepEnds) {
    auto* floor = add_wall("Floor", {100, 100}, {200, 16});
    auto* shape = dynamic_cast<CollisionShape2D*>(floor->get_node("Shape"));
    auto* robot = add_body("Robot", {100, 80});
    for (int i = 0; i < 10; ++i) {
        robot->set_velocity({0, 300});
        step({robot});
    }
    ASSERT_TRUE(robot->is_on_floor());

    // The floor is switched off by a node that runs before the robot moves.
    bool active_during_step = false;
    auto* hook = add_hook([&] {
        shape->set_disabled(true);
        active_during_step = shape->is_active();
    });
    // Nodes run in tree order, so the hook has to come first; otherwise the robot would have moved
    // before the shape was switched off and the test would prove nothing.
    level_->move_child(hook, 0);
    robot->set_velocity({0, 300});
    step({robot});
    EXPECT_TRUE(active_during_step);
    // is_disabled() shows the requested state and is_active() whether the shape still collides.
    // They disagree during the step and agree again once it has ended.
    EXPECT_TRUE(shape->is_disabled());
    EXPECT_FALSE(shape->is_active());
    EXPECT_TRUE(robot->is_on_floor()); // it still stood on it during that step
    // The hook stays in the tree, so without this it would switch the shape off again in the
    // following step.
    hook->fn = nullptr;

    robot->set_velocity({0, 300});
    step({robot});
    EXPECT_FALSE(robot->is_on_floor());
    // One free step moves the underside 5 pixels down, past the floor's top at 92. The robot is
    // then within the floor's area, which the last part below relies on.
    EXPECT_GT(bounds_of(*robot).end().y, 92.0f);

    // Switching on takes effect at once, even mid-step: the robot is inside.
    hook->fn = [&] { shape->set_disabled(false); };
    bool inside = false;
    // Added after the first hook, so it runs later in the same step and sees the shape already
    // back.
    auto* probe = add_hook([&] { inside = robot->is_inside_solid(); });
    (void)probe;
    step({});
    EXPECT_TRUE(inside);
}

TEST_F(CharacterBodyTest, ShapeSwitchedOffOutsideAStepGoesAtOnce) {
    auto* floor = add_wall("Floor", {100, 100}, {200, 16});
    auto* shape = dynamic_cast<CollisionShape2D*>(floor->get_node("Shape"));
    auto* robot = add_body("Robot", {100, 100});
    EXPECT_TRUE(robot->is_inside_solid());
    // With no step running there is nothing to wait for, so the shape stops colliding before the
    // call returns.
    shape->set_disabled(true);
    EXPECT_FALSE(shape->is_active());
    EXPECT_FALSE(robot->is_inside_solid());
}

// Props find the ground under them: the first full or one-way tile top at or
// below the point, within reach, on enabled layers only.
TEST_F(CharacterBodyTest, TheFloorBelowAPointIsTheNearestTileTopInReach) {
    auto* tiles = add_tiles({"    ", "  = ", "    ", "####"});
    struct Case {
        Vec2 point;
        float reach;
        std::optional<float> top;
    };
    // The ground's top is 48 and the one-way tile's is 16. From y 20 the one-way top is already
    // above the point, so the ground is found. A reach of 40 ends short of 48, y 52 is below the
    // last top, and x -8 is beside the map.
    for (Case c : {Case{{8, 0}, 100, 48.0f}, Case{{40, 0}, 100, 16.0f}, Case{{40, 20}, 100, 48.0f},
                   Case{{8, 0}, 40, std::nullopt}, Case{{8, 52}, 100, std::nullopt},
                   Case{{-8, 0}, 100, std::nullopt}}) {
        EXPECT_EQ(world_->tile_floor_below(c.point, c.reach), c.top)
            << c.point.x << "," << c.point.y;
    }
    tiles->set_enabled(false);
    EXPECT_EQ(world_->tile_floor_below({8, 0}, 100), std::nullopt);
}

TEST_F(CharacterBodyTest, TileEditsAreSeenAtOnce) {
    auto* tiles = add_tiles(kRoom);
    auto* robot = add_body("Robot", {100, 160});
    for (int i = 0; i < 3; ++i) {
        robot->set_velocity({0, 300});
        step({robot});
    }
    ASSERT_TRUE(robot->is_on_floor());
    // Knock out the floor under the robot.
    for (int x = 5; x <= 7; ++x) {
        tiles->grid()->set(x, 11, 0);
    }
    // The cells were written directly into the grid, so the layer has to be told that they
    // changed.
    tiles->mark_changed();
    // Five steps sink the robot by 25 pixels, leaving its top at about 185, still within the last
    // row, which ends at 192. About two more steps would drop it out of the map and the last check
    // of this test would fail.
    for (int i = 0; i < 5; ++i) {
        robot->set_velocity({0, 300});
        step({robot});
    }
    EXPECT_FALSE(robot->is_on_floor());
    EXPECT_GT(bounds_of(*robot).end().y, 176.0f);
    // A new grid in the same layer.
    auto solid = std::make_shared<TileGrid>(*tiles->grid());
    solid->cells.assign(solid->cells.size(), 1);
    tiles->set_grid(solid);
    EXPECT_TRUE(robot->is_inside_solid());
}

TEST_F(CharacterBodyTest, RoundAndSlopedShapes) {
    add_tiles(kRoom);
    // A circle lands on tiles and rests a margin above them.
    auto ball = std::make_unique<CharacterBody2D>("Ball");
    ball->set_position({60, 100});
    ball->add_new<CollisionShape2D>("Shape")->set_radius(6);
    auto* b = dynamic_cast<CharacterBody2D*>(level_->add_child(std::move(ball)));
    for (int i = 0; i < 30; ++i) {
        b->set_velocity({0, 400});
        step({b});
    }
    EXPECT_TRUE(b->is_on_floor());
    EXPECT_NEAR(b->global_position().y, 176.0f - 6.0f - kMargin, 0.05f);
    EXPECT_FALSE(b->is_inside_solid());

    // A 45-degree ramp is floor; a 60-degree one is wall.
    struct Ramp {
        float rise;
        bool floor;
    };
    // Over a run of 40, a rise of 40 gives 45 degrees and a rise of 69.3 gives atan(69.3 / 40),
    // about 60 degrees. The steepest slope that counts as floor lies between the two.
    for (Ramp r : {Ramp{40, true}, Ramp{69.3f, false}}) {
        auto ramp = std::make_unique<StaticBody2D>("Ramp");
        ramp->set_position({200, 176});
        ramp->add_new<CollisionPolygon2D>("Shape")->set_polygon({{0, 0}, {40, -r.rise}, {40, 0}});
        auto* rp = level_->add_child(std::move(ramp));
        auto* robot = add_body("Robot", {220, 176 - r.rise - 20});
        bool touched = false;
        // Stops at the first contact. On the steep ramp the robot would otherwise go on sliding
        // and could reach the tile floor, where it would be on a floor after all.
        for (int i = 0; i < 20 && !touched; ++i) {
            robot->set_velocity({0, 300});
            step({robot});
            for (const auto& c : robot->slide_collisions()) {
                touched |= c.get_collider() == rp;
            }
        }
        ASSERT_TRUE(touched) << r.rise;
        EXPECT_EQ(robot->is_on_floor(), r.floor) << r.rise;
        EXPECT_EQ(robot->is_on_wall(), !r.floor) << r.rise;
        robot->queue_free();
        rp->queue_free();
        // Runs the tree once so that the queued nodes are gone before the next ramp is placed on
        // the same spot.
        tree_.step_frame(kStep, 0);
    }
}

TEST_F(CharacterBodyTest, LayersAndMasksDecideWhatCollides) {
    auto* wall = add_wall("Glass", {100, 50}, {16, 100});
    wall->set_collision_layer_value(1, false);
    wall->set_collision_layer_value(3, true);
    auto* robot = add_body("Robot", {60, 50});
    // Set only once, since the robot should meet nothing that takes speed away: ten steps of 10
    // pixels bring it to x 160, beyond the wall at 92..108.
    robot->set_velocity({600, 0});
    for (int i = 0; i < 10; ++i) {
        step({robot});
    }
    EXPECT_GT(robot->global_position().x, 120.0f); // passed through
    robot->set_global_position({60, 50});
    robot->set_collision_mask_value(3, true);
    for (int i = 0; i < 10; ++i) {
        robot->set_velocity({600, 0});
        step({robot});
    }
    EXPECT_TRUE(robot->is_on_wall());
    EXPECT_LT(robot->global_position().x, 92.0f - 6.0f + 0.01f);
    // Layers are numbered from 1, so layer 3 is bit 2, worth 4. Bit 0 was cleared above.
    EXPECT_EQ(wall->collision_layer(), 4u);
    LogCapture logs;
    // A number past the last layer must be refused with an error instead of touching some other
    // bit.
    robot->set_collision_mask_value(33, true);
    EXPECT_EQ(logs.count(LogLevel::Error), 1u);
}

TEST_F(CharacterBodyTest, BadInputIsAnErrorNotACrash) {
    CharacterBody2D loose("Loose");
    loose.set_velocity({10, 10});
    // One capture serves the whole test, so the expected error counts below add up: two for the
    // body outside the tree, a third for the bad index, then one each for the NaN velocity and the
    // infinite motion.
    LogCapture logs;
    EXPECT_FALSE(loose.move_and_slide());
    EXPECT_FALSE(loose.is_inside_solid());
    EXPECT_EQ(logs.count(LogLevel::Error), 2u);

    add_tiles(kRoom);
    auto* robot = add_body("Robot", {100, 100});
    robot->get_slide_collision(3);
    EXPECT_EQ(logs.count(LogLevel::Error), 3u);

    robot->set_velocity({std::nanf(""), 10});
    EXPECT_FALSE(robot->move_and_slide());
    // The NaN is dropped as well as refused. If it stayed in the velocity, each later step would
    // fail again, and a position it reached could not be recovered.
    EXPECT_EQ(robot->velocity(), Vec2(0, 0));
    EXPECT_EQ(robot->global_position(), Vec2(100, 100));
    EXPECT_FALSE(robot->move_and_collide({1, INFINITY}).has_value());
    EXPECT_EQ(logs.count(LogLevel::Error), 5u);

    // A runaway speed neither stalls nor escapes the room.
    for (Vec2 v : {Vec2{1e9f, 3e8f}, Vec2{-1e12f, -1e12f}}) {
        robot->set_velocity(v);
        step({robot});
        Rect2 b = bounds_of(*robot);
        EXPECT_GE(b.position.x, 16.0f);
        EXPECT_LE(b.end().x, 304.0f);
        EXPECT_GE(b.position.y, 16.0f);
        EXPECT_LE(b.end().y, 176.0f);
    }
}

TEST_F(CharacterBodyTest, BodiesFarOutsideTheMapSeeNoTilesAndMoveSafely) {
    TileLayer* tiles = add_tiles(kRoom);
    auto* robot = add_body("Robot", {100, 100});
    // Scene data can put a body anywhere a float reaches; the tile range is
    // clamped rather than cast out of int's range.
    for (Vec2 far : {Vec2{1e30f, 0}, Vec2{-1e30f, 1e30f}, Vec2{3e38f, -3e38f}, Vec2{100, 1e20f}}) {
        robot->set_global_position(far);
        EXPECT_FALSE(robot->is_inside_solid()) << far.x << "," << far.y;
        robot->set_velocity({100, 100});
        // At 1e30 a move of under 2 pixels is lost to float rounding, so positions are not
        // checked; the step just has to get through with such values.
        step({robot});
    }
    auto [cx, cy] = tiles->local_to_cell({1e30f, -1e30f});
    // The exact limit of the clamp is left open. What matters is that the cell is far off the map
    // on the correct side, and that NaN gives a fixed cell, 0.
    EXPECT_GT(cx, 1000000);
    EXPECT_LT(cy, -1000000);
    EXPECT_EQ(tiles->local_to_cell({std::nanf(""), 0}).first, 0);
}

} // namespace
} // namespace rw::test
