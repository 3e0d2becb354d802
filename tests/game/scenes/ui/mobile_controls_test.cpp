// The touch controls: layout from the view and the safe area, the joystick's
// strengths, buttons held by fingers, the two ways a button reaches the game
// (polled state and an action event), and staying out of the way on desktops.

#include "engine/render/canvas_layer.h"
#include "engine/render/display.h"
#include "engine/render/view.h"
#include "game/scenes/ui/mobile_controls.h"
#include "tests/game/scenes/scene_fixture.h"

#include <cmath>

namespace rewild::test {
namespace {

// Counts the pressed and released action events of one action that reach
// the first input pass.
class ActionEventSpy : public rw::Node {
public:
    explicit ActionEventSpy(std::string watched) : rw::Node("Spy"), action(std::move(watched)) {}
    void _input(rw::InputEvent& event) override {
        pressed += event.is_action_pressed(action) ? 1 : 0;
        released += event.is_action_released(action) ? 1 : 0;
    }
    std::string action;
    int pressed = 0;
    int released = 0;
};

// Adds the controls (under an overlay layer, as their scene does) to `parent`.
MobileControls* add_controls(rw::Node& parent, bool show_on_desktop = false) {
    auto* layer = parent.add_new<rw::CanvasLayer>("MobileControls");
    auto controls = std::make_unique<MobileControls>();
    controls->set_show_on_desktop(show_on_desktop);
    return dynamic_cast<MobileControls*>(layer->add_child(std::move(controls)));
}

class MobileControlsTest : public ::testing::Test {
protected:
    void SetUp() override { display().set_features({"mobile", "android"}); }
    rw::Display& display() { return rw::View::of(h_.tree()).display(); }
    MobileControls* controls() {
        if (!mc_) {
            mc_ = add_controls(*h_.scene());
        }
        return mc_;
    }
    void touch(int finger, rw::Vec2 at, bool down) {
        rw::InputEventScreenTouch e(finger, at, down);
        h_.push(e);
    }
    void drag(int finger, rw::Vec2 at) {
        rw::InputEventScreenDrag e(finger, at, {});
        h_.push(e);
    }
    rw::Input& input() { return h_.input(); }

