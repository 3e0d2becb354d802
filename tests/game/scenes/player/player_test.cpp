#include "tests/game/scenes/scene_fixture.h"
#include "tests/support/signal_spy.h"

#include <cmath>

namespace rewild::test {
namespace {

// A long floor whose top is at y = 48.
const std::vector<std::string> kFloor = {
    "........................................",
    "........................................",
    "........................................",
    "########################################",
};
constexpr float kFloorTop = 48.0f;

class PlayerTest : public SceneFixture {
protected:
    Player* add_player(rw::Vec2 feet, double max_health = 100.0) {
        return dynamic_cast<Player*>(h_.scene()->add_child(make_player(feet, max_health)));
    }
    rw::TileLayer* add_floor() {
        return dynamic_cast<rw::TileLayer*>(h_.scene()->add_child(make_tiles("Floor", kFloor)));
    }
    // A robot settled on the floor.
    Player* standing_player(float x = 100.0f) {
        add_floor();
        Player* robot = add_player({x, kFloorTop});
        h_.physics_steps(3);
        EXPECT_TRUE(robot->is_on_floor());
        cues_.clear();
        return robot;
    }
    // Presses jump so that the next physics step sees it, runs that step, releases.
    void tap_jump() {
        h_.press("jump");
        h_.physics_steps(1);
        h_.release("jump");
    }
};

TEST_F(PlayerTest, ReadyJoinsGroupTakesChargeAndAnnouncesRespawn) {
    Player* robot = add_player({100.0f, kFloorTop}, 80.0);
    EXPECT_TRUE(robot->is_in_group("player"));
    EXPECT_DOUBLE_EQ(robot->current_health(), 80.0);
    EXPECT_FLOAT_EQ(static_cast<float>(robot->gravity()), 980.0f);
    ASSERT_EQ(cues_.count("respawn"), 1u);
    EXPECT_EQ(CueLog::volume_of(cues_.last("respawn")), -9.0);
}

// Leaving the floor starts the grace time; a jump inside it works, after it
// does not.
TEST_F(PlayerTest, CoyoteWindowAfterLeavingTheFloor) {
    struct Case {
        double airborne_seconds;
        bool jumps;
    };
    for (Case c : {Case{0.14, true}, Case{0.16, false}}) {
        SCOPED_TRACE(c.airborne_seconds);
        h_.set_scene(std::make_unique<rw::Node>("Scene"));
        rw::TileLayer* floor = add_floor();
        Player* robot = add_player({100.0f, kFloorTop});
        h_.physics_steps(3);
        ASSERT_TRUE(robot->is_on_floor());
        cues_.clear();
        floor->set_enabled(false);
        h_.physics_steps(1); // this step's move leaves the floor
        ASSERT_FALSE(robot->is_on_floor());
        int airborne_steps = static_cast<int>(std::lround(c.airborne_seconds * 60.0));
        h_.physics_steps(airborne_steps - 1);
        tap_jump();
        EXPECT_EQ(cues_.count("jump"), c.jumps ? 1u : 0u);
        EXPECT_EQ(robot->velocity().y == static_cast<float>(Player::kJumpVelocity), c.jumps);
    }
}

TEST_F(PlayerTest, NoSecondJumpInTheAirAndNoJumpWhileHeld) {
    Player* robot = standing_player();
    h_.press("jump");
    h_.physics_steps(1);
    EXPECT_EQ(cues_.count("jump"), 1u);
    // Stretched to (0.8, 1.2), already relaxing within the same step.
    EXPECT_LT(robot->sprite()->scale().x, 0.9f);
    EXPECT_GT(robot->sprite()->scale().y, 1.1f);
    // Held through the whole flight and the landing: no jump on landing.
    int landed = steps_until([&] { return robot->is_on_floor(); }, 120);
    ASSERT_GT(landed, 0);
    EXPECT_EQ(cues_.count("land"), 1u);
    // Squashed to (1.3, 0.7) on landing, already relaxing within the step.
    EXPECT_GT(robot->sprite()->scale().x, 1.2f);
    EXPECT_LT(robot->sprite()->scale().y, 0.8f);
    h_.physics_steps(20);
    EXPECT_EQ(cues_.count("jump"), 1u);
    // A fresh press in the air (after leaving again) never jumps twice.
    h_.release("jump");
    tap_jump();
    EXPECT_EQ(cues_.count("jump"), 2u);
    h_.physics_steps(15);
    ASSERT_FALSE(robot->is_on_floor());
    tap_jump();
    EXPECT_EQ(cues_.count("jump"), 2u);
}

TEST_F(PlayerTest, FloorDecelerationIsFiftyPerStep) {
    Player* robot = standing_player(60.0f);
    h_.press("move_right");
    h_.physics_steps(10);
    ASSERT_FLOAT_EQ(robot->velocity().x, 200.0f);
    EXPECT_TRUE(robot->sprite()->is_flipped_h()); // frames face left
    EXPECT_EQ(robot->sprite()->animation(), "walk");
    h_.release("move_right");
    std::vector<float> speeds;
    for (int i = 0; i < 5; ++i) {
        h_.physics_steps(1);
        speeds.push_back(robot->velocity().x);
    }
    EXPECT_EQ(speeds, (std::vector<float>{150.0f, 100.0f, 50.0f, 0.0f, 0.0f}));
    EXPECT_EQ(robot->sprite()->animation(), "idle");
    EXPECT_TRUE(robot->sprite()->is_flipped_h()); // the facing stays
}

// In the air the robot gains 10 and loses 4 per step (not per second), up to
// 130 pixels per second.
TEST_F(PlayerTest, AirControlIsPerStepAndCappedAtAirSpeed) {
    Player* robot = add_player({100.0f, kFloorTop}); // nothing below: it falls
    h_.press("move_right");
    std::vector<float> speeds;
    for (int i = 0; i < 15; ++i) {
        h_.physics_steps(1);
        speeds.push_back(robot->velocity().x);
    }
    ASSERT_FALSE(robot->is_on_floor());
    EXPECT_EQ(speeds, (std::vector<float>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130,
                                          130, 130}));
    EXPECT_TRUE(robot->sprite()->is_flipped_h());
    EXPECT_EQ(robot->sprite()->animation(), "idle"); // no walk in the air
    h_.release("move_right");
    h_.physics_steps(2);
    EXPECT_FLOAT_EQ(robot->velocity().x, 122.0f);
    h_.press("move_left");
    h_.physics_steps(1);
    EXPECT_FLOAT_EQ(robot->velocity().x, 112.0f);
    EXPECT_FALSE(robot->sprite()->is_flipped_h());
}

TEST_F(PlayerTest, FootstepsByEraAtTheirInterval) {
    Player* robot = standing_player(40.0f);
    h_.press("move_right");
    h_.physics_steps(60);
    robot->change_time_state(true);
    h_.physics_steps(60);
    std::vector<uint64_t> swamp = cues_.steps_of("footstep_swamp");
    std::vector<uint64_t> trash = cues_.steps_of("footstep_trash");
    ASSERT_GE(swamp.size(), 2u);
    ASSERT_GE(trash.size(), 2u);
    // The first footstep of a walk sounds on its first fast step; then one
    // every 0.34 s (21 steps: the timer reaches 0 on the 21st).
    EXPECT_EQ(swamp[1] - swamp[0], 21u);
    EXPECT_EQ(trash[1] - trash[0], 21u);
}

// Each meeting with the box stops the robot for a step; the walk's rhythm
// must not restart there, while standing against a wall stays silent.
TEST_F(PlayerTest, FootstepsKeepTheWalkRhythmWhilePushingABox) {
    standing_player(40.0f);
    auto* box = dynamic_cast<TimeObject*>(h_.scene()->add_child(make_box("Box", 70.0f, kFloorTop)));
    h_.physics_steps(2);
    cues_.clear();
    h_.press("move_right");
    h_.physics_steps(120);
    EXPECT_GT(box->past_box()->global_position().x, 200.0f);
    std::vector<uint64_t> steps = cues_.steps_of("footstep_swamp");
    ASSERT_GE(steps.size(), 5u);
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i] - steps[i - 1], 21u) << "footstep " << i;
    }
}

