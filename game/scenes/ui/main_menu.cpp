/*
 * Runs the main menu: it prepares the scene's controls once, then turns presses and slider moves
 * into calls on the game's services. _ready binds the node references that the other methods read,
 * fills the controls from the current state and connects the signals. After that the registered
 * handlers carry the player's choices outward, while the sync and refresh methods bring outside
 * changes back into the controls. Those inward updates of sliders and toggles use the no-signal
 * setters, so that showing a state does not apply it a second time. Services are looked up at each
 * use rather than stored.
 */
#include "game/scenes/ui/main_menu.h"

#include "engine/audio/audio_server.h"
#include "engine/input/input_event.h"
#include "engine/render/display.h"
#include "engine/render/parallax_background.h"
#include "engine/render/view.h"
#include "engine/resources/class_registry.h"
#include "engine/resources/resource_root.h"
#include "engine/resources/resource_services.h"
#include "engine/scene/scene_tree.h"
#include "engine/storage/user_dir.h"
#include "engine/ui/base_button.h"
#include "engine/ui/box_container.h"
#include "engine/ui/check_button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/gui.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/option_button.h"
#include "game/datas/SceneChanger/continue_point.h"
#include "game/datas/SceneChanger/journey_progress.h"
#include "game/datas/SceneChanger/level_changer.h"
#include "game/datas/audio/audio_events.h"
#include "game/datas/audio/audio_manager.h"
#include "game/scenes/ui/main_menu_backdrop.h"
#include "game/scenes/ui/settings_audio.h"
#include "game/scenes/ui/settings_theme.h"
#include "game/scenes/ui/settings_window.h"
#include "game/services/game_service.h"
#include "game/systems/accessibility/motion_settings.h"
#include "game/systems/input/input_settings.h"
#include "game/systems/locale/locale_manager.h"

