/*
 * Turns calls and signals into label texts, opacities, shader parameters and sounds on an overlay.
 * _ready binds the scene's children first and then builds the labels and the flash in code; later
 * calls test a node reference before using it, so an absent piece drops its own effect. Charge,
 * era and death effects arrive as direct calls, while eco figures arrive through signals that
 * connect_eco_manager hooks up and primes with the current values. Timed effects are tweens
 * created on this node, and starting a new one does not cancel those still running.
 */
#include "game/scenes/ui/ui.h"

#include "engine/render/view.h"
#include "engine/resources/class_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/base_button.h"
#include "engine/ui/box_container.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "game/datas/audio/audio_cue.h"
#include "game/datas/audio/audio_manager.h"
#include "game/scenes/maps/level_base.h"
#include "game/scenes/ui/hud_texts.h"
#include "game/scenes/ui/round_progress_bar.h"
#include "game/services/game_service.h"
#include "game/services/groups.h"
#include "game/systems/accessibility/motion_settings.h"
#include "game/systems/eco/eco_manager.h"
#include "game/systems/input/input_settings.h"
#include "game/systems/locale/locale_manager.h"

namespace rewild {

// The HUD writes nothing to any log: each service it asks for with find_service is skipped
// without a word when it is missing.

namespace {

const rw::Color kRestorationTint{0.72f, 0.92f, 0.78f, 0.9f};
// Alpha 0 here, in the prompt's tint and in the flash colour makes these pieces start invisible;
// showing them raises only the alpha and keeps the colour.
const rw::Color kNoticeTint{0.65f, 0.95f, 1.0f, 0.0f};
const rw::Color kPromptTint{0.86f, 1.0f, 0.72f, 0.0f};
const rw::Color kFlashColour{0.52f, 1.0f, 0.72f, 0.0f};
const rw::Color kPopupTint{0.54f, 1.0f, 0.62f, 1.0f};
// A dark rim keeps the light texts readable over the bright swamp sky.
const rw::Color kTextOutline{0.04f, 0.08f, 0.06f, 0.85f};
constexpr int kTextOutlineSize = 2;

// Replaces only the alpha of the modulate colour, so the tint survives. A null item is ignored,
// which lets hide_interaction_prompt pass its getter's result straight in.
void set_opacity(rw::CanvasItem* item, float alpha) {
    if (item) {
        item->set_modulate(item->modulate().with_alpha(alpha));
    }
}

float opacity(const rw::CanvasItem* item) {
    return item ? item->modulate().a : 0.0f;
}

// A fade of `item`'s opacity to `target`, from wherever it stands when the
// tween first runs.
rw::PropertyTweener& tween_opacity(rw::Tween& tween, rw::CanvasItem* item, float target,
                                   double duration) {
    // The reading lambda uses `item` without a test, so callers must pass a node that exists.
    return tween.tween_property<float>([item] { return item->modulate().a; },
                                       [item](float a) { set_opacity(item, a); }, target, duration,
                                       item);
}

// A HUD text label: the HUD translates its texts itself, so the label shows
// them as they are.
rw::Label* add_label(rw::Node* parent, const std::string& name, std::string text, int font_size,
                     rw::HAlign align, rw::Color tint) {
    auto* label = parent->add_new<rw::Label>(name);
    label->set_auto_translate(false);
    label->set_text(std::move(text));
    label->set_font_size(font_size);
    label->set_horizontal_alignment(align);
    label->set_modulate(tint);
    label->set_outline_size(kTextOutlineSize);
    label->set_outline_color(kTextOutline);
    label->set_mouse_filter(rw::MouseFilter::Ignore);
    return label;
}

// Offsets are distances in pixels from the anchors: a negative left or top reaches back from a
// right or bottom anchor. The anchors are set first so that the four offsets have the last word.
void place(rw::Control& control, rw::LayoutPreset anchors, float left, float top, float right,
           float bottom) {
    control.set_anchors_preset(anchors);
    control.set_offset(rw::Side::Left, left);
    control.set_offset(rw::Side::Top, top);
    control.set_offset(rw::Side::Right, right);
    control.set_offset(rw::Side::Bottom, bottom);
}

std::string interact_key_name(const rw::Node& from) {
    if (auto* bindings = find_service<InputSettings>(from)) {
        return bindings->get_binding_text("interact");
    }
    return Ui::kDefaultInteractKey;
}

} // namespace

Ui::Ui() : rw::CanvasLayer("UI") {}

void Ui::register_type(rw::ClassRegistry& registry) {
    registry.add<Ui>("ui", "CanvasLayer")
        .handler("update_sprout_ui", &Ui::update_sprout_ui)
        .handler("play_time_tunnel_effect", &Ui::play_time_tunnel_effect)
        .handler("display_lepeshka_screen", &Ui::display_lepeshka_screen)
        .handler("hide_interaction_prompt", &Ui::hide_interaction_prompt)
        .contract(scene_contract());
}

// One table serves three uses: register_type publishes it, and _ready binds the node references
// from it and joins its group. It is built on the first call and shared by every Ui.
const rw::SceneContract& Ui::scene_contract() {
    static const rw::SceneContract contract =
        rw::SceneContract()
            .optional("RoundProgressBar", &Ui::health_bar_)
            .optional("RoundProgressBar/ChargeIcon", &Ui::charge_icon_)
            .required("GlitchEffect", &Ui::glitch_effect_)
            .required("DeathScreen", &Ui::death_screen_)
            .required("DeathScreen/Background", &Ui::death_background_)
            .required("DeathScreen/LepeshkaText", &Ui::death_text_)
            .optional("TimeJumpShader", &Ui::time_shader_)
            .group(groups::kEcoUi);
    return contract;
}

void Ui::_ready() {
    // Must come first: everything below reads the references this fills.
    scene_contract().bind(*this);

    if (rw::ColorRect* glitch = glitch_effect()) {
        glitch->hide();
        glitch->set_anchors_and_offsets_preset(rw::LayoutPreset::FullRect);
        glitch->set_mouse_filter(rw::MouseFilter::Ignore);
    }
    if (rw::Control* death = death_screen()) {
        death->hide();
        // The background waits at opacity 0, where the death fade starts.
        set_opacity(death_background_.get(), 0.0f);
        if (rw::CanvasItem* text = death_text_.get()) {
            text->hide();
        }
    }
    if (rw::ColorRect* tunnel = time_shader()) {
        // The tunnel is not hidden here: power 0 is its resting value, and the tween in
        // play_time_tunnel_effect returns to it.
        tunnel->set_shader_parameter("effect_power", 0.0f);
    }
    // Wires the buttons that exist at this moment. The pieces built below are labels, a box and a
    // colour rectangle, so this walk need not wait for them.
    connect_ui_sound_events(this);
    scene_contract().join_groups(*this);
    build_run_time_elements();
    if (auto* locale = find_service<LocaleManager>(*this)) {
        if (!locale->locale_changed.is_connected(this, &Ui::_on_locale_changed)) {
            locale->locale_changed.connect(this, &Ui::_on_locale_changed);
        }
    }
}

void Ui::build_run_time_elements() {
    auto* panel = add_new<rw::VBoxContainer>("EcoHud");
    // Measured from the top right corner, this gives a panel 260 - 24 = 236 px wide and 96 - 24 =
    // 72 px high.
    place(*panel, rw::LayoutPreset::TopRight, -260, 24, -24, 96);
    panel->set_mouse_filter(rw::MouseFilter::Ignore);
    // Tight lines keep the three labels inside the 72 px panel.
    panel->set_separation(0);
    // Zero stands in until connect_eco_manager writes the real figures.
    eco_points_label_ = add_label(panel, "EcoPointsLabel", hud_text(*this, "HUD_ECO", int64_t{0}),
                                  18, rw::HAlign::Right, rw::Color());
    restoration_label_ =
        add_label(panel, "RestorationLabel", hud_text(*this, "HUD_RESTORATION", int64_t{0}), 14,
                  rw::HAlign::Right, kRestorationTint);
    future_notice_ = add_label(panel, "FutureNotice", hud_text(*this, "HUD_FUTURE_CHANGED"), 15,
                               rw::HAlign::Right, kNoticeTint);

    // This text is a placeholder behind opacity 0; show_interaction_prompt replaces it before
    // making the label visible.
    rw::Label* prompt = add_label(this, "InteractionPrompt",
                                  hud_text(*this, "HUD_CLEAN_POLLUTION", kDefaultInteractKey), 18,
                                  rw::HAlign::Center, kPromptTint);
    // A strip 300 px wide and 36 px high, centred, its lower edge 72 px above the bottom of the
    // screen.
    place(*prompt, rw::LayoutPreset::CenterBottom, -150, -108, 150, -72);
    prompt->set_vertical_alignment(rw::VAlign::Center);
    // A long key name wraps onto a second line instead of pushing the strip
    // off centre.
    prompt->set_autowrap(true);
    interaction_prompt_ = prompt;

    auto* flash = add_new<rw::ColorRect>("FutureChangedFlash", kFlashColour);
    flash->set_anchors_and_offsets_preset(rw::LayoutPreset::FullRect);
    // The flash covers the whole screen even at alpha 0, so without this it could catch the
    // pointer meant for the controls beneath it.
    flash->set_mouse_filter(rw::MouseFilter::Ignore);
    future_flash_ = flash;
}

// Sorts the charge into three bands: at or below 0.01 the glitch is hidden and nothing else
// changes, so the gauge keeps its last reading; from 40 up the glitch is hidden and the warning
// re-armed; in between the glitch grows as the charge falls.
void Ui::update_sprout_ui(double health_value) {
    rw::ColorRect* glitch = glitch_effect();
    if (health_value <= kEmptyCharge) {
        if (glitch) {
            glitch->hide();
        }
        return;
    }
    if (RoundProgressBar* bar = health_bar()) {
        bar->set_value(health_value);
    }
    if (health_value >= kLowCharge) {
        // Only a reading of 40 or more re-arms the sound, so it plays once per dip however many
        // low readings follow.
        warning_played_ = false;
        if (glitch) {
            glitch->hide();
        }
        return;
    }
    // Handled before the glitch is tested, so the warning sounds even in a scene without that
    // node.
    if (!warning_played_) {
        warning_played_ = true;
        play_cue(*this, "low_hp_tick", -10.0);
    }
    if (!glitch) {
        return;
    }
    glitch->show();
    // Intensity runs from 0 near 40 to almost 1 near empty. At charge 10 it is 0.75, so with a
    // motion scale of 1 the shake power is 0.0375, the colour rate 0.015 and the opacity 1 - 0.7 *
    // 0.25 = 0.825. The motion scale damps the two shake values but not the opacity.
    const double intensity = 1.0 - health_value / kLowCharge;
    const double motion = MotionSettings::scale_for(*this);
    glitch->set_shader_parameter("shake_power", static_cast<float>(0.05 * intensity * motion));
    glitch->set_shader_parameter("shake_color_rate", static_cast<float>(0.02 * intensity * motion));
    set_opacity(glitch, static_cast<float>(1.0 - 0.7 * health_value / kLowCharge));
}

// Keeps a reference for later language changes and subscribes once to each signal, however often
// the same manager is passed. A null manager just clears the reference, after which a language
// change writes zeros.
void Ui::connect_eco_manager(EcoManager* manager) {
    eco_manager_ = manager;
    if (!manager) {
        return;
    }
    if (!manager->eco_points_changed.is_connected(this, &Ui::_on_eco_points_changed)) {
        manager->eco_points_changed.connect(this, &Ui::_on_eco_points_changed);
    }
    if (!manager->restoration_changed.is_connected(this, &Ui::_on_restoration_changed)) {
        manager->restoration_changed.connect(this, &Ui::_on_restoration_changed);
    }
    if (!manager->future_changed.is_connected(this, &Ui::_on_future_changed)) {
        manager->future_changed.connect(this, &Ui::_on_future_changed);
    }
    // The signals tell of later changes, so the present figures are pushed through the same
    // handlers by hand. The restoration one also compares with the last percent kept here, so
    // connecting can itself bring up a milestone notice.
    _on_restoration_changed(manager->get_restoration_percent(), 0.0, 0.0);
    _on_eco_points_changed(manager->eco_points(), 0);
}

void Ui::show_switch_ready(bool can_switch) {
    if (rw::CanvasItem* icon = charge_icon_.get()) {
        icon->set_modulate(icon->modulate().with_alpha(can_switch ? 1.0f : kCooldownIconAlpha));
    }
}

void Ui::play_time_tunnel_effect() {
    // Played before the shader is tested, so the switch is heard even where no tunnel can be
    // drawn.
    play_cue(*this, "time_switch_ok", -8.0);
    rw::ColorRect* tunnel = time_shader();
    if (!tunnel || !tunnel->shader_material()) {
        return;
    }
    // Jumps to full power, then drains to 0 over kTunnelTime.
    tunnel->set_shader_parameter("effect_power", 1.0f);
    // Earlier tunnel tweens run on; the newest one decides while it runs.
    create_tween()->tween_property<float>(
        [tunnel] {
            // The material is looked up on each read, so losing it reads as power 0 instead of
            // following a stale pointer.
            auto* m = tunnel->shader_material();
            return m ? m->get_shader_parameter("effect_power") : 0.0f;
        },
        [tunnel](float power) { tunnel->set_shader_parameter("effect_power", power); }, 0.0f,
        kTunnelTime, tunnel);
}

// Hides the running effects, shows the death screen and ties the level's restart to the end of its
// fade. Without a death screen it returns before the tween, and no restart is requested from here.
void Ui::display_lepeshka_screen() {
    play_cue(*this, "death", -3.0);
    if (rw::ColorRect* glitch = glitch_effect()) {
        glitch->hide();
    }
    if (rw::ColorRect* tunnel = time_shader()) {
        tunnel->hide();
    }
    rw::Control* death = death_screen();
    if (!death) {
        return;
    }
    death->show();
    if (rw::CanvasItem* text = death_text_.get()) {
        text->show();
    }
    rw::Tween* fade = create_tween();
    if (rw::CanvasItem* background = death_background_.get()) {
        tween_opacity(*fade, background, 1.0f, kDeathFade).from(0.0f);
    }
    // The steps run one after another, so the restart waits for the 0.5 s fade. With no background
    // the callback is the only step and comes without that wait.
    fade->tween_callback([this] { request_restart(); }, this);
}

// The restart works only when the HUD's direct parent is a level; under any other parent the
// request is dropped.
void Ui::request_restart() {
    if (auto* level = dynamic_cast<LevelBase*>(parent())) {
        level->restart_level_safe();
    }
}

void Ui::show_interaction_prompt(const std::string& text) {
    if (rw::Label* prompt = interaction_prompt()) {
        prompt->set_text(text);
        // The opacity doubles as the shown flag: _on_locale_changed rewrites the prompt only while
        // it is above 0.
        set_opacity(prompt, 1.0f);
    }
}

void Ui::hide_interaction_prompt() {
    set_opacity(interaction_prompt(), 0.0f);
}

// Each call adds a label of its own, so several popups can be on screen together, and each is
// freed by its own tween. Outside a tree there is no view to ask, and the world position is used
// as it is.
void Ui::show_eco_popup(rw::Vec2 world_position, int64_t points) {
    rw::Label* popup = add_label(this, "EcoPopup", hud_text(*this, "HUD_ECO_POPUP", points), 18,
                                 rw::HAlign::Left, kPopupTint);
    // Placed once: the popup keeps its screen path if the camera moves.
    const rw::Vec2 at =
        tree() ? rw::View::of(*tree()).world_to_screen(world_position) : world_position;
    popup->set_position(at);
    play_cue(*this, "eco_coin", -10.0);

    rw::Tween* rise = create_tween();
    // Parallel steps let the label rise and fade together. Screen y grows downwards, so a popup
    // placed at y 200 ends at 168.
    rise->set_parallel(true);
    rise->tween_property(static_cast<rw::Control*>(popup), &rw::Control::position,
                         &rw::Control::set_position, at + rw::Vec2{0.0f, -kPopupRise}, kPopupTime);
    tween_opacity(*rise, popup, 0.0f, kPopupTime);
    // chain() puts the callback after both parallel steps; without it the label would be queued
    // for freeing while still moving.
    rise->chain()->tween_callback([popup] { popup->queue_free(); }, popup);
}

void Ui::_on_eco_points_changed(int64_t points, int64_t /*delta*/) {
    if (rw::Label* label = eco_points_label()) {
        label->set_text(hud_text(*this, "HUD_ECO", points));
    }
}

void Ui::_on_restoration_changed(double percent, double /*restored_weight*/,
                                 double /*total_weight*/) {
    if (rw::Label* label = restoration_label()) {
        // The label shows the rounded percent, while the milestone check below gets the unrounded
        // one.
        label->set_text(hud_text(*this, "HUD_RESTORATION", round_percent(percent)));
    }
    // Must run before the new percent is stored: afterwards both values would be equal and no
    // crossing could be seen.
    show_restoration_milestone(last_restoration_percent_, percent);
    last_restoration_percent_ = percent;
}

void Ui::show_restoration_milestone(double previous, double current) {
    // A null key means this step has no milestone to announce.
    if (const char* key = restoration_milestone(previous, current)) {
        show_future_notice(hud_text(*this, key));
    }
}

// The id is ignored: every eco object's change brings the same notice.
void Ui::_on_future_changed(std::string /*eco_id*/) {
    show_future_notice(hud_text(*this, "HUD_FUTURE_CHANGED"));
}

// Restarts the notice at full opacity, holds it for 0.8 s and fades it over 0.5 s, 1.3 s in all.
// The flash runs beside it on a tween of its own.
void Ui::show_future_notice(const std::string& text) {
    rw::Label* notice = future_notice();
    if (!notice) {
        return;
    }
    notice->set_text(text);
    set_opacity(notice, 1.0f);
    // No queue: an earlier notice's fade still runs and may cut this one short.
    rw::Tween* fade = create_tween();
    fade->tween_interval(kNoticeHold);
    tween_opacity(*fade, notice, 0.0f, kNoticeFade);

    if (rw::ColorRect* flash = future_flash()) {
        // The alpha is set on the colour itself, not on the modulate, and the tween below takes
        // the same colour down to alpha 0.
        flash->set_color(flash->color().with_alpha(kFlashAlpha));
        create_tween()->tween_property(flash, &rw::ColorRect::color, &rw::ColorRect::set_color,
                                       flash->color().with_alpha(0.0f), kFlashFade);
    }
}

// The labels hold finished text with auto-translation off, so a new language shows only once they
// are rewritten. The figures are read again from the eco manager.
void Ui::_on_locale_changed() {
    EcoManager* eco = eco_manager_.get();
    if (rw::Label* label = eco_points_label()) {
        label->set_text(hud_text(*this, "HUD_ECO", eco ? eco->eco_points() : 0));
    }
    if (rw::Label* label = restoration_label()) {
        label->set_text(
            hud_text(*this, "HUD_RESTORATION", eco ? round_percent(eco->get_restoration_percent()) : 0));
    }
    if (rw::Label* notice = future_notice()) {
        // Only the text changes; a notice at opacity 0 stays invisible.
        notice->set_text(hud_text(*this, "HUD_FUTURE_CHANGED"));
    }
    // A hidden prompt keeps its old text: the next show brings a fresh one.
    if (rw::Label* prompt = interaction_prompt(); prompt && opacity(prompt) > 0.0f) {
        prompt->set_text(hud_text(*this, "HUD_CLEAN_POLLUTION", interact_key_name(*this)));
    }
}

// Visits the node and then everything below it, depth first, connecting hover and click sounds to
// each button. The is_connected tests make a second walk over the same nodes harmless.
void Ui::connect_ui_sound_events(rw::Node* node) {
    if (auto* button = dynamic_cast<rw::BaseButton*>(node)) {
        if (!button->mouse_entered.is_connected(this, &Ui::_on_ui_hover)) {
            button->mouse_entered.connect(this, &Ui::_on_ui_hover);
        }
        if (!button->pressed.is_connected(this, &Ui::_on_ui_click)) {
            button->pressed.connect(this, &Ui::_on_ui_click);
        }
    }
    for (const auto& child : node->children()) {
        connect_ui_sound_events(child.get());
    }
}

void Ui::_on_ui_hover() {
    if (auto* audio = find_service<AudioManager>(*this)) {
        audio->play_ui_hover();
    }
}

void Ui::_on_ui_click() {
    if (auto* audio = find_service<AudioManager>(*this)) {
        audio->play_ui_click();
    }
}

} // namespace rewild
