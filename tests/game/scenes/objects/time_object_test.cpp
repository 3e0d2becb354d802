#include "game/services/groups.h"
#include "tests/game/scenes/scene_fixture.h"

#include <cmath>

namespace rewild::test {
namespace {

// A floor whose top is at y = 64, walls at both ends.
const std::vector<std::string> kRoom = {
    "#..........................#", "#..........................#", "#..........................#",
    "#..........................#", "############################",
};
constexpr float kFloorTop = 64.0f;

const char* kBreakLine = "1. Хрусь! Коробка потеряла коллизию на месте. Робот падает сквозь неё.";
const char* kMoveLine = "2. Прошла 1 секунда. Телепортируем призрака на спавн.";
const char* kSolidLine = "3. Прошли 3 секунды на спавне. Коробка снова твердая и готова к работе!";

bool collides(rw::CollisionObject2D* body) {
    for (rw::CollisionShapeBase* s : body->shape_nodes()) {
        if (s->is_active()) {
            return true;
        }
    }
    return false;
}

class TimeObjectTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        h_.scene()->add_child(make_tiles("Floor", kRoom));
    }
    TimeObject* add_box(float x) {
        auto* box = dynamic_cast<TimeObject*>(h_.scene()->add_child(make_box("Box", x, kFloorTop)));
        h_.physics_steps(2);
        return box;
    }
    Player* add_player(rw::Vec2 feet) {
        return dynamic_cast<Player*>(h_.scene()->add_child(make_player(feet)));
    }
};

TEST_F(TimeObjectTest, StartsInThePastAndAnnouncesItsGhostOnEveryEraChange) {
    TimeObject* box = add_box(100.0f);
    EXPECT_TRUE(box->is_in_group("time_objects"));
    EXPECT_EQ(cues_.count("time_object_ghost"), 1u);
    EXPECT_EQ(CueLog::volume_of(cues_.last("time_object_ghost")), -12.0);
    EXPECT_TRUE(drawn(box->past_box())->is_visible());
    EXPECT_FALSE(drawn(box->future_trash())->is_visible());
    EXPECT_TRUE(collides(box->past_box()));
    EXPECT_FALSE(collides(box->future_trash()));

    box->change_time_state(true);
    EXPECT_EQ(cues_.count("time_object_ghost"), 2u);
    EXPECT_FALSE(drawn(box->past_box())->is_visible());
    EXPECT_TRUE(drawn(box->future_trash())->is_visible());
    EXPECT_FALSE(collides(box->past_box()));
    EXPECT_TRUE(collides(box->future_trash()));
    EXPECT_FLOAT_EQ(drawn(box->future_trash())->modulate().a, 1.0f);
}

TEST_F(TimeObjectTest, PushedBoxStopsWithinAFifteenthOfASecondAndFutureHeapFollows) {
    TimeObject* box = add_box(100.0f);
    ASSERT_TRUE(box->past_box()->is_on_floor());
    box->past_box()->set_velocity({120.0f, 0.0f});
    h_.physics_steps(8);
    EXPECT_GT(box->past_box()->velocity().x, 0.0f);
    h_.physics_steps(1); // 0.15 s at 800 px/s²
    EXPECT_NEAR(box->past_box()->velocity().x, 0.0f, 1e-3f);
    h_.physics_steps(1);
    const float rest = box->past_box()->global_position().x;
    h_.physics_steps(10);
    EXPECT_EQ(box->past_box()->global_position().x, rest);
    // About 120 * 0.15 / 2 = 9 px.
    EXPECT_NEAR(rest - 100.0f, 9.0f, 1.0f);
    EXPECT_EQ(box->future_trash()->global_position(), box->past_box()->global_position());
}

