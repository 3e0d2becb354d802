#pragma once
// The settings panel's key-binding block, built at run time and always
// appended at the end of the settings box, in this order:
//   ControlsTitle     the SETTINGS_CONTROLS title, 22 px, centred
//   KeybindList       one row per action of InputSettings' table, 6 px apart:
//                     the action's label (taking the spare width) and its key
//                     button (at least 140 x 28) showing the bound keys
//   ResetControlsBtn  SETTINGS_RESET_CONTROLS: every action back to its keys
//   RebindOverlay     the prompt, invisible until a rebind is pending
// Pressing a key button makes that action wait for a key (another key
// button moves the wait there). While one waits, a fresh key press that the
// interface did not take binds it, Escape cancels; either way the event is
// handled. The block is torn down and built again on a language change; the
// pending action survives that, and the rebuilt prompt asks for it in the new
// language.

#include "engine/core/object.h"

#include <map>
#include <string>

namespace rw {
class Button;
class InputEvent;
class Label;
class Node;
} // namespace rw

namespace rewild {

class InputSettings;

class KeybindBlock {
public:
    static constexpr const char* kControlsTitleName = "ControlsTitle";
    static constexpr const char* kKeybindListName = "KeybindList";
    static constexpr const char* kResetControlsName = "ResetControlsBtn";
    static constexpr const char* kRebindOverlayName = "RebindOverlay";
    static constexpr int kTitleFontSize = 22;
    static constexpr int kRowSeparation = 6;
    static constexpr float kRowMinHeight = 30.0f;
    static constexpr float kKeyButtonWidth = 140.0f;
    static constexpr float kKeyButtonHeight = 28.0f;

    // The settings box it lives in and the binding service it shows; either
    // may be absent (the block then shows nothing of that part).
    void attach(rw::Node* box, InputSettings* settings);

    // Tears down, then builds the four elements at the end of the box.
    void build();
    // Takes each of the four elements found in the box out and frees it.
    void clear();

    void start_rebind(const std::string& action_name);
    void cancel_rebind();
    // A key event while a rebind is pending; true when the block took it.
    bool handle_input(rw::InputEvent& event);
    void reset_controls();
    // Every key button shows its action's keys anew.
    void refresh_labels();
    // The prompt follows the pending action.
    void update_overlay();

    const std::string& pending_rebind_action() const { return pending_rebind_action_; }
    rw::Button* key_button(const std::string& action_name) const;
    const std::map<std::string, rw::NodeRef<rw::Button>>& key_rows() const { return key_rows_; }
    rw::Label* rebind_overlay() const { return rebind_overlay_.get(); }

private:
    rw::Node* build_rows();

    rw::NodeRef<rw::Node> box_;
    rw::NodeRef<InputSettings> settings_;
    std::map<std::string, rw::NodeRef<rw::Button>> key_rows_;
    std::string pending_rebind_action_;
    rw::NodeRef<rw::Label> rebind_overlay_;
};

} // namespace rewild
