/*
 * Drives the input state through a test harness that feeds key, gamepad, touch and action events
 * and runs frames with a chosen number of physics steps. Events pushed by the harness change the
 * pressed state at once, whereas parse_input_event waits for the next frame. Small probe nodes
 * record what game code would see: JumpWatcher the fresh presses per step and per frame, PassProbe
 * the order in which nodes receive an event. The other tests cover what holds an action, how
 * bindings are edited and how keys are named.
 */
#include "engine/input/input.h"

#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rw {
namespace {

// Records, per physics step and per frame, whether `jump` was fresh.
class JumpWatcher : public Node {
public:
    std::vector<bool> physics, frames;

protected:
    void _physics_process(double) override {
        physics.push_back(Input::of(*tree()).is_action_just_pressed("jump"));
    }
    void _process(double) override {
        frames.push_back(Input::of(*tree()).is_action_just_pressed("jump"));
    }
};

TEST(Input, JustPressedIsSeenByExactlyOnePhysicsStepAndOneFrame) {
    // With 0 steps in the press frame, the fresh press has to wait for the step of the following
    // frame; with 3, only one of those steps may see it. A flag cleared once per frame would fail
    // both ways: missed in the first case, seen three times in the last.
    for (int steps_in_press_frame : {0, 1, 3}) {
        test::Harness h;
        h.bind("jump", {key::kSpace});
        auto* w = h.add<JumpWatcher>();
        h.key(key::kSpace, true);
        h.frames(1, steps_in_press_frame);
        h.frames(2, 1);
        int fresh_steps = 0;
        for (bool b : w->physics) {
            fresh_steps += b ? 1 : 0;
        }
        EXPECT_EQ(fresh_steps, 1) << steps_in_press_frame;
        EXPECT_EQ(w->frames, (std::vector<bool>{true, false, false}));
        EXPECT_TRUE(h.input().is_action_pressed("jump"));
        h.key(key::kSpace, true, /*echo=*/true); // a repeat is no new press
        h.frames(1);
        EXPECT_FALSE(w->physics.back());
        // No frame runs between the release and the two checks, so they read the state straight
        // after the event.
        h.key(key::kSpace, false);
        EXPECT_TRUE(h.input().is_action_just_released("jump"));
        EXPECT_FALSE(h.input().is_action_pressed("jump"));
    }
}

TEST(Input, ATapShorterThanAFrameIsStillSeenOnce) {
    test::Harness h;
    h.bind("jump", {key::kSpace});
    auto* w = h.add<JumpWatcher>();
    // Press and release both arrive before the first frame, so the action is already up when the
    // nodes run. The fresh press must therefore be remembered apart from the held state.
    h.key(key::kSpace, true);
    h.key(key::kSpace, false);
    h.frames(3);
    EXPECT_EQ(w->physics, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(w->frames, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(h.input().is_action_pressed("jump"));
}

TEST(Input, KeysAndCodeHoldAnActionEachOnTheirOwn) {
    test::Harness h;
    h.bind("move_left", {key::kA, key::kLeft});
    h.bind("move_right", {key::kD});
    h.key(key::kA, true);
    h.key(key::kLeft, true);
    // An action stays held until its last source lets go. Here the sources are A, Left and the
    // press made from code, and the steps below remove them one by one.
    h.key(key::kA, false);
    EXPECT_TRUE(h.input().is_action_pressed("move_left")); // Left still held
    h.input().action_press("move_left", 0.4);
    h.input().action_release("move_left"); // releases the code press only
    EXPECT_TRUE(h.input().is_action_pressed("move_left"));
    h.key(key::kLeft, false);
    EXPECT_FALSE(h.input().is_action_pressed("move_left"));

    h.input().action_press("move_right", 0.4);
    EXPECT_DOUBLE_EQ(h.input().get_action_strength("move_right"), 0.4);
    EXPECT_DOUBLE_EQ(h.input().get_axis("move_left", "move_right"), 0.4);
    // The axis is the second action's strength minus the first's: 0.4 - 0.25 = 0.15.
    h.press("move_left", 0.25);
    EXPECT_DOUBLE_EQ(h.input().get_axis("move_left", "move_right"), 0.15);
    h.input().action_press("move_right", 7.0); // clamped
    EXPECT_DOUBLE_EQ(h.input().get_action_strength("move_right"), 1.0);
    EXPECT_TRUE(h.input().is_key_pressed(key::kA) == false);

    // Code and action events are one source: either lets go of the other's press.
    h.input().action_press("jump");
    h.release("jump");
    EXPECT_FALSE(h.input().is_action_pressed("jump"));
    h.press("jump");
    h.input().action_release("jump");
    EXPECT_FALSE(h.input().is_action_pressed("jump"));
}

TEST(Input, GamepadButtonsAndStickHalvesHoldActionsBesideTheKeys) {
    test::Harness h;
    h.bind("jump", {key::kSpace});
    h.bind("move_right", {key::kD});
    InputMap& map = h.input_map();
    map.action_add_pad_event("jump", InputEventJoypadButton(pad::kSouth, true));
    map.action_add_pad_event("move_right", InputEventJoypadMotion(pad_axis::kLeftX, 1.0));
    map.action_set_deadzone("move_right", 0.2);
    // Rebinding keys (erase, add) leaves the gamepad list alone; keys are refused there.
    map.action_erase_events("jump");
    map.action_add_event("jump", InputEventKey(key::kK, true));
    map.action_add_pad_event("jump", InputEventKey(key::kJ, true));
    // The pad list still has just the south button: erasing the keys did not touch it, and the
    // attempt to add a key to it was refused with the one logged error.
    EXPECT_EQ(map.action_get_pad_events("jump").size(), 1u);
    EXPECT_EQ(h.log().count(LogLevel::Error), 1u);

    // A device number other than the default lets release_pad(3) at the end pick out exactly this
    // pad's holds.
    InputEventJoypadButton south(pad::kSouth, true);
    south.device = 3;
    h.push(south);
    EXPECT_TRUE(h.input().is_action_just_pressed("jump"));
    EXPECT_TRUE(south.is_action_pressed("jump"));
    EXPECT_TRUE(south.is_action_pressed("ui_accept")); // the engine's own default

    // The stick's strength is what lies beyond the dead zone, scaled to 0..1.
    struct Case {
        double value, strength;
    };
    // With a dead zone of 0.2, a value of 0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5, and 0.2 itself
    // still gives nothing. -0.9 gives 0 because the binding is for the positive half of the axis.
    for (Case c :
         {Case{0.1, 0.0}, Case{0.2, 0.0}, Case{0.6, 0.5}, Case{1.0, 1.0}, Case{-0.9, 0.0}}) {
        InputEventJoypadMotion stick(pad_axis::kLeftX, c.value);
        stick.device = 3;
        h.push(stick);
        EXPECT_NEAR(h.input().get_action_strength("move_right"), c.strength, 1e-9) << c.value;
    }
    // The tap leaves no key on move_right, so after the next push the stick alone holds it. Jump
    // is still held by the south button, which was not released.
    h.key(key::kD, true);
    h.key(key::kD, false);
    InputEventJoypadMotion full(pad_axis::kLeftX, 1.0);
    full.device = 3;
    h.push(full);
    // Unplugging the pad lets go of its button and its stick.
    h.input().release_pad(3);
    EXPECT_FALSE(h.input().is_action_pressed("jump"));
    EXPECT_FALSE(h.input().is_action_pressed("move_right"));
}

TEST(Input, HeldBackActionsCountAgainOnlyAfterTheyAreLetGoAndPressedAgain) {
    test::Harness h;
    h.bind("move_right", {key::kD, key::kRight});
    h.bind("move_left", {key::kA});
    h.bind("jump", {key::kSpace});
    InputMap& map = h.input_map();
    map.action_add_pad_event("move_left", InputEventJoypadMotion(pad_axis::kLeftX, -1.0));
    map.action_set_deadzone("move_left", 0.2);
    auto* w = h.add<JumpWatcher>();
    // Four actions are held by different kinds of source: two keys, an injected action event and a
    // stick. Holding back has to work for each of them.
    h.key(key::kD, true);
    h.key(key::kSpace, true); // pressed in the very frame the hold-back comes
    h.press("switch_time");
    auto stick = [&h](double value) {
        InputEventJoypadMotion motion(pad_axis::kLeftX, value);
        h.push(motion);
    };
    stick(-1.0);
    // Called before any frame has run, so Space is still a fresh press at this point and must lose
    // that too, not just its held state.
    h.input().hold_back_held_actions();
    h.frames(1);

    EXPECT_FALSE(h.input().is_action_pressed("move_right"));
    EXPECT_EQ(h.input().get_axis("move_left", "move_right"), 0.0);
    EXPECT_EQ(w->physics, std::vector<bool>{false}) << "no fresh jump either";
    EXPECT_TRUE(h.input().is_key_pressed(key::kD)) << "the key itself is still down";

    // A second key of a held-back action does not free it; a key repeat neither;
    // a stick that stays out of its dead zone neither.
    h.key(key::kRight, true);
    h.key(key::kD, true, /*echo=*/true);
    stick(-0.9);
    EXPECT_FALSE(h.input().is_action_pressed("move_right"));
    EXPECT_FALSE(h.input().is_action_pressed("move_left"));

    // Let go (nothing reads as released), then a fresh press counts as one.
    h.key(key::kD, false);
    h.key(key::kRight, false);
    h.key(key::kSpace, false);
    h.release("switch_time");
    stick(0.0);
    // To the game these actions were already up since the hold-back. Reporting a release now would
    // tell it about the end of a press it was not shown as held.
    for (const char* action : {"move_right", "jump", "switch_time", "move_left"}) {
        EXPECT_FALSE(h.input().is_action_just_released(action)) << action;
    }
    h.key(key::kD, true);
    h.key(key::kSpace, true);
    h.press("switch_time");
    // The stick lies at -0.6, beyond a dead zone of 0.2, so move_left has strength (0.6 - 0.2) /
    // 0.8 = 0.5. D gives move_right the full 1.0.
    stick(-0.6);
    h.frames(1);
    EXPECT_EQ(h.input().get_axis("move_left", "move_right"), 1.0 - 0.5);
    EXPECT_TRUE(h.input().is_action_pressed("switch_time"));
    // One entry per frames(1) call: the held-back press in the first, the new press in the second.
    EXPECT_EQ(w->physics, (std::vector<bool>{false, true}));
}

TEST(Input, LastDeviceFollowsTheDeviceUsedNotInjectedActions) {
    test::Harness h;
    int changes = 0;
    h.input().device_changed.connect_fn(nullptr, [&] { ++changes; });
    EXPECT_EQ(h.input().last_device(), InputDevice::Keyboard);

    InputEventJoypadMotion drift(pad_axis::kLeftX, 0.3);
    h.push(drift); // a resting stick's drift is no use of the pad
    EXPECT_EQ(h.input().last_device(), InputDevice::Keyboard);
    InputEventJoypadMotion push(pad_axis::kLeftX, -0.9);
    h.push(push);
    EXPECT_EQ(h.input().last_device(), InputDevice::Gamepad);
    InputEventJoypadButton south(pad::kSouth, true);
    h.push(south);
    // The stick already made the gamepad current, so the button adds nothing to the count.
    EXPECT_EQ(changes, 1); // the same device again is no change

    InputEventScreenTouch touch(0, {10, 10}, true);
    h.push(touch);
    EXPECT_EQ(h.input().last_device(), InputDevice::Touch);
    InputEventAction injected("jump", true); // what the touch buttons send
    h.push(injected);
    EXPECT_EQ(h.input().last_device(), InputDevice::Touch);
    h.key(key::kSpace, true);
    EXPECT_EQ(h.input().last_device(), InputDevice::Keyboard);
    // Gamepad, touch and keyboard, one change each. The drift, the second pad event and the
    // injected action add none.
    EXPECT_EQ(changes, 3);
}

TEST(Input, ReleasingARebindedKeyStillReleasesItsAction) {
    test::Harness h;
    h.bind("jump", {key::kSpace});
    // The press takes hold of jump under the old binding. The release has to let go of what the
    // press took, since a lookup in the bindings of that later moment could miss it and leave jump
    // stuck.
    h.key(key::kSpace, true);
    h.bind("jump", {key::kW});
    h.key(key::kSpace, false);
    EXPECT_FALSE(h.input().is_action_pressed("jump"));
}

// Logs which pass saw each event; `stop_at` marks the event handled there.
class PassProbe : public Node {
public:
    PassProbe(std::string n, std::vector<std::string>* out) : Node(std::move(n)), out_(out) {}
    std::string stop_at;

protected:
    void _input(InputEvent& e) override { seen("input", e); }
    void _unhandled_input(InputEvent& e) override { seen("unhandled", e); }

private:
    // Logs the pass and the node's name, plus " accept" for a ui_accept press. stop_at is compared
    // without that suffix, so it is written like "input B".
    void seen(const std::string& pass, InputEvent& e) {
        out_->push_back(pass + " " + name() + (e.is_action_pressed("ui_accept") ? " accept" : ""));
        if (stop_at == pass + " " + name()) {
            tree()->set_input_as_handled();
        }
    }
    std::vector<std::string>* out_;
};

TEST(Input, ThreePassesRunLastNodeFirstAndStopWhenHandled) {
    test::Harness h;
    std::vector<std::string> log;
    auto* a = h.add<PassProbe>("A", &log);
    auto* b = h.add<PassProbe>("B", &log);
    h.tree().set_gui_input_hook([&](InputEvent&) { log.push_back("gui"); });
    h.key(key::kEnter, true);
    EXPECT_EQ(log, (std::vector<std::string>{"input B accept", "input A accept", "gui",
                                             "unhandled B accept", "unhandled A accept"}));
    for (const char* stop : {"input B", "unhandled B"}) {
        log.clear();
        b->stop_at = stop;
        // A release event carries no " accept" suffix, so the last log entry can equal the stop
        // text exactly. The second round sends a release for a key that is already up, and it
        // still travels through the passes.
        h.key(key::kEnter, false);
        EXPECT_EQ(log.back(), stop);
    }
    a->stop_at.clear();
    b->stop_at.clear();
    log.clear();
    // Once the hook marks the event handled, the unhandled pass must not run at all, which is how
    // a control keeps a key from the game.
    h.tree().set_gui_input_hook([&](InputEvent&) {
        log.push_back("gui");
        h.tree().set_input_as_handled();
    });
    h.key(key::kSpace, true);
    EXPECT_EQ(log, (std::vector<std::string>{"input B accept", "input A accept", "gui"}));
}

TEST(Input, InjectedEventsTravelTheDevicePathAtTheNextFrame) {
    test::Harness h;
    std::vector<std::string> log;
    h.add<PassProbe>("A", &log);
    auto* w = h.add<JumpWatcher>();
    // Only queued here: the state must stay unchanged until the next frame delivers it, and then
    // the nodes' passes see it as they would a device event.
    h.input().parse_input_event(InputEventAction("jump", true));
    EXPECT_FALSE(h.input().is_action_pressed("jump"));
    h.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"input A", "unhandled A"}));
    EXPECT_EQ(w->physics, (std::vector<bool>{true}));
    EXPECT_TRUE(h.input().is_action_pressed("jump"));
    h.input().parse_input_event(InputEventAction("jump", false, 0.0));
    h.frames(1);
    EXPECT_FALSE(h.input().is_action_pressed("jump"));
}

