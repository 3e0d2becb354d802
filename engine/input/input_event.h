#pragma once
// Input events: what devices (keyboard, mouse, touch screen, gamepads) and scripts feed
// into the tree. Events are plain values with public fields; the action
// helpers (is_action_pressed, ...) consult the InputMap of the tree that
// dispatches them (or one passed explicitly).

#include "engine/core/math.h"

#include <memory>
#include <string>
#include <string_view>

namespace rw {

class InputMap;

class InputEvent {
public:
    virtual ~InputEvent() = default;
    virtual std::unique_ptr<InputEvent> clone() const = 0;
    virtual bool is_pressed() const { return false; }
    virtual bool is_echo() const { return false; }
    // A short readable description for logs ("key A pressed").
    virtual std::string as_text() const = 0;

    // Whether this event triggers `action`: an action event by its name, a
    // device event when the action's map holds a matching event. `exact`
    // also requires equal modifier keys (Shift+Tab is not Tab).
    bool is_action(std::string_view action, bool exact = false) const;
    bool is_action_pressed(std::string_view action, bool allow_echo = false,
                           bool exact = false) const;
    bool is_action_released(std::string_view action, bool exact = false) const;
    // 0..1 for a pressed event of the action, 0 otherwise.
    double get_action_strength(std::string_view action, bool exact = false) const;

    // The map the helpers above consult. The tree's Input stamps every event
    // it sees; an unstamped device event triggers no action.
    const InputMap* input_map() const { return map_; }
    void set_input_map(const InputMap* map) const { map_ = map; }

    // Whether this event, as found in an action's list, is triggered by
    // `event` (a device event of the same kind and key or button).
    virtual bool matches(const InputEvent& /*event*/, bool /*exact*/) const { return false; }

    int device = 0;

protected:
    InputEvent() = default;
    InputEvent(const InputEvent&) = default;
    InputEvent& operator=(const InputEvent&) = default;

private:
    mutable const InputMap* map_ = nullptr;
};

template <class Derived> class InputEventBase : public InputEvent {
public:
    std::unique_ptr<InputEvent> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// A keyboard key. `physical_keycode` is the key's place on the keyboard (see
// engine/input/keys.h); `echo` marks the repeats of a held key.
class InputEventKey : public InputEventBase<InputEventKey> {
public:
    InputEventKey() = default;
    InputEventKey(int code, bool is_down, bool is_repeat = false)
        : physical_keycode(code), pressed(is_down), echo(is_repeat) {}

    int physical_keycode = 0;
    bool pressed = false;
    bool echo = false;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;

    bool is_pressed() const override { return pressed; }
    bool is_echo() const override { return echo; }
    std::string as_text() const override;
    // Keys match by physical code; the map event's modifiers must be held
    // (all of them and no others when exact).
    bool matches(const InputEvent& event, bool exact) const override;
    unsigned modifier_mask() const;
};

// An action pressed or released directly (scripts, touch controls, tests).
class InputEventAction : public InputEventBase<InputEventAction> {
public:
    InputEventAction() = default;
    InputEventAction(std::string name, bool is_down, double amount = 1.0)
        : action(std::move(name)), pressed(is_down), strength(amount) {}

    std::string action;
    bool pressed = false;
    double strength = 1.0;

    bool is_pressed() const override { return pressed; }
    std::string as_text() const override;
};

class InputEventMouseButton : public InputEventBase<InputEventMouseButton> {
public:
    InputEventMouseButton() = default;
    InputEventMouseButton(int button, bool is_down, Vec2 where)
        : button_index(button), pressed(is_down), position(where) {}

    int button_index = 0; // engine/input/keys.h mouse::Left ...
    bool pressed = false;
    bool double_click = false;
    Vec2 position; // in view coordinates

    bool is_pressed() const override { return pressed; }
    std::string as_text() const override;
    bool matches(const InputEvent& event, bool exact) const override;
};

class InputEventMouseMotion : public InputEventBase<InputEventMouseMotion> {
public:
    Vec2 position; // in view coordinates
    Vec2 relative;
    unsigned button_mask = 0; // bit (button_index - 1) per held button

    std::string as_text() const override;
};

// A finger touching or leaving the screen. `index` is the finger's number,
// the lowest free one when it touched down.
class InputEventScreenTouch : public InputEventBase<InputEventScreenTouch> {
public:
    InputEventScreenTouch() = default;
    InputEventScreenTouch(int finger, Vec2 where, bool is_down)
        : index(finger), position(where), pressed(is_down) {}

    int index = 0;
    Vec2 position; // in view coordinates
    bool pressed = false;
    bool canceled = false;

    bool is_pressed() const override { return pressed; }
    std::string as_text() const override;
};

class InputEventScreenDrag : public InputEventBase<InputEventScreenDrag> {
public:
    InputEventScreenDrag() = default;
    InputEventScreenDrag(int finger, Vec2 where, Vec2 moved)
        : index(finger), position(where), relative(moved) {}

    int index = 0;
    Vec2 position; // in view coordinates
    Vec2 relative;

    std::string as_text() const override;
};

// A gamepad button (engine/input/keys.h pad::South ...). `device` is the pad's
// id; an action's map event matches the button on any pad.
class InputEventJoypadButton : public InputEventBase<InputEventJoypadButton> {
public:
    InputEventJoypadButton() = default;
    InputEventJoypadButton(int button, bool is_down) : button_index(button), pressed(is_down) {}

    int button_index = 0;
    bool pressed = false;

    bool is_pressed() const override { return pressed; }
    std::string as_text() const override;
    bool matches(const InputEvent& event, bool exact) const override;
};

// A gamepad axis moved (engine/input/keys.h pad_axis::LeftX ...). In an
// action's map the sign of `axis_value` says which half of the axis it is;
// the polled state gives the action the part of the deflection beyond its
// dead zone as its strength.
class InputEventJoypadMotion : public InputEventBase<InputEventJoypadMotion> {
public:
    // A deflection this far counts as a press for the event helpers.
    static constexpr double kPressedAt = 0.5;

    InputEventJoypadMotion() = default;
    InputEventJoypadMotion(int which_axis, double value) : axis(which_axis), axis_value(value) {}

    int axis = 0;
    double axis_value = 0.0; // -1..1

    bool is_pressed() const override;
    std::string as_text() const override;
    // The same axis, deflected at least kPressedAt towards this event's side.
    bool matches(const InputEvent& event, bool exact) const override;
};

} // namespace rw