    rw::test::Harness h_;
    MobileControls* mc_ = nullptr;
};

TEST_F(MobileControlsTest, LaysOutInTheSafeAreaAndFollowsTheViewSize) {
    MobileControls* c = controls();
    EXPECT_TRUE(c->is_active());
    EXPECT_TRUE(c->is_visible());
    EXPECT_EQ(c->joystick_center(), (rw::Vec2{102, 618}));
    EXPECT_FLOAT_EQ(c->joystick_radius(), 72.0f);
    EXPECT_FLOAT_EQ(c->knob_radius(), 30.0f);
    EXPECT_FLOAT_EQ(c->button_radius(), 44.0f);
    EXPECT_EQ(c->button_center("interact"), (rw::Vec2{1280 - 74, 720 - 74}));
    EXPECT_EQ(c->button_center("jump"), (rw::Vec2{1280 - 74, 720 - 74 - 106}));
    EXPECT_EQ(c->button_center("switch_time"), (rw::Vec2{1280 - 74 - 106, 720 - 74}));
    EXPECT_EQ(c->label_font_size(), 18);

    struct Case {
        rw::Vec2 view;
        rw::Size2i safe;
        float scale;
        int font;
    };
    // The safe area is cut to the view; its smaller side sets the scale.
    const Case cases[] = {
        {{1280, 720}, {1280, 720}, 1.0f, 18},
        {{1944, 1000}, {2000, 972}, 1.35f, 22},
        {{854, 480}, {1280, 720}, 0.78f, 16},
        {{1280, 720}, {1000, 600}, 600.0f / 720.0f, 16},
    };
    for (const Case& k : cases) {
        display().set_window_size(k.safe);
        rw::View::of(h_.tree()).set_size(k.view);
        rw::Rect2 safe = c->safe_rect();
        EXPECT_EQ(safe.size, (rw::Vec2{std::min(k.view.x, float(k.safe.w)),
                                       std::min(k.view.y, float(k.safe.h))}));
        EXPECT_NEAR(c->button_radius(), 44.0f * k.scale, 1e-3f) << k.view.x;
        EXPECT_EQ(c->label_font_size(), k.font) << k.view.x;
        float margin = 30.0f * k.scale, r = 72.0f * k.scale;
        EXPECT_NEAR(c->joystick_center().x, margin + r, 1e-3f);
        EXPECT_NEAR(c->joystick_center().y, safe.end().y - margin - r, 1e-3f);
        EXPECT_NEAR(c->button_center("interact").x, safe.end().x - margin - 44.0f * k.scale, 1e-3f);
    }
}

TEST_F(MobileControlsTest, JoystickStrengthsAtTheDeadZoneTheRimAndBeyond) {
    MobileControls* c = controls();
    rw::Vec2 center = c->joystick_center();
    float r = c->joystick_radius();
    touch(0, center, true);
    struct Case {
        rw::Vec2 deflection; // in joystick radii
        double left, right, up, down;
    };
    const Case cases[] = {
        {{0.15f, 0.0f}, 0, 0, 0, 0},
        {{0.18f, 0.0f}, 0, 0, 0, 0},     // the dead zone's edge presses nothing
        {{-0.19f, 0.0f}, 0.19, 0, 0, 0}, // just past it
        {{0.5f, 0.0f}, 0, 0.5, 0, 0},
        {{0.7f, -0.7f}, 0, 0.7, 0.7, 0},
        {{0.0f, 1.0f}, 0, 0, 0, 1.0},  // the rim
        {{-6.0f, 0.0f}, 1.0, 0, 0, 0}, // far beyond: shortened to length 1
    };
    for (const Case& k : cases) {
        drag(0, center + k.deflection * r);
        EXPECT_NEAR(input().get_action_strength("move_left"), k.left, 1e-4) << k.deflection.x;
        EXPECT_NEAR(input().get_action_strength("move_right"), k.right, 1e-4) << k.deflection.x;
        EXPECT_NEAR(input().get_action_strength("move_up"), k.up, 1e-4) << k.deflection.y;
        EXPECT_NEAR(input().get_action_strength("move_down"), k.down, 1e-4) << k.deflection.y;
        EXPECT_LE(c->joystick_vector().length(), 1.0f + 1e-5f);
    }
    // The joystick sets polled state only: no action events were injected.
    EXPECT_EQ(input().pending_event_count(), 0u);
    touch(0, center + rw::Vec2{-r, 0}, false);
    EXPECT_EQ(c->joystick_vector(), (rw::Vec2{}));
    EXPECT_FALSE(input().is_action_pressed("move_left"));
}

TEST_F(MobileControlsTest, HitCirclesFingersAndReleases) {
    MobileControls* c = controls();
    rw::Vec2 center = c->joystick_center();
    float r = c->joystick_radius();
    // 1.4 radii out still takes the joystick; a second finger there is tried
    // against the buttons, finds none and changes nothing.
    touch(0, center + rw::Vec2{1.4f * r, 0}, true);
    EXPECT_TRUE(input().is_action_pressed("move_right"));
    touch(1, center, true);
    drag(1, center + rw::Vec2{-r, 0});
    EXPECT_FALSE(input().is_action_pressed("move_left"));
    EXPECT_TRUE(input().is_action_pressed("move_right"));

    // Where jump's and interact's hit circles overlap, jump wins.
    rw::Vec2 jump = c->button_center("jump"), clean = c->button_center("interact");
    touch(2, (jump + clean) * 0.5f, true);
    EXPECT_TRUE(c->is_held("jump"));
    EXPECT_FALSE(c->is_held("interact"));
    // A finger that slides off keeps its button; sliding onto another presses nothing.
    drag(2, clean);
    EXPECT_TRUE(input().is_action_pressed("jump"));
    EXPECT_FALSE(input().is_action_pressed("interact"));

    // Two fingers on one button: lifting either releases it.
    touch(3, jump, true);
    touch(3, jump, false);
    EXPECT_FALSE(input().is_action_pressed("jump"));
    EXPECT_FALSE(c->is_held("jump"));
    touch(2, jump, false); // holds nothing any more: changes nothing
    EXPECT_FALSE(input().is_action_pressed("jump"));
    // The release of a finger that never landed changes nothing either.
    touch(9, clean, false);
    EXPECT_TRUE(input().is_action_pressed("move_right"));
}

TEST_F(MobileControlsTest, AButtonGivesOnePressedAndOneReleasedEventAndThePolledStateFollows) {
    MobileControls* c = controls();
    auto* spy = h_.add<ActionEventSpy>("jump");
    touch(0, c->button_center("jump"), true);
    EXPECT_TRUE(input().is_action_pressed("jump"));
    EXPECT_DOUBLE_EQ(input().get_action_strength("jump"), 1.0);
    h_.frames(5);
    EXPECT_EQ(spy->pressed, 1);
    EXPECT_EQ(spy->released, 0);
    EXPECT_TRUE(input().is_action_pressed("jump"));

    touch(0, c->button_center("jump"), false);
    EXPECT_FALSE(input().is_action_pressed("jump"));
    h_.frames(2);
    EXPECT_EQ(spy->pressed, 1);
    EXPECT_EQ(spy->released, 1);
    EXPECT_FALSE(input().is_action_pressed("jump"));
}

TEST_F(MobileControlsTest, AFingerRestingOutsideTheControlsPeeksWhileTheControlsGoOn) {
    MobileControls* c = controls();
    auto* spy = h_.add<ActionEventSpy>(MobileControls::kPeekEra);
    const rw::Vec2 open_screen{640.0f, 200.0f};
    const int hold_frames = static_cast<int>(std::ceil(MobileControls::kPeekHold * 60.0)) + 1;
    // A tap is not a peek.
    touch(0, open_screen, true);
    h_.frames(hold_frames / 2);
    touch(0, open_screen, false);
    h_.frames(hold_frames);
    EXPECT_FALSE(input().is_action_pressed(MobileControls::kPeekEra));
    EXPECT_EQ(spy->pressed, 0);

    // Running with one finger, holding the screen with another, jumping with a third.
    touch(0, c->joystick_center() + rw::Vec2{c->joystick_radius(), 0}, true);
    touch(1, open_screen, true);
    h_.frames(hold_frames / 2);
    EXPECT_FALSE(input().is_action_pressed(MobileControls::kPeekEra));
    h_.frames(hold_frames);
    EXPECT_TRUE(input().is_action_pressed(MobileControls::kPeekEra));
    EXPECT_EQ(spy->pressed, 1);
    touch(2, c->button_center("jump"), true);
    EXPECT_TRUE(input().is_action_pressed("jump"));
    EXPECT_TRUE(input().is_action_pressed("move_right"));
    // A second finger on the taken joystick is no peek either.
    touch(3, c->joystick_center(), true);
    touch(1, open_screen, false);
    h_.frames(hold_frames);
    EXPECT_FALSE(input().is_action_pressed(MobileControls::kPeekEra));
    EXPECT_EQ(spy->released, 1);
    EXPECT_TRUE(input().is_action_pressed("jump"));
    EXPECT_TRUE(input().is_action_pressed("move_right"));
}

TEST_F(MobileControlsTest, LeavingTheTreeReleasesEverything) {
    MobileControls* c = controls();
    touch(0, c->joystick_center() + rw::Vec2{60, 0}, true);
    touch(1, c->button_center("interact"), true);
    h_.frames(1);
    ASSERT_TRUE(input().is_action_pressed("move_right"));
    ASSERT_TRUE(input().is_action_pressed("interact"));
    auto* spy = h_.add<ActionEventSpy>("interact");
    c->parent()->queue_free();
    h_.frames(2);
    EXPECT_FALSE(input().is_action_pressed("move_right"));
    EXPECT_FALSE(input().is_action_pressed("interact"));
    EXPECT_EQ(spy->released, 1);
}

TEST_F(MobileControlsTest, OnTheDesktopTheyHideAndLetEverythingBe) {
    display().set_features({"pc", "linux"});
    MobileControls* c = controls();
    EXPECT_FALSE(c->is_active());
    EXPECT_FALSE(c->is_visible());
    touch(0, c->button_center("jump"), true);
    touch(1, c->joystick_center() + rw::Vec2{60, 0}, true);
    EXPECT_FALSE(input().is_action_pressed("jump"));
    EXPECT_FALSE(input().is_action_pressed("move_right"));
    // Leaving still lets go of the movement actions.
    input().action_press("move_left", 1.0);
    c->parent()->queue_free();
    h_.frames(1);
    EXPECT_FALSE(input().is_action_pressed("move_left"));
}

TEST_F(MobileControlsTest, ShownOnDesktopTheyAnswerTheLeftMouseButton) {
    display().set_features({"pc"});
    mc_ = add_controls(*h_.scene(), true);
    EXPECT_TRUE(mc_->is_active());
    rw::InputEventMouseButton right(rw::mouse::kRight, true, mc_->button_center("switch_time"));
    h_.push(right);
    EXPECT_FALSE(input().is_action_pressed("switch_time"));
    rw::InputEventMouseButton left(rw::mouse::kLeft, true, mc_->button_center("switch_time"));
    h_.push(left);
    EXPECT_TRUE(input().is_action_pressed("switch_time"));
    left.pressed = false;
    h_.push(left);
    EXPECT_FALSE(input().is_action_pressed("switch_time"));

    rw::InputEventMouseButton stick(rw::mouse::kLeft, true, mc_->joystick_center());
    h_.push(stick);
    rw::InputEventMouseMotion motion;
    motion.position = mc_->joystick_center() + rw::Vec2{0, -72};
    h_.push(motion);
    EXPECT_DOUBLE_EQ(input().get_action_strength("move_up"), 1.0);
    stick.pressed = false;
    h_.push(stick);
    EXPECT_FALSE(input().is_action_pressed("move_up"));
}

// In a level: the robot and the level each see a button once.
class MobileControlsInLevelTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        rw::View::of(h_.tree()).display().set_features({"mobile"});
    }
    LevelBase* start() {
        LevelPlan p = open_room_plan();
        p.extra = [](LevelBase& level) { add_controls(level); };
        LevelBase* lvl = start_level(p);
        h_.physics_steps(30);
        return lvl;
    }
    MobileControls* controls() {
        return level()->get_node_as<MobileControls>("MobileControls/MobileControls");
    }
    void touch(int finger, rw::Vec2 at, bool down) {
        rw::InputEventScreenTouch e(finger, at, down);
        h_.push(e);
    }
};

