#pragma once
// The action map: named actions, each with an ordered list of device events
// that trigger it and a dead zone for analogue strengths. A new map holds the
// built-in interface actions: ui_accept (Enter, keypad Enter, Space; the
// pad's South button), ui_cancel (Escape; East, Start), ui_up/down/left/right
// (arrows; the d-pad), ui_focus_next (Tab) and ui_focus_prev (Shift+Tab).
//
// Gamepad buttons and axes sit in a second list per action, so that what
// rebinds an action's keys (erasing its events and adding others) leaves its
// gamepad bindings alone. Both lists trigger the action.

#include "engine/input/input_event.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rw {

class InputMap {
public:
    static constexpr double kDefaultDeadzone = 0.5;

    InputMap();

    // Adds an empty action; an existing one keeps its events.
    void add_action(const std::string& action, double deadzone = kDefaultDeadzone);
    bool has_action(std::string_view action) const;
    void erase_action(std::string_view action);
    // Action names in the order they were added.
    std::vector<std::string> get_actions() const;

    // Appends a copy of `event` unless the action already holds an equal one.
    // An unknown action logs an error and changes nothing.
    void action_add_event(std::string_view action, const InputEvent& event);
    bool action_has_event(std::string_view action, const InputEvent& event) const;
    void action_erase_event(std::string_view action, const InputEvent& event);
    void action_erase_events(std::string_view action);
    // The action's events in order (empty for an unknown action).
    std::vector<std::shared_ptr<const InputEvent>> action_get_events(std::string_view action) const;

    // The gamepad list: joypad button and motion events only (anything else
    // logs an error and changes nothing); duplicates are skipped.
    void action_add_pad_event(std::string_view action, const InputEvent& event);
    void action_erase_pad_events(std::string_view action);
    std::vector<std::shared_ptr<const InputEvent>>
    action_get_pad_events(std::string_view action) const;
    // Every action bound to a half of `axis`, with that half's sign (-1 or 1).
    std::vector<std::pair<std::string, int>> actions_for_axis(int axis) const;
    double action_get_deadzone(std::string_view action) const;
    void action_set_deadzone(std::string_view action, double deadzone);

    // Whether `event` triggers `action` (see InputEvent::is_action).
    bool event_is_action(const InputEvent& event, std::string_view action,
                         bool exact = false) const;
    // Every action a device event triggers, in map order.
    std::vector<std::string> actions_for_event(const InputEvent& event) const;

    // Back to the built-in actions only.
    void load_defaults();

private:
    struct Action {
        std::string name;
        double deadzone = kDefaultDeadzone;
        std::vector<std::shared_ptr<const InputEvent>> events;
        std::vector<std::shared_ptr<const InputEvent>> pad_events;
    };
    Action* find(std::string_view action);
    const Action* find(std::string_view action) const;

    std::vector<Action> actions_;
};

} // namespace rw