TEST_F(TimeObjectTest, RobotPushesTheBoxWithThePushCueAtMostEveryTwentyTwoHundredths) {
    TimeObject* box = add_box(120.0f);
    add_player({90.0f, kFloorTop});
    h_.physics_steps(2);
    cues_.clear();
    h_.press("move_right");
    h_.physics_steps(120);
    EXPECT_GT(box->past_box()->global_position().x, 200.0f);
    std::vector<uint64_t> pushes = cues_.steps_of("time_object_push");
    ASSERT_GE(pushes.size(), 5u);
    EXPECT_EQ(CueLog::volume_of(cues_.last("time_object_push")), -11.0);
    for (size_t i = 1; i < pushes.size(); ++i) {
        // 0.22 s is 13.2 steps: the cooldown is over on the 14th.
        EXPECT_GE(pushes[i] - pushes[i - 1], 14u);
    }
    // Standing still: no more cues.
    h_.release("move_right");
    h_.physics_steps(30);
    cues_.clear();
    h_.physics_steps(60);
    EXPECT_EQ(cues_.count("time_object_push"), 0u);
}

// Landing on the box breaks it: it turns faint and loses its collision, goes
// back to its start a second later and turns solid three seconds after that.
TEST_F(TimeObjectTest, BreakLastsFourSecondsAndTheBrokenBoxIsFaintAndPassable) {
    TimeObject* box = add_box(200.0f);
    const rw::Vec2 start = box->start_position();
    box->past_box()->set_velocity({120.0f, 0.0f});
    h_.physics_steps(20); // slid away from its start
    ASSERT_GT(box->past_box()->global_position().x, start.x + 5.0f);
    Player* robot = add_player({box->past_box()->global_position().x, kFloorTop - 40.0f});
    int landed = steps_until([&] { return box->is_box_broken(); }, 60);
    ASSERT_GT(landed, 0);
    // The step that broke it counts as the first of each wait.
    const uint64_t broke_at = h_.tree().physics_frames() - 1;
    EXPECT_EQ(count_progress(kBreakLine), 1);
    EXPECT_EQ(CueLog::volume_of(cues_.last("time_object_break")), -6.0);
    EXPECT_FLOAT_EQ(drawn(box->past_box())->modulate().a, TimeObject::kBrokenOpacity);
    // The robot falls through once the step ends.
    EXPECT_EQ(steps_until([&] { return robot->is_on_floor(); }, 60) > 0, true);
    EXPECT_NEAR(robot->global_position().y, kFloorTop - kRobotFeet, 0.5f);
    // A second break request while broken changes nothing.
    box->destroy_box_effect();
    EXPECT_EQ(count_progress(kBreakLine), 1);

    steps_until([&] { return count_progress(kMoveLine) == 1; }, 120);
    EXPECT_EQ(h_.tree().physics_frames() - broke_at, 60u);
    EXPECT_EQ(box->past_box()->global_position(), start);
    EXPECT_EQ(box->future_trash()->global_position(), start);
    EXPECT_TRUE(box->is_box_broken());

    steps_until([&] { return count_progress(kSolidLine) == 1; }, 300);
    EXPECT_EQ(h_.tree().physics_frames() - broke_at, 240u);
    EXPECT_FALSE(box->is_box_broken());
    EXPECT_EQ(cues_.count("time_object_respawn"), 1u);
    EXPECT_EQ(CueLog::volume_of(cues_.last("time_object_respawn")), -10.0);
    EXPECT_FLOAT_EQ(drawn(box->past_box())->modulate().a, 1.0f);
    EXPECT_TRUE(collides(box->past_box()));
}

