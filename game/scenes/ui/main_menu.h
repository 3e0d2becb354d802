#pragma once
// The main menu (`main_menu`, the root of scenes/ui/main_menu): Start,
// Continue, Settings and Quit over a slowly drifting swamp, and the settings
// panel (volumes, full screen, window size, language, key bindings).
//
// When ready, in this order: the panel is hidden; Continue is enabled
// exactly when the continue file exists (whatever it holds); the window
// sizes are listed with item 0 shown; the sliders show their buses' gains
// and the toggle the window's mode (neither counts as a change); the
// language pair and the key-binding block are built; every button gets the
// hover and click sounds; the menu follows `bindings_changed` and
// `locale_changed` (and the full-screen toggle the window's changes); the
// music goes to the past over 0.25 s; Start takes the focus. Every frame
// the background's scroll grows by SCROLL_SPEED px/s.
//
// The scene wires its controls to the handlers below; the menu connects
// none of them itself. Start begins a new journey (an empty ledger, stored
// with the first level as the continue point), then asks the scene changer
// for the first level; Continue loads the journey's record into the ledger
// and asks for the stored scene (the first level when it is unreadable or
// names no level or ending). Every press asks again. Escape matters only while a rebind waits (it
// cancels it); Back cancels a waiting rebind, or else closes the panel. The menu writes nothing to
// the log.
//
// Nodes it needs (its scene contract), by unique name: SettingsPanel (with
// SettingsBox as its child), ContinueButton, MasterSlider, MusicSlider,
// SfxSlider, FullscreenToggle, ResolutionOptions, ReducedMotionToggle (in
// AccessibilityRow); Title and MenuButtons (hidden while the panel is open),
// StartButton and SettingsButton (where the focus goes). Optional: QuitButton
// and the WindowSizeLabel beside ResolutionOptions (hidden in a browser),
// the background, the direct child MenuBackground, and Shade, the flat wash
// over it (baked into the background's pictures when ready: see
// main_menu_backdrop.h). Without one, what it serves is skipped.

#include "engine/render/parallax_background.h"
#include "engine/scene/scene_contract.h"
#include "engine/ui/control.h"
#include "game/datas/SceneChanger/continue_point.h"
#include "game/scenes/ui/keybind_block.h"
#include "game/scenes/ui/language_selector.h"

#include <cstdint>
#include <string>

namespace rw {
class BaseButton;
class CanvasItem;
class ClassRegistry;
class ColorRect;
class HSlider;
class OptionButton;
class ResourceRoot;
class VBoxContainer;
} // namespace rw

namespace rewild {

class MainMenu : public rw::Control {
public:
    static constexpr const char* kFirstLevel = ContinuePoint::kFirstLevel;
    // The continue file, in the per-user folder.
    static constexpr const char* kSavePath = ContinuePoint::kFileName;
    static constexpr double kScrollSpeed = 40.0;
    static constexpr double kMusicCrossfadeTime = 0.25;
    static constexpr const char* kBackgroundName = "MenuBackground";
    static constexpr const char* kShadeName = "Shade";
    static constexpr const char* kLanguageLabelName = LanguageSelector::kLanguageLabelName;
    static constexpr const char* kLanguageOptionName = LanguageSelector::kLanguageOptionName;
    static constexpr const char* kControlsTitleName = KeybindBlock::kControlsTitleName;
    static constexpr const char* kKeybindListName = KeybindBlock::kKeybindListName;
    static constexpr const char* kResetControlsName = KeybindBlock::kResetControlsName;
    static constexpr const char* kRebindOverlayName = KeybindBlock::kRebindOverlayName;

    MainMenu();
    const char* type_name() const override { return "main_menu"; }
    static void register_type(rw::ClassRegistry& registry);
    static const rw::SceneContract& scene_contract();

    // Where Continue checks that a stored scene exists; the game's resource
    // root when not set.
    void set_resources(const rw::ResourceRoot* resources) { resources_ = resources; }

    bool is_settings_open() const;
    const KeybindBlock& keybinds() const { return keybinds_; }
    KeybindBlock& keybinds() { return keybinds_; }
    rw::Node* settings_box() const;
    rw::BaseButton* continue_button() const { return continue_button_.get(); }

    void _on_start_pressed();
    void _on_continue_pressed();
    void _on_settings_pressed();
    void _on_back_pressed();
    void _on_quit_pressed();
    void _on_master_slider_value_changed(double value);
    void _on_music_slider_value_changed(double value);
    void _on_sfx_slider_value_changed(double value);
    void _on_fullscreen_toggle_toggled(bool toggled_on);
    // Stores the reduced-motion choice (MotionSettings) at once.
    void _on_reduced_motion_toggle_toggled(bool toggled_on);
    void _on_resolution_options_item_selected(int64_t index);
    void _on_language_selected(int64_t index);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _unhandled_input(rw::InputEvent& event) override;

private:
    void show_settings(bool open);
    void sync_audio_sliders();
    void sync_fullscreen_toggle();
    void build_language_selector();
    void _on_locale_changed();
    void refresh_keybind_labels();
    void connect_buttons(rw::Node& node);
    void _on_hover();
    void _on_click();
    void focus(rw::Control* control);
    const rw::ResourceRoot* find_resources() const;

    const rw::ResourceRoot* resources_ = nullptr;
    // The scrolling backdrop, found once when ready.
    rw::NodeRef<rw::ParallaxBackground> background_;
    rw::NodeRef<rw::ColorRect> shade_;
    rw::NodeRef<rw::Control> settings_panel_;
    rw::NodeRef<rw::VBoxContainer> settings_box_;
    rw::NodeRef<rw::BaseButton> continue_button_;
    rw::NodeRef<rw::HSlider> master_slider_;
    rw::NodeRef<rw::HSlider> music_slider_;
    rw::NodeRef<rw::HSlider> sfx_slider_;
    rw::NodeRef<rw::BaseButton> fullscreen_toggle_;
    rw::NodeRef<rw::OptionButton> resolution_options_;
    rw::NodeRef<rw::BaseButton> reduced_motion_toggle_;
    rw::NodeRef<rw::CanvasItem> title_;
    rw::NodeRef<rw::CanvasItem> menu_buttons_;
    rw::NodeRef<rw::Control> start_button_;
    rw::NodeRef<rw::Control> settings_button_;
    rw::NodeRef<rw::CanvasItem> quit_button_;
    rw::NodeRef<rw::CanvasItem> window_size_label_;
    LanguageSelector language_;
    KeybindBlock keybinds_;
};

} // namespace rewild