TEST_F(PlayerTest, NoFootstepsWhileWalkingIntoAWall) {
    add_floor();
    h_.scene()->add_child(make_tiles("Wall", {"....#", "....#", "....#", "....#"}));
    add_player({40.0f, kFloorTop});
    h_.physics_steps(3);
    h_.press("move_right");
    h_.physics_steps(30);
    cues_.clear();
    h_.physics_steps(60);
    EXPECT_EQ(cues_.count("footstep_swamp"), 0u);
}

TEST_F(PlayerTest, ChargeDrainsInTheFutureAndRefillsInThePast) {
    Player* robot = standing_player();
    rw::test::SignalSpy<double> health(robot->health_changed);
    robot->change_time_state(true);
    // 100 / 15 s = 400 steps.
    h_.physics_steps(399);
    EXPECT_GT(robot->current_health(), 0.0);
    h_.physics_steps(1);
    EXPECT_NEAR(robot->current_health(), 0.0, 1e-9);
    h_.physics_steps(5);
    EXPECT_EQ(robot->current_health(), 0.0);
    EXPECT_EQ(health.count(), 405u); // every step, changed or not
    robot->change_time_state(false);
    h_.physics_steps(299);
    EXPECT_LT(robot->current_health(), 100.0);
    h_.physics_steps(1);
    EXPECT_NEAR(robot->current_health(), 100.0, 1e-9);
    h_.physics_steps(1);
    EXPECT_EQ(robot->current_health(), 100.0);
}

