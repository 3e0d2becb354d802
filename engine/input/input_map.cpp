/*
 * Keeps the list of actions with their dead zones and two binding lists each, one general and one
 * for gamepads. Lookups by event search both lists through the bindings' own matches, while the
 * axis lookup reads the gamepad list alone. An action must be added before bindings can be
 * attached to it. Bindings are stored as copies and a repeated one is dropped.
 */
#include "engine/input/input_map.h"

#include "engine/core/log.h"
#include "engine/input/keys.h"

#include <algorithm>

namespace rw {

namespace {

// Two events of an action's list are the same binding when each matches the
// other exactly (same kind, same key or button, same modifiers).
bool same_binding(const InputEvent& a, const InputEvent& b) {
    // Axis bindings compare by axis and side only, so -1 and -0.6 on one axis are the same
    // binding.
    return a.matches(b, true) && b.matches(a, true);
}

} // namespace

InputMap::InputMap() {
    load_defaults();
}

void InputMap::load_defaults() {
    // Removes everything, including actions, bindings and dead zones the app added, so those must
    // be added again after a reset.
    actions_.clear();
    auto add_keys = [this](const char* action, std::initializer_list<int> keys) {
        add_action(action);
        for (int k : keys) {
            action_add_event(action, InputEventKey(k, true));
        }
    };
    // The key lists come first because add_keys creates the actions; add_pad only attaches to
    // existing ones and would log an error.
    add_keys("ui_accept", {key::kEnter, key::kKeypadEnter, key::kSpace});
    add_keys("ui_cancel", {key::kEscape});
    add_keys("ui_up", {key::kUp});
    add_keys("ui_down", {key::kDown});
    add_keys("ui_left", {key::kLeft});
    add_keys("ui_right", {key::kRight});
    add_keys("ui_focus_next", {key::kTab});
    // Built by hand because the event's constructor sets no modifiers. The plain Tab binding above
    // also matches Shift+Tab loosely, so telling the two focus actions apart takes an exact check.
    add_action("ui_focus_prev");
    InputEventKey shift_tab(key::kTab, true);
    shift_tab.shift = true;
    action_add_event("ui_focus_prev", shift_tab);
    auto add_pad = [this](const char* action, std::initializer_list<int> buttons) {
        for (int b : buttons) {
            action_add_pad_event(action, InputEventJoypadButton(b, true));
        }
    };
    add_pad("ui_accept", {pad::kSouth});
    add_pad("ui_cancel", {pad::kEast, pad::kStart});
    add_pad("ui_up", {pad::kDpadUp});
    add_pad("ui_down", {pad::kDpadDown});
    add_pad("ui_left", {pad::kDpadLeft});
    add_pad("ui_right", {pad::kDpadRight});
}

// Use the pointer only within the current call: load_defaults and erase_action destroy the entries
// it may point to.
InputMap::Action* InputMap::find(std::string_view action) {
    for (auto& a : actions_) {
        if (a.name == action) {
            return &a;
        }
    }
    return nullptr;
}

const InputMap::Action* InputMap::find(std::string_view action) const {
    // The other overload changes nothing, so the search is shared and its result handed back as
    // const.
    return const_cast<InputMap*>(this)->find(action);
}

void InputMap::add_action(const std::string& action, double deadzone) {
    if (action.empty()) {
        log::error("InputMap: an action needs a name");
        return;
    }
    if (Action* a = find(action)) {
        // Adding a known action again only changes its dead zone; its bindings stay.
        a->deadzone = deadzone;
        return;
    }
    actions_.push_back({action, deadzone, {}, {}});
}

bool InputMap::has_action(std::string_view action) const {
    return find(action) != nullptr;
}

void InputMap::erase_action(std::string_view action) {
    std::erase_if(actions_, [&](const Action& a) { return a.name == action; });
}

std::vector<std::string> InputMap::get_actions() const {
    std::vector<std::string> out;
    out.reserve(actions_.size());
    for (const auto& a : actions_) {
        out.push_back(a.name);
    }
    return out;
}

void InputMap::action_add_event(std::string_view action, const InputEvent& event) {
    Action* a = find(action);
    if (!a) {
        log::error("InputMap: no action '{}' to add {} to", action, event.as_text());
        return;
    }
    if (action_has_event(action, event)) {
        return;
    }
    // The copy lets callers pass a temporary, as load_defaults does.
    a->events.push_back(event.clone());
}

bool InputMap::action_has_event(std::string_view action, const InputEvent& event) const {
    const Action* a = find(action);
    if (!a) {
        return false;
    }
    return std::any_of(a->events.begin(), a->events.end(),
                       [&](const auto& e) { return same_binding(*e, event); });
}

void InputMap::action_erase_event(std::string_view action, const InputEvent& event) {
    if (Action* a = find(action)) {
        std::erase_if(a->events, [&](const auto& e) { return same_binding(*e, event); });
    }
}

void InputMap::action_erase_events(std::string_view action) {
    if (Action* a = find(action)) {
        a->events.clear();
    }
}

std::vector<std::shared_ptr<const InputEvent>>
InputMap::action_get_events(std::string_view action) const {
    const Action* a = find(action);
    // The caller gets its own list, which later changes to the action don't alter; the events in
    // it are shared and read-only.
    return a ? a->events : std::vector<std::shared_ptr<const InputEvent>>{};
}

void InputMap::action_add_pad_event(std::string_view action, const InputEvent& event) {
    Action* a = find(action);
    // Only pad buttons and axes are let in, so a key can't end up in a list that is shown and
    // cleared as the gamepad's.
    bool pad = dynamic_cast<const InputEventJoypadButton*>(&event) ||
               dynamic_cast<const InputEventJoypadMotion*>(&event);
    if (!a || !pad) {
        log::error("InputMap: cannot add {} to the gamepad list of '{}'", event.as_text(), action);
        return;
    }
    bool known = std::any_of(a->pad_events.begin(), a->pad_events.end(),
                             [&](const auto& e) { return same_binding(*e, event); });
    if (!known) {
        a->pad_events.push_back(event.clone());
    }
}

// Leaves the general list alone, so gamepad bindings can be replaced without losing the keys.
void InputMap::action_erase_pad_events(std::string_view action) {
    if (Action* a = find(action)) {
        a->pad_events.clear();
    }
}

std::vector<std::shared_ptr<const InputEvent>>
InputMap::action_get_pad_events(std::string_view action) const {
    const Action* a = find(action);
    return a ? a->pad_events : std::vector<std::shared_ptr<const InputEvent>>{};
}

// Gives one entry per axis binding with its side as a sign. With "left" bound to -1 and "right" to
// 1, the result is (left, -1) and (right, 1), and Input multiplies its reading by the sign. Both
// sides are returned wherever the stick is, so a swing from left to right also lets go of "left".
// An axis binding put in the general list isn't found here.
std::vector<std::pair<std::string, int>> InputMap::actions_for_axis(int axis) const {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& a : actions_) {
        for (const auto& e : a.pad_events) {
            auto* m = dynamic_cast<const InputEventJoypadMotion*>(e.get());
            if (m && m->axis == axis) {
                out.emplace_back(a.name, m->axis_value < 0 ? -1 : 1);
            }
        }
    }
    return out;
}