TEST(InputMap, BuiltInActionsAndEditingEvents) {
    test::Harness h;
    InputMap& map = h.input_map();
    for (const char* a : {"ui_accept", "ui_cancel", "ui_up", "ui_down", "ui_left", "ui_right",
                          "ui_focus_next", "ui_focus_prev"}) {
        EXPECT_TRUE(map.has_action(a)) << a;
    }
    InputEventKey tab(key::kTab, true);
    InputEventKey shift_tab(key::kTab, true);
    shift_tab.shift = true;
    // These events are built by hand and not pushed, so they need the map before they can be asked
    // about actions.
    tab.set_input_map(&map);
    shift_tab.set_input_map(&map);
    // Both events are the same Tab key and differ only in Shift. With the last argument true,
    // Shift+Tab matches ui_focus_prev and not ui_focus_next.
    EXPECT_TRUE(tab.is_action_pressed("ui_focus_next", false, true));
    EXPECT_FALSE(tab.is_action("ui_focus_prev"));
    EXPECT_TRUE(shift_tab.is_action("ui_focus_prev", true));
    EXPECT_FALSE(shift_tab.is_action("ui_focus_next", true));

    map.add_action("interact");
    map.action_add_event("interact", InputEventKey(key::kF, true));
    map.action_add_event("interact", InputEventKey(key::kF, true)); // no duplicate
    map.action_add_event("interact", InputEventKey(key::kE, true));
    ASSERT_EQ(map.action_get_events("interact").size(), 2u);
    // Erased with a released event although it was added as a pressed one: bindings are matched by
    // key, not by pressed state.
    map.action_erase_event("interact", InputEventKey(key::kF, false));
    auto events = map.action_get_events("interact");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(dynamic_cast<const InputEventKey&>(*events[0]).physical_keycode, key::kE);
    map.action_erase_events("interact");
    EXPECT_TRUE(map.action_get_events("interact").empty());
    map.erase_action("interact");
    EXPECT_FALSE(map.has_action("interact"));
    // Adding to an action that is gone logs the message checked below instead of creating it
    // again.
    map.action_add_event("interact", InputEventKey(key::kF, true));
    EXPECT_TRUE(h.log().contains("no action 'interact'"));
}