namespace rewild {

// The menu writes nothing to any log: each service it asks for with find_service is skipped
// without a word when it is missing.

MainMenu::MainMenu() : rw::Control("MainMenu") {}

// These names are what a scene can refer to when it wires its controls. _on_language_selected is
// not among them, because the language list is created at run time and connected in
// build_language_selector.
void MainMenu::register_type(rw::ClassRegistry& registry) {
    registry.add<MainMenu>("main_menu", "Control")
        .handler("_on_start_pressed", &MainMenu::_on_start_pressed)
        .handler("_on_continue_pressed", &MainMenu::_on_continue_pressed)
        .handler("_on_settings_pressed", &MainMenu::_on_settings_pressed)
        .handler("_on_back_pressed", &MainMenu::_on_back_pressed)
        .handler("_on_quit_pressed", &MainMenu::_on_quit_pressed)
        .handler("_on_master_slider_value_changed", &MainMenu::_on_master_slider_value_changed)
        .handler("_on_music_slider_value_changed", &MainMenu::_on_music_slider_value_changed)
        .handler("_on_sfx_slider_value_changed", &MainMenu::_on_sfx_slider_value_changed)
        .handler("_on_fullscreen_toggle_toggled", &MainMenu::_on_fullscreen_toggle_toggled)
        .handler("_on_reduced_motion_toggle_toggled", &MainMenu::_on_reduced_motion_toggle_toggled)
        .handler("_on_resolution_options_item_selected",
                 &MainMenu::_on_resolution_options_item_selected)
        .contract(scene_contract());
}

// The contract is built on the first call and shared afterwards; register_type publishes it and
// _ready binds through it. The member given with each path is the reference that gets filled, so a
// renamed node needs its path changed here.
const rw::SceneContract& MainMenu::scene_contract() {
    static const rw::SceneContract contract =
        rw::SceneContract()
            .optional(kBackgroundName, &MainMenu::background_)
            .optional(kShadeName, &MainMenu::shade_)
            .required("%SettingsPanel", &MainMenu::settings_panel_)
            .required("SettingsPanel/SettingsBox", &MainMenu::settings_box_)
            .required("%ContinueButton", &MainMenu::continue_button_)
            .required("%MasterSlider", &MainMenu::master_slider_)
            .required("%MusicSlider", &MainMenu::music_slider_)
            .required("%SfxSlider", &MainMenu::sfx_slider_)
            .required("%FullscreenToggle", &MainMenu::fullscreen_toggle_)
            .required("%ResolutionOptions", &MainMenu::resolution_options_)
            .required("%ReducedMotionToggle", &MainMenu::reduced_motion_toggle_)
            .required("%Title", &MainMenu::title_)
            .required("%MenuButtons", &MainMenu::menu_buttons_)
            .required("%StartButton", &MainMenu::start_button_)
            .required("%SettingsButton", &MainMenu::settings_button_)
            .optional("%QuitButton", &MainMenu::quit_button_)
            .optional("%ResolutionOptions/../WindowSizeLabel", &MainMenu::window_size_label_);
    return contract;
}

// A root given through set_resources wins. Otherwise the tree's services supply it, and the result
// is null when the menu is outside a tree or the tree has no such services, so callers must check
// it.
const rw::ResourceRoot* MainMenu::find_resources() const {
    if (resources_ || !tree()) {
        return resources_;
    }
    rw::ResourceServices* services = rw::ResourceServices::of(*tree());
    return services ? &services->root : nullptr;
}

rw::Node* MainMenu::settings_box() const {
    return settings_box_.get();
}

// Also false while no panel is bound, as before _ready.
bool MainMenu::is_settings_open() const {
    rw::Control* panel = settings_panel_.get();
    return panel && panel->is_visible();
}

// The binding comes first because each later step reads the references it fills. The language pair
// and the key-binding block must both exist before connect_buttons walks the tree, or their
// buttons would stay without sounds.
void MainMenu::_ready() {
    scene_contract().bind(*this);
    // Drawn into the background's pictures once rather than over every frame.
    if (rw::ColorRect* shade = shade_.get(); shade && background_) {
        MainMenuBackdrop::bake_shade(*background_.get(), *shade, rw::View::of(*tree()).size());
    }
    // The theme is set on the panel here, before the language and key-binding controls are added
    // inside its box.
    if (rw::Control* panel = settings_panel_.get()) {
        panel->hide();
        panel->set_theme(settings_theme());
    }
    if (rw::BaseButton* button = continue_button_.get()) {
        button->set_disabled(!ContinuePoint(rw::UserDir::of(*tree())).exists());
    }
    if (rw::OptionButton* sizes = resolution_options_.get()) {
        populate_resolutions(*sizes, rw::View::of(*tree()).display());
    }
    // A browser page cannot close itself or size its window: the tab does both.
    if (rw::View::of(*tree()).display().has_feature("web")) {
        if (rw::CanvasItem* quit = quit_button_.get()) {
            quit->hide();
        }
        if (rw::OptionButton* sizes = resolution_options_.get()) {
            sizes->hide();
            if (rw::CanvasItem* label = window_size_label_.get()) {
                label->hide();
            }
        }
    }
    sync_audio_sliders();
    // The language pair goes in before the key bindings: in a box without a BackButton both are
    // appended, and this order keeps the key-binding block last.
    build_language_selector();
    keybinds_.attach(settings_box(), find_service<InputSettings>(*this));
    keybinds_.build();
    connect_buttons(*this);
    if (auto* settings = find_service<InputSettings>(*this)) {
        settings->bindings_changed.connect(this, &MainMenu::refresh_keybind_labels);
    }
    if (auto* locale = find_service<LocaleManager>(*this)) {
        locale->locale_changed.connect(this, &MainMenu::_on_locale_changed);
    }
    // Alt+Enter changes the window behind the panel's back; the toggle follows.
    rw::View::of(*tree()).size_changed.connect(this, &MainMenu::sync_fullscreen_toggle);
    if (auto* audio = find_service<AudioManager>(*this)) {
        // The false selects the past era, and the second argument is the crossfade time in
        // seconds.
        audio->set_time_era(false, kMusicCrossfadeTime);
    }
    focus(start_button_.get());
}

// Copies the current state into the controls, the two toggles included. An ordinary setter would
// announce a change, and the handlers would then write the value just read back to its bus. The
// effects slider reads the Sfx bus alone, although moving it also sets the Ui bus.
void MainMenu::sync_audio_sliders() {
    const rw::AudioServer* mixer = rw::AudioServer::of(*this);
    for (auto [slider, bus] :
         {std::pair{master_slider_.get(), kBusMaster}, std::pair{music_slider_.get(), kBusMusic},
          std::pair{sfx_slider_.get(), kBusSfx}}) {
        if (slider) {
            slider->set_value_no_signal(bus_to_linear(mixer, bus));
        }
    }
    sync_fullscreen_toggle();
    auto* motion = find_service<MotionSettings>(*this);
    if (rw::BaseButton* toggle = reduced_motion_toggle_.get()) {
        // Without the service the toggle shows off.
        toggle->set_pressed_no_signal(motion && motion->reduced_motion());
    }
}

// Runs at start and again on each size change of the view. Setting the toggle silently keeps a
// window change from coming back as a request to change the window.
void MainMenu::sync_fullscreen_toggle() {
    if (rw::BaseButton* toggle = fullscreen_toggle_.get()) {
        toggle->set_pressed_no_signal(rw::View::of(*tree()).display().is_fullscreen());
    }
}

// build returns a list only when it has just created one, so a reused list gets no further
// connection here. The connection is made after build has selected the current language, so that
// first selection cannot reach the handler.
void MainMenu::build_language_selector() {
    if (rw::OptionButton* built =
            language_.build(settings_box(), find_service<LocaleManager>(*this))) {
        built->item_selected.connect(this, &MainMenu::_on_language_selected);
    }
}

// The key-binding block is removed and built again rather than relabelled, while the language pair
// stays in place and is only refreshed. The new key buttons start without sounds, which is why the
// buttons are connected after the build.
void MainMenu::_on_locale_changed() {
    const LocaleManager* locale = find_service<LocaleManager>(*this);
    keybinds_.clear();
    language_.refresh(locale);
    keybinds_.build();
    connect_buttons(*this);
}

void MainMenu::refresh_keybind_labels() {
    keybinds_.refresh_labels();
}

void MainMenu::_process(double delta) {
    if (rw::ParallaxBackground* background = background_.get()) {
        rw::Vec2 offset = background->scroll_offset();
        // Scaling by delta makes the speed independent of the frame rate: at 60 frames a second
        // each frame adds 40 / 60, about 0.67 px, and at 30 about 1.33 px, both 40 px a second.
        offset.x += float(kScrollSpeed * delta);
        background->set_scroll_offset(offset);
    }
}

// Only an event the key-binding block took is marked as handled; others pass on untouched.
void MainMenu::_unhandled_input(rw::InputEvent& event) {
    if (keybinds_.handle_input(event)) {
        tree()->set_input_as_handled();
    }
}

void MainMenu::_on_start_pressed() {
    // The continue point first, so it is written before the loading screen shows.
    JourneyProgress(*this).start_new();
    if (auto* changer = find_service<LevelChanger>(*this)) {
        changer->change_level(kFirstLevel);
    }
}

void MainMenu::_on_continue_pressed() {
    // The journey's record reaches the ledger before the level opens.
    const rw::ResourceRoot* resources = find_resources();
    // resume both restores the journey and names the scene to open. Without a resource root it is
    // not called, so nothing is restored and the first level opens.
    std::string target = resources ? JourneyProgress(*this).resume(*resources) : kFirstLevel;
    if (auto* changer = find_service<LevelChanger>(*this)) {
        changer->change_level(target);
    }
}

void MainMenu::_on_settings_pressed() {
    show_settings(true);
}

// Works in two steps while a key is awaited: the first press ends the wait and leaves the panel
// open, the next one closes it.
void MainMenu::_on_back_pressed() {
    if (!keybinds_.pending_rebind_action().empty()) {
        keybinds_.cancel_rebind();
        return;
    }
    show_settings(false);
}

void MainMenu::show_settings(bool open) {
    if (rw::Control* panel = settings_panel_.get()) {
        panel->set_visible(open);
    }
    // The title and the menu's own buttons step aside, so the focus cannot
    // wander behind the panel.
    for (rw::CanvasItem* item : {title_.get(), menu_buttons_.get()}) {
        if (item) {
            item->set_visible(!open);
        }
    }
    // The focus moves after the visibility has changed, so it is requested once the panel and the
    // menu buttons are in their new state. Closing returns it to the button that opens the panel.
    focus(open ? master_slider_.get() : settings_button_.get());
}

void MainMenu::_on_quit_pressed() {
    tree()->quit();
}

void MainMenu::_on_master_slider_value_changed(double value) {
    set_bus_linear(rw::AudioServer::of(*this), kBusMaster, value);
}

void MainMenu::_on_music_slider_value_changed(double value) {
    set_bus_linear(rw::AudioServer::of(*this), kBusMusic, value);
}

// One slider drives two buses, so interface sounds follow the effects volume: a value of 0.5 is
// passed to both Sfx and Ui.
void MainMenu::_on_sfx_slider_value_changed(double value) {
    rw::AudioServer* mixer = rw::AudioServer::of(*this);
    set_bus_linear(mixer, kBusSfx, value);
    set_bus_linear(mixer, kBusUi, value);
}

void MainMenu::_on_fullscreen_toggle_toggled(bool toggled_on) {
    apply_fullscreen(rw::View::of(*tree()).display(), toggled_on);
}

void MainMenu::_on_reduced_motion_toggle_toggled(bool toggled_on) {
    if (auto* motion = find_service<MotionSettings>(*this)) {
        motion->set_reduced_motion(toggled_on);
    }
}

void MainMenu::_on_resolution_options_item_selected(int64_t index) {
    apply_resolution(rw::View::of(*tree()).display(), index);
}

void MainMenu::_on_language_selected(int64_t index) {
    auto* locale = find_service<LocaleManager>(*this);
    // build adds the list's items in the order of kSupportedLocales, so item 1 stands for entry 1
    // of the table. The sign is tested before the cast to size_t, which would turn -1 into a huge
    // index.
    if (locale && index >= 0 && index < int64_t(kSupportedLocales.size())) {
        locale->set_locale(std::string(kSupportedLocales[size_t(index)].code));
    }
}

// Visits the node itself and then its whole subtree, so calling it on the menu reaches buttons at
// any depth. It covers just the buttons present at the time of the call; ones added later need
// another walk.
void MainMenu::connect_buttons(rw::Node& node) {
    if (auto* button = dynamic_cast<rw::BaseButton*>(&node)) {
        button->mouse_entered.connect(this, &MainMenu::_on_hover);
        button->pressed.connect(this, &MainMenu::_on_click);
    }
    for (const auto& child : node.children()) {
        connect_buttons(*child);
    }
}

// The signal brings no sender along, so the button is looked up through the interface. If the
// hovered control is no button, or there is none, the check is passed over and the sound is
// played.
void MainMenu::_on_hover() {
    // The interface marks the control under the pointer before it announces
    // the entry; a disabled button there (Continue with nothing to continue)
    // stays silent.
    auto* under_pointer =
        tree() ? dynamic_cast<rw::BaseButton*>(rw::Gui::of(*tree()).hovered()) : nullptr;
    if (under_pointer && under_pointer->is_disabled()) {
        return;
    }
    if (auto* audio = find_service<AudioManager>(*this)) {
        audio->play_ui_hover();
    }
}

void MainMenu::_on_click() {
    if (auto* audio = find_service<AudioManager>(*this)) {
        audio->play_ui_click();
    }
}

// Accepts null, so callers can pass a reference's get() without checking whether the node was
// bound.
void MainMenu::focus(rw::Control* control) {
    if (control) {
        control->grab_focus();
    }
}

} // namespace rewild