TEST_F(MobileControlsInLevelTest, TwoFingersRunAndJumpAndEachButtonCountsOnce) {
    start();
    MobileControls* c = controls();
    ASSERT_NE(c, nullptr);
    float x0 = player()->position().x;
    // One finger runs right, a second one holds jump for half a second.
    touch(0, c->joystick_center() + rw::Vec2{c->joystick_radius(), 0}, true);
    touch(1, c->button_center("jump"), true);
    h_.physics_steps(30);
    EXPECT_EQ(cues_.count("jump"), 1u);
    EXPECT_GT(player()->position().x, x0 + 20.0f);
    touch(1, c->button_center("jump"), false);
    h_.physics_steps(40);
    EXPECT_EQ(cues_.count("jump"), 1u);
    EXPECT_TRUE(player()->is_on_floor());

    // A tap that lands and lifts within one frame still jumps once.
    touch(1, c->button_center("jump"), true);
    touch(1, c->button_center("jump"), false);
    h_.physics_steps(40);
    EXPECT_EQ(cues_.count("jump"), 2u);
    EXPECT_FALSE(h_.input().is_action_pressed("jump"));

    // The level switches on the injected event, once for a long hold.
    touch(2, c->button_center("switch_time"), true);
    h_.physics_steps(60);
    EXPECT_TRUE(level()->is_future());
    touch(2, c->button_center("switch_time"), false);
    h_.physics_steps(2);
    EXPECT_TRUE(level()->is_future());
    EXPECT_EQ(cues_.count("time_switch_ok"), 1u);
}

} // namespace
} // namespace rewild::test
