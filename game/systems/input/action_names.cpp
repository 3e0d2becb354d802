/*
 * Turns an action name into the words a player reads for it, and puts those words into translated
 * texts. fill_action_names finds the braces, is_nameable_action decides which of them count, and
 * action_key_name supplies each replacement by choosing between the touch, gamepad and keyboard
 * namers. Nothing is stored here, so a text that was already filled keeps its old names until the
 * caller fills the untranslated braces again after a change of device, binding or language.
 */
#include "game/systems/input/action_names.h"

#include "engine/i18n/translation_server.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "game/services/game_service.h"
#include "game/systems/input/gamepad_bindings.h"
#include "game/systems/input/input_settings.h"
#include "game/systems/input/touch_buttons.h"

#include <algorithm>

namespace rewild {

namespace {

constexpr std::string_view kMove = "move";

// Outside a tree there is no translation to ask, so the text key itself comes back.
std::string translate(const rw::Node& from, std::string_view key) {
    rw::SceneTree* tree = from.tree();
    return tree ? rw::tr(*tree, key) : std::string(key);
}

// Whether the touch controls of the scene `from` is in are on screen. Asked
// of their setting and the display, not of whether they show yet: a sign
// asks when it is ready, before the controls further down the level are and
// before its level is the current scene.
bool touch_controls_shown(const rw::Node& from) {
    rw::SceneTree* tree = from.tree();
    if (!tree) {
        return false;
    }
    // Climbs to the ancestor directly below the root, so the search covers the whole scene that
    // holds the node and not the other children of the root.
    const rw::Node* scene = &from;
    while (scene->parent() && scene->parent() != tree->root()) {
        scene = scene->parent();
    }
    const TouchButtons* controls = TouchButtons::find_in(*scene);
    return controls && controls->shows_on(rw::View::of(*tree).display());
}

std::string touch_name(const rw::Node& from, std::string_view action) {
    // The prefix test also sends move_up and move_down to the joystick, since no touch button
    // stands for a direction.
    if (action == kMove || action.starts_with("move_")) {
        return translate(from, "TOUCH_JOYSTICK");
    }
    if (action == TouchButtons::kPeekEra) {
        return translate(from, "TOUCH_HOLD");
    }
    for (const auto& button : TouchButtons::kActionButtons) {
        if (button.action == action) {
            // As the button itself reads, in every language.
            rw::SceneTree* tree = from.tree();
            return tree ? rw::tr(*tree, "TOUCH_BUTTON", button.label) : std::string(button.label);
        }
    }
    return translate(from, "UNBOUND");
}

std::string pad_name(const rw::Node& from, std::string_view action) {
    // Movement has to be answered before the table is read: those rows start with a d-pad button,
    // which the switch below has no case for, so they would read as UNBOUND.
    if (action == kMove || action.starts_with("move_")) {
        return translate(from, "PAD_LEFT_STICK");
    }
    for (const GamepadBinding& row : kGamepadActions) {
        if (row.action != action || row.buttons.empty()) {
            continue;
        }
        switch (row.buttons.front()) {
        case rw::pad::kSouth:
            return translate(from, "PAD_BUTTON_SOUTH");
        case rw::pad::kNorth:
            return translate(from, "PAD_BUTTON_NORTH");
        case rw::pad::kWest:
            return translate(from, "PAD_BUTTON_WEST");
        case rw::pad::kEast:
            return translate(from, "PAD_BUTTON_EAST");
        case rw::pad::kLeftShoulder:
            return translate(from, "PAD_BUTTON_LEFT_SHOULDER");
        default:
            break;
        }
    }
    return translate(from, "UNBOUND");
}

std::string key_names(const rw::Node& from, std::string_view action) {
    // Without the bindings service the names fall back, without a word.
    const InputSettings* settings = find_service<InputSettings>(from);
    // The combined name has no row or map entry of its own, so it is built from its two halves.
    // With two keys bound to each, the result has the form "a / b, c / d".
    if (action == kMove) {
        return key_names(from, "move_left") + ", " + key_names(from, "move_right");
    }
    if (settings) {
        return settings->get_binding_text(action);
    }
    // No binding service (a bare scene): the action map's first key.
    if (rw::SceneTree* tree = from.tree()) {
        // Events that are not keys are passed over, and only the first key is named, whereas
        // get_binding_text joins them all.
        for (const auto& event : rw::Input::of(*tree).map().action_get_events(action)) {
            if (const auto* key = dynamic_cast<const rw::InputEventKey*>(event.get())) {
                return rw::key_name(key->physical_keycode);
            }
        }
    }
    return translate(from, "UNBOUND");
}

} // namespace

bool is_nameable_action(std::string_view name) {
    // The match is exact, and "move" is let in separately because kActions has no such row.
    return name == kMove || std::any_of(kActions.begin(), kActions.end(),
                                        [&](const auto& a) { return a.name == name; });
}

std::string action_key_name(const rw::Node& from, std::string_view action) {
    rw::SceneTree* tree = from.tree();
    const rw::InputDevice device =
        tree ? rw::Input::of(*tree).last_device() : rw::InputDevice::Keyboard;
    // A gamepad used last wins even while the touch controls are on screen; a keyboard used last
    // gives way to them.
    if (device == rw::InputDevice::Touch ||
        (device != rw::InputDevice::Gamepad && touch_controls_shown(from))) {
        return touch_name(from, action);
    }
    if (device == rw::InputDevice::Gamepad) {
        return pad_name(from, action);
    }
    return key_names(from, action);
}

std::string fill_action_names(const rw::Node& from, std::string text) {
    size_t at = 0;
    // In "Press {jump}!" the braces are at 6 and 11, so the name is the 4 characters from 7. If
    // the shown name is "Space", 6 characters are replaced and the scan goes on at 11, the "!".
    while ((at = text.find('{', at)) != std::string::npos) {
        const size_t end = text.find('}', at);
        if (end == std::string::npos) {
            break;
        }
        const std::string name = text.substr(at + 1, end - at - 1);
        if (!is_nameable_action(name)) {
            // Skips the whole span, so in "{a{jump}" the name read is "a{jump" and the inner
            // action is left as text too.
            at = end + 1;
            continue;
        }
        const std::string shown = action_key_name(from, name);
        text.replace(at, end - at + 1, shown);
        // Continues behind the inserted name, so a brace inside it is not taken for another
        // action.
        at += shown.size();
    }
    return text;
}

} // namespace rewild
