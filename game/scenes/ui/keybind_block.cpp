/*
 * Builds the controls part of a settings box: a title, one row per action with a key button, a
 * reset button and a prompt line. Pressing a key button stores the action's name as pending, and
 * the next key press passed to handle_input settles it. That name is the whole state of a rebind:
 * update_overlay shows the prompt while it is set, and hides it and refreshes the buttons once it
 * is empty. The box must be attached before building.
 */
#include "game/scenes/ui/keybind_block.h"

#include "engine/i18n/translation_server.h"
#include "engine/input/input_event.h"
#include "engine/input/keys.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/systems/input/input_settings.h"

namespace rewild {

namespace {

// The prompt's tint; its alpha is what shows or hides it.
constexpr rw::Color kOverlayTint{0.9f, 1.0f, 0.72f, 0.0f};

// A label showing text that is already final (no key to translate).
rw::Label* add_plain_label(rw::Node& parent, const std::string& name, std::string text) {
    // Turning translation off first keeps a finished text from being looked up as a key.
    auto* label = parent.add_new<rw::Label>(name);
    label->set_auto_translate(false);
    label->set_text(std::move(text));
    return label;
}

} // namespace

void KeybindBlock::attach(rw::Node* box, InputSettings* settings) {
    box_ = box;
    settings_ = settings;
}

// Finds the parts by name among the box's direct children, so other contents of the box stay. The
// pending action is kept on purpose for build() to pick up.
void KeybindBlock::clear() {
    if (rw::Node* box = box_.get()) {
        for (const char* name :
             {kControlsTitleName, kKeybindListName, kResetControlsName, kRebindOverlayName}) {
            if (rw::Node* part = box->find_child(name, false)) {
                box->remove_child(part);
            }
        }
    }
    rebind_overlay_.reset();
}

void KeybindBlock::build() {
    // Removing the old parts first lets build() be called again, for instance after a language
    // change, without doubling the rows.
    clear();
    rw::Node* box = box_.get();
    if (!box) {
        return;
    }
    auto* title = box->add_new<rw::Label>(kControlsTitleName);
    title->set_text("SETTINGS_CONTROLS");
    title->set_font_size(kTitleFontSize);
    title->set_horizontal_alignment(rw::HAlign::Center);

    // The old entries refer to buttons that were just removed.
    key_rows_.clear();
    build_rows();

    auto* reset = box->add_new<rw::Button>(kResetControlsName);
    reset->set_text("SETTINGS_RESET_CONTROLS");
    reset->set_focus_mode(rw::FocusMode::All);
    reset->pressed.connect_fn(reset, [this] { reset_controls(); });

    auto* overlay = add_plain_label(*box, kRebindOverlayName, "");
    overlay->set_horizontal_alignment(rw::HAlign::Center);
    overlay->set_modulate(kOverlayTint);
    rebind_overlay_ = overlay;
    // A rebind still waiting (the language changed meanwhile) asks again.
    if (!pending_rebind_action_.empty()) {
        update_overlay();
    }
}

// Uses box_ without a check, so it relies on build() having found the box. Without settings the
// rows show the raw action names and empty key texts.
rw::Node* KeybindBlock::build_rows() {
    auto* list = box_->add_new<rw::VBoxContainer>(kKeybindListName);
    list->set_separation(kRowSeparation);
    InputSettings* settings = settings_.get();
    for (const ActionBinding& action : kActions) {
        std::string name(action.name);
        auto* row = list->add_new<rw::HBoxContainer>(name);
        row->set_custom_minimum_size({0.0f, kRowMinHeight});
        auto* label = add_plain_label(*row, "ActionLabel",
                                      settings ? settings->get_action_label(name) : name);
        label->set_size_flags_horizontal(rw::size_flags::kExpandFill);
        label->set_vertical_alignment(rw::VAlign::Center);
        auto* key = row->add_new<rw::Button>("KeyButton");
        key->set_auto_translate(false);
        key->set_text(settings ? settings->get_binding_text(name) : std::string());
        key->set_custom_minimum_size({kKeyButtonWidth, kKeyButtonHeight});
        key->set_focus_mode(rw::FocusMode::All);
        // `name` is captured by value, because the loop's string is gone by the time the button is
        // pressed.
        key->pressed.connect_fn(key, [this, name] { start_rebind(name); });
        key_rows_[name] = key;
    }
    return list;
}

// Pressing another key button while one waits simply replaces the pending action.
void KeybindBlock::start_rebind(const std::string& action_name) {
    pending_rebind_action_ = action_name;
    update_overlay();
}

void KeybindBlock::cancel_rebind() {
    pending_rebind_action_.clear();
    update_overlay();
}

// Returns true only when the event was used up by a rebind. With nothing pending, or for a mouse
// event, a key release or a held key's repeat, it returns false and the rebind goes on waiting.
bool KeybindBlock::handle_input(rw::InputEvent& event) {
    if (pending_rebind_action_.empty()) {
        return false;
    }
    auto* key = dynamic_cast<rw::InputEventKey*>(&event);
    if (!key || !key->pressed || key->echo) {
        return false;
    }
    // Escape ends the rebind with the old key kept, so it can't itself be bound here.
    if (key->physical_keycode != rw::key::kEscape) {
        if (InputSettings* settings = settings_.get()) {
            settings->rebind_action(pending_rebind_action_, key);
        }
    }
    // Runs after a successful rebind too: clearing the pending name hides the prompt and makes the
    // buttons show the new key.
    cancel_rebind();
    return true;
}

void KeybindBlock::reset_controls() {
    if (InputSettings* settings = settings_.get()) {
        settings->reset_to_defaults();
    }
    // Also drops a waiting rebind, and refreshes the key texts through update_overlay.
    cancel_rebind();
}

void KeybindBlock::refresh_labels() {
    InputSettings* settings = settings_.get();
    if (!settings) {
        return;
    }
    for (auto& [action, ref] : key_rows_) {
        // A button may be gone since the rows were built, so each reference is checked.
        if (rw::Button* button = ref.get()) {
            button->set_text(settings->get_binding_text(action));
        }
    }
}

void KeybindBlock::update_overlay() {
    rw::Label* overlay = rebind_overlay_.get();
    if (!overlay) {
        return;
    }
    if (pending_rebind_action_.empty()) {
        // Hides by alpha alone, so the label stays in the box as a child.
        overlay->set_modulate(overlay->modulate().with_alpha(0.0f));
        refresh_labels();
        return;
    }
    InputSettings* settings = settings_.get();
    std::string label =
        settings ? settings->get_action_label(pending_rebind_action_) : pending_rebind_action_;
    if (rw::SceneTree* tree = overlay->tree()) {
        // The label doesn't translate for itself, so the prompt is translated here with the
        // action's label filled in.
        overlay->set_text(rw::tr(*tree, "SETTINGS_PRESS_KEY", label));
    }
    overlay->set_modulate(overlay->modulate().with_alpha(1.0f));
}

// Gives null for an unknown action as well as for a button that no longer exists.
rw::Button* KeybindBlock::key_button(const std::string& action_name) const {
    auto it = key_rows_.find(action_name);
    return it == key_rows_.end() ? nullptr : it->second.get();
}

} // namespace rewild