double InputMap::action_get_deadzone(std::string_view action) const {
    const Action* a = find(action);
    // An unknown action gets the default, so callers need no check of their own.
    return a ? a->deadzone : kDefaultDeadzone;
}

void InputMap::action_set_deadzone(std::string_view action, double deadzone) {
    if (Action* a = find(action)) {
        // Stored as given; Input limits it to 0..0.99 when it uses it, so 1.5 acts as 0.99. A held
        // axis keeps its strength until its next motion event.
        a->deadzone = deadzone;
    }
}

bool InputMap::event_is_action(const InputEvent& event, std::string_view action, bool exact) const {
    if (auto* act = dynamic_cast<const InputEventAction*>(&event)) {
        // Goes by name alone, so an action event also works for a name this map doesn't hold.
        return act->action == action;
    }
    const Action* a = find(action);
    if (!a) {
        return false;
    }
    auto match = [&](const auto& e) { return e->matches(event, exact); };
    return std::any_of(a->events.begin(), a->events.end(), match) ||
           std::any_of(a->pad_events.begin(), a->pad_events.end(), match);
}

// Matches loosely, so extra modifiers don't block a press: Shift+Tab yields both focus actions of
// the defaults. An action appears once even if both its lists match. Action events yield nothing,
// as no binding matches them; Input handles those by name.
std::vector<std::string> InputMap::actions_for_event(const InputEvent& event) const {
    std::vector<std::string> out;
    auto match = [&](const auto& e) { return e->matches(event, false); };
    for (const auto& a : actions_) {
        if (std::any_of(a.events.begin(), a.events.end(), match) ||
            std::any_of(a.pad_events.begin(), a.pad_events.end(), match)) {
            out.push_back(a.name);
        }
    }
    return out;
}

} // namespace rw