// A broken crate comes back solid at its start four seconds on. A robot that
// waits on that spot is crushed when the start is on the floor; a start
// above a standing robot's reach drops the crate on its head instead.
TEST_F(TimeObjectTest, ACrateStartingAboveTheRobotComesBackWithoutCrushingItsWaitingRobot) {
    for (float above : {0.0f, 48.0f}) {
        SCOPED_TRACE(above);
        auto* box = dynamic_cast<TimeObject*>(
            h_.scene()->add_child(make_box("Box", 200.0f, kFloorTop - above)));
        h_.physics_steps(40); // it settles on the floor
        EXPECT_NEAR(box->past_box()->global_position().y, kFloorTop - kTile * 0.5f, 0.5f);
        box->past_box()->set_global_position({260.0f, kFloorTop - kTile * 0.5f}); // pushed away
        h_.physics_steps(2);
        Player* robot = add_player({box->start_position().x, kFloorTop});
        h_.physics_steps(5);
        box->destroy_box_effect();
        steps_until([&] { return !box->is_box_broken(); }, 300);
        h_.physics_steps(60);
        EXPECT_EQ(robot->is_dying(), above == 0.0f);
        if (above > 0.0f) { // it came down on the robot's head and rests there
            EXPECT_NEAR(box->past_box()->global_position().x, robot->global_position().x, 0.5f);
            EXPECT_LT(box->past_box()->global_position().y, robot->global_position().y - 16.0f);
        }
        robot->queue_free();
        box->queue_free();
        h_.physics_steps(1);
    }
}

TEST_F(TimeObjectTest, HeapOfABoxBrokenBeforeTheSwitchIsFaintUntilTheRespawn) {
    TimeObject* box = add_box(200.0f);
    box->destroy_box_effect();
    box->change_time_state(true);
    EXPECT_TRUE(drawn(box->future_trash())->is_visible());
    EXPECT_FLOAT_EQ(drawn(box->future_trash())->modulate().a, TimeObject::kBrokenOpacity);
    EXPECT_FALSE(collides(box->future_trash()));
    // A robot dropped onto the faint heap falls through it.
    Player* robot = add_player({200.0f, kFloorTop - 30.0f});
    ASSERT_GT(steps_until([&] { return robot->is_on_floor(); }, 60), 0);
    EXPECT_NEAR(robot->global_position().y, kFloorTop - kRobotFeet, 0.5f);
    robot->queue_free();

    steps_until([&] { return !box->is_box_broken(); }, 300);
    EXPECT_TRUE(drawn(box->future_trash())->is_visible());
    EXPECT_FLOAT_EQ(drawn(box->future_trash())->modulate().a, 1.0f);
    EXPECT_TRUE(collides(box->future_trash()));
    EXPECT_FALSE(collides(box->past_box()));
}

// The heap carries the robot in the future and never breaks.
TEST_F(TimeObjectTest, FutureHeapCarriesTheRobot) {
    TimeObject* box = add_box(200.0f);
    box->change_time_state(true);
    Player* robot = add_player({200.0f, kFloorTop - 30.0f});
    ASSERT_GT(steps_until([&] { return robot->is_on_floor(); }, 60), 0);
    h_.physics_steps(30);
    EXPECT_TRUE(robot->is_on_floor());
    EXPECT_NEAR(robot->global_position().y, kFloorTop - kTile - kRobotFeet, 0.5f);
    EXPECT_FALSE(box->is_box_broken());
}

// Standing on a box top renews the jump lock-out every step, so no jump
// ever starts there; an unbreakable box shows it for as long as one likes.
TEST_F(TimeObjectTest, RobotCannotJumpOffABoxTop) {
    auto holder = std::make_unique<rw::StaticBody2D>("Crate");
    auto* past = holder->add_new<rw::CharacterBody2D>("PastBox");
    past->add_to_group(groups::kPastBoxes);
    past->set_position({200.0f, kFloorTop - kTile * 0.5f});
    past->add_new<rw::CollisionShape2D>("CollisionShape2D")->set_size({kTile, kTile});
    h_.scene()->add_child(std::move(holder));
    Player* robot = add_player({200.0f, kFloorTop - kTile - 20.0f});
    ASSERT_GT(steps_until([&] { return robot->is_on_floor(); }, 60), 0);
    for (int i = 0; i < 30; ++i) {
        h_.press("jump");
        h_.physics_steps(1);
        h_.release("jump");
        h_.physics_steps(1);
    }
    EXPECT_EQ(cues_.count("jump"), 0u);
    EXPECT_TRUE(robot->is_on_floor());

    // A breakable box: landing breaks it and the robot falls through, and
    // jumping is still refused until it is back on the floor.
    TimeObject* box = add_box(400.0f);
    robot->set_global_position({400.0f, kFloorTop - kTile - 20.0f});
    ASSERT_GT(steps_until([&] { return box->is_box_broken(); }, 60), 0);
    int steps = 0;
    while (!robot->is_on_floor() && steps < 60) {
        h_.press("jump");
        h_.physics_steps(1);
        h_.release("jump");
        ++steps;
    }
    EXPECT_EQ(cues_.count("jump"), 0u);
}

