#pragma once
// The polled input state of one tree: which actions and keys are held (by
// keys, mouse buttons, gamepads or code), with what strength, and which were
// pressed or released just now. It watches every event the tree dispatches
// (devices, injected events and tests take the same path) and owns the tree's
// InputMap. Reach it with Input::of(tree).
//
// "Just pressed" is seen by exactly one physics step (the first one that runs
// after the press) and by one frame's per-frame callbacks and input passes,
// even when the action was let go again before them: a tap shorter than a
// frame still counts. "Just released" likewise.

#include "engine/core/signal.h"
#include "engine/input/input_event.h"
#include "engine/input/input_map.h"
#include "engine/scene/scene_tree.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rw {

// The kind of device the player last used: prompts name its buttons.
enum class InputDevice { Keyboard, Gamepad, Touch };

class Input : public TreeSystem {
public:
    explicit Input(SceneTree& tree);
    static Input& of(SceneTree& tree) { return tree.system<Input>(); }

    InputMap& map() { return map_; }
    const InputMap& map() const { return map_; }

    bool is_action_pressed(std::string_view action) const;
    bool is_action_just_pressed(std::string_view action) const;
    bool is_action_just_released(std::string_view action) const;
    // 0..1 while pressed, 0 when released.
    double get_action_strength(std::string_view action) const;
    // strength(positive) - strength(negative), in -1..1.
    double get_axis(std::string_view negative, std::string_view positive) const;
    // Two axes, shortened to length 1 when longer.
    Vec2 get_vector(std::string_view negative_x, std::string_view positive_x,
                    std::string_view negative_y, std::string_view positive_y) const;

    // Presses an action's polled state by code (strength clamped to 0..1), or
    // releases it. No event is sent. Code and action events are one source:
    // a released action event undoes action_press and the other way round, so
    // code that presses an action and injects its event too (touch buttons)
    // lets go at once, without waiting for its release event.
    void action_press(std::string_view action, double strength = 1.0);
    void action_release(std::string_view action);
    // Feeds an event into the tree's stream as if a device had sent it: it is
    // dispatched (polled state, then the three passes) at the start of the
    // next frame, before its physics steps.
    void parse_input_event(const InputEvent& event);
    size_t pending_event_count() const { return pending_.size(); }

    // The device of the last key, mouse button, pad button, stick push or
    // touch (injected action events change nothing); `device_changed`
    // follows each change.
    InputDevice last_device() const { return last_device_; }
    Signal<> device_changed;

    bool is_key_pressed(int physical_keycode) const;
    bool is_mouse_button_pressed(int button_index) const;
    // Gamepad buttons and axes of one pad let go (it was unplugged).
    void release_pad(int device);
    // Forgets every held key, button and action (the window lost focus).
    void release_all();
    // Every action held now reads as not pressed (no strength, no "just
    // pressed") until all that holds it lets go; the next press counts
    // again. Keys stay known as held (is_key_pressed). For a new scene that
    // must not inherit what was held for the one before it.
    void hold_back_held_actions();

    void frame_begin() override;

private:
    // Who holds an action down: keys, mouse buttons, and code (action_press
    // and injected action events) each count on their own, so a script
    // releasing its press leaves a held key alone.
    struct ActionState {
        std::set<int> keys;
        std::set<int> buttons;
        // Gamepad buttons and axis halves by (pad, button or axis); an axis
        // holds the strength beyond the action's dead zone.
        std::set<std::pair<int, int>> pad_buttons;
        std::map<std::pair<int, int>, double> pad_axes;
        double code_strength = -1.0; // < 0: not pressed by code or action events
        bool pressed = false;
        // Held since before hold_back_held_actions: reads as released.
        bool held_back = false;
        uint64_t pressed_physics = UINT64_MAX, pressed_frame = UINT64_MAX;
        uint64_t released_physics = UINT64_MAX, released_frame = UINT64_MAX;
    };

    void observe(InputEvent& event);
    void observe_key(const InputEventKey& key);
    void observe_axis(const InputEventJoypadMotion& motion);
    void used(InputDevice device);
    ActionState& state(std::string_view action);
    const ActionState* find(std::string_view action) const;
    void refresh(ActionState& s);
    bool is_now(uint64_t physics_stamp, uint64_t frame_stamp) const;

    SceneTree& tree_;
    InputMap map_;
    std::unordered_map<std::string, ActionState> actions_;
    std::set<int> keys_down_;
    std::set<int> buttons_down_;
    std::vector<std::unique_ptr<InputEvent>> pending_;
    InputDevice last_device_ = InputDevice::Keyboard;
};

} // namespace rw