TEST_F(PlayerTest, MaxHealthSetsOnlyTheStartingCharge) {
    struct Case {
        double max_health;
        double after_first_step;
    };
    for (Case c : {Case{150.0, 100.0}, Case{50.0, 50.0 + 20.0 / 60.0}}) {
        SCOPED_TRACE(c.max_health);
        h_.set_scene(std::make_unique<rw::Node>("Scene"));
        add_floor();
        Player* robot = add_player({100.0f, kFloorTop}, c.max_health);
        EXPECT_DOUBLE_EQ(robot->current_health(), c.max_health);
        h_.physics_steps(1);
        EXPECT_NEAR(robot->current_health(), c.after_first_step, 1e-9);
        h_.physics_steps(60 * 5);
        EXPECT_DOUBLE_EQ(robot->current_health(), 100.0); // the past refills to 100 regardless
    }
}

TEST(LowChargeState, OnBelowFortyAndAboveEmpty) {
    struct Case {
        double health;
        bool enabled;
        double intensity;
    };
    const Case cases[] = {
        {100.0, false, 0.0}, {40.0, false, 0.0},     {39.999, true, 0.001 / 40.0},
        {20.0, true, 0.5},   {0.011, true, 0.99973}, {0.01, false, 0.99975},
        {0.0, false, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        LowChargeState s = Player::low_charge_state(c.health);
        EXPECT_EQ(s.enabled, c.enabled);
        EXPECT_NEAR(s.intensity, c.intensity, 1e-5);
    }
}

TEST_F(PlayerTest, LivingStepsReportTheLowChargeStateToTheAudioService) {
    Player* robot = standing_player();
    robot->change_time_state(true);
    robot->set_current_health(20.0 + 15.0 / 60.0);
    h_.physics_steps(1);
    EXPECT_TRUE(audio_->low_hp_active());
    EXPECT_NEAR(audio_->low_hp_intensity(), 0.5, 1e-9);
    robot->set_current_health(100.0);
    h_.physics_steps(1);
    EXPECT_FALSE(audio_->low_hp_active());
}

// A robot caught inside solid terrain dies: 1.2 s of shaking, zooming and the
// explosion, then `player_crushed` once and no more physics.
TEST_F(PlayerTest, CrushStartsTheDeathSequence) {
    Player* robot = standing_player();
    rw::test::SignalSpy<> crushed(robot->player_crushed);
    rw::test::SignalSpy<double> health(robot->health_changed);
    // Terrain appears where the robot stands.
    h_.scene()->add_child(make_tiles("Wall", {"......#####", "......#####", "......#####"}));
    h_.physics_steps(1);
    ASSERT_TRUE(robot->is_dying());
    ASSERT_EQ(cues_.count("death"), 1u);
    EXPECT_EQ(CueLog::volume_of(cues_.last("death")), -2.0);
    EXPECT_EQ(robot->target_death_zoom(), rw::Vec2(5.0f, 5.0f));
    EXPECT_EQ(robot->velocity(), rw::Vec2());
    const rw::Vec2 where = robot->position();
    h_.physics_steps(30);
    EXPECT_GT(robot->camera()->zoom().x, 2.0f);
    EXPECT_LE(std::abs(robot->sprite()->position().x), 5.0f);
    h_.physics_steps(12); // 0.7 s
    EXPECT_EQ(robot->sprite()->position(), rw::Vec2());
    h_.physics_steps(12); // 0.9 s
    EXPECT_FALSE(robot->sprite()->is_visible());
    EXPECT_TRUE(robot->explosion_sprite()->is_visible());
    EXPECT_TRUE(robot->explosion_sprite()->is_playing());
    EXPECT_EQ(crushed.count(), 0u);
    int more = steps_until([&] { return crushed.count() > 0; }, 60);
    // The step that found the overlap, then 72 steps of the sequence (1.2 s).
    EXPECT_EQ(1 + 30 + 12 + 12 + more, 1 + 72);
    h_.physics_steps(60);
    EXPECT_EQ(crushed.count(), 1u);
    EXPECT_FALSE(robot->is_physics_processing());
    EXPECT_EQ(robot->position(), where);
    EXPECT_EQ(health.count(), 0u); // no charge updates once dying
}

} // namespace
} // namespace rewild::test