// A push begun by switching to the past while the robot leans on the heap
// moves the crate just as one begun by walking up to it in the past, however
// long the robot leaned, whether or not it let go first, and at any frame
// rate (a window's frames run none, one or several physics steps).
class PushAcrossTheSwitch : public SceneFixture {
protected:
    static constexpr float kCrateX = 200.0f;

    void SetUp() override {
        SceneFixture::SetUp();
        LevelPlan plan = open_room_plan();
        const std::string row(60, '.');
        plan.nature = {row, row, row, row, std::string(60, '#')};
        plan.trash = plan.nature;
        plan.boxes = {{kCrateX, kFloorTop}};
        start_level(plan);
        h_.physics_steps(3);
    }
    TimeObject* crate() { return level()->get_node_as<TimeObject>("Box1"); }
    void switch_era() {
        h_.press("switch_time");
        h_.release("switch_time");
    }
    // Real time in frames of `frame` seconds each.
    void run(double seconds, double frame) {
        for (double t = 0.0; t < seconds - 1e-9; t += frame) {
            h_.tree().advance(frame);
        }
    }
    // How far the crate goes in the next second.
    float travel_in_a_second(double frame) {
        const float before = crate()->past_box()->global_position().x;
        run(1.0, frame);
        return crate()->past_box()->global_position().x - before;
    }
};

TEST_F(PushAcrossTheSwitch, ThePushDoesNotDependOnHowItBegan) {
    // In the past: walk up to the crate and keep walking.
    h_.press("move_right");
    ASSERT_GT(steps_until([&] { return crate()->past_box()->velocity().x > 0.0f; }, 120), 0);
    const float walked_up = travel_in_a_second(kStep);
    EXPECT_GT(walked_up, 80.0f);
    h_.release("move_right");

    struct Case {
        double leaning; // seconds against the heap in the future, after the switch's cooldown
        bool let_go_first;
        double frame;
    };
    for (Case c :
         {Case{0.02, false, kStep}, Case{1.0, false, kStep}, Case{3.3, false, kStep},
          Case{1.0, true, kStep}, Case{3.3, false, 1.0 / 144.0}, Case{3.3, false, 1.0 / 24.0}}) {
        SCOPED_TRACE(::testing::Message() << c.leaning << " s" << (c.let_go_first ? " let go" : "")
                                          << " at " << 1.0 / c.frame << " fps");
        level()->restart_level_safe();
        h_.seconds(LevelBase::kRestartDelay + 0.1);
        h_.physics_steps(3);
        ASSERT_FALSE(crate()->current_is_future());
        switch_era();
        h_.press("move_right");
        run(LevelBase::kTimeCooldownDuration + c.leaning, c.frame);
        ASSERT_TRUE(crate()->current_is_future()) << "the charge lasts 6.67 s";
        EXPECT_NEAR(crate()->future_trash()->global_position().x, kCrateX, 1e-3f);
        EXPECT_NEAR(player()->global_position().x, kCrateX - 8.0f - 6.0f, 0.2f) << "leaning";
        if (c.let_go_first) {
            h_.release("move_right");
            h_.physics_steps(1);
        }
        switch_era();
        ASSERT_FALSE(crate()->current_is_future());
        h_.press("move_right");
        EXPECT_NEAR(travel_in_a_second(c.frame), walked_up, 2.5f);
        h_.release("move_right");
    }
}

} // namespace
} // namespace rewild::test