TEST(KeyNames, PhysicalCodesHaveReadableNames) {
    EXPECT_EQ(key_name(key::kA), "A");
    EXPECT_EQ(key_name(key::kSpace), "Space");
    EXPECT_EQ(key_name(key::kLeft), "Left");
    EXPECT_EQ(key_name(0), "");
    EXPECT_EQ(key_name(100000), "Key 100000");
}

// Names made of words get a text key for their translation; letters,
// digits, function keys and signs read the same in every language.
TEST(KeyNames, NamesMadeOfWordsHaveATextKey) {
    struct Case {
        int code;
        const char* text_key;
    };
    // Text keys do not always follow the constants' spelling: kEnter gives KEY_RETURN and kPageUp
    // gives KEY_PAGEUP. An empty text key marks a name that is not translated, which includes code
    // 0 and unknown codes.
    for (Case c : {Case{key::kLeft, "KEY_LEFT"}, Case{key::kSpace, "KEY_SPACE"},
                   Case{key::kEnter, "KEY_RETURN"}, Case{key::kLeftShift, "KEY_LEFT_SHIFT"},
                   Case{key::kKeypadEnter, "KEY_KEYPAD_ENTER"}, Case{key::kPageUp, "KEY_PAGEUP"},
                   Case{key::kA, ""}, Case{key::kF5, ""}, Case{key::kNum7, ""},
                   Case{key::kMinus, ""}, Case{0, ""}, Case{100000, ""}}) {
        EXPECT_EQ(key_name_text_key(c.code), c.text_key) << key_name(c.code);
    }
}

} // namespace
} // namespace rw
