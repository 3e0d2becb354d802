#pragma once
// The level's HUD (`UI`, the scene "scenes/ui/ui"): an overlay layer that
// shows what it is told and keeps no game state. The robot's charge arrives
// through `update_sprout_ui`, the eco figures through the ledger's signals,
// prompts and popups from eco objects through the group `eco_ui`, and the era
// and death effects from the level.
//
// Scene children (its scene contract): `RoundProgressBar` (optional gauge,
// with an optional `ChargeIcon`), `GlitchEffect` (a ColorRect, usually with
// the "screen_glitch" material), `DeathScreen` with `Background` and
// `LepeshkaText`, `TimeJumpShader` (optional ColorRect, usually with the
// "time_tunnel" material). Shader parameters are written only to a shader
// material; without one the write is skipped.
//
// When ready it builds, after the scene's own children and in this order,
// the eco panel `EcoHud` (points, restoration, notice), the
// `InteractionPrompt` and the full-screen `FutureChangedFlash`; popups are
// added later, as the last children. The prompt and the notice show and hide
// only through their opacity, the flash through its colour's alpha.

#include "engine/core/math.h"
#include "engine/render/canvas_layer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_contract.h"
#include "game/scenes/maps/level_hud.h"
#include "game/systems/eco/eco_ui.h"

#include <cstdint>
#include <string>

namespace rw {
class CanvasItem;
class ClassRegistry;
class ColorRect;
class Control;
class Label;
} // namespace rw

namespace rewild {

class RoundProgressBar;

class Ui : public rw::CanvasLayer, public LevelHud, public EcoUi {
public:
    static constexpr double kLowCharge = 40.0;
    // A reading at or below this only hides the glitch (the robot is empty).
    static constexpr double kEmptyCharge = 0.01;
    static constexpr double kTunnelTime = 0.7;
    static constexpr double kPopupTime = 0.75;
    static constexpr float kPopupRise = 32.0f;
    static constexpr double kNoticeHold = 0.8;
    static constexpr double kNoticeFade = 0.5;
    static constexpr float kFlashAlpha = 0.18f;
    static constexpr double kFlashFade = 0.45;
    static constexpr double kDeathFade = 0.5;
    // The charge icon's opacity while the era switch cools down.
    static constexpr float kCooldownIconAlpha = 0.3f;
    // The prompt's key name when the bindings service cannot tell.
    static constexpr const char* kDefaultInteractKey = "F";

    Ui();
    const char* type_name() const override { return "ui"; }
    static void register_type(rw::ClassRegistry& registry);
    static const rw::SceneContract& scene_contract();

    void update_sprout_ui(double health_value) override;
    void connect_eco_manager(EcoManager* manager) override;
    void play_time_tunnel_effect() override;
    void display_lepeshka_screen() override;
    // The gauge's charge icon dims while the switch cools down.
    void show_switch_ready(bool can_switch) override;

    void show_interaction_prompt(const std::string& text) override;
    void hide_interaction_prompt() override;
    void show_eco_popup(rw::Vec2 world_position, int64_t points) override;

    RoundProgressBar* health_bar() const { return health_bar_.get(); }
    rw::ColorRect* glitch_effect() const { return glitch_effect_.get(); }
    rw::Control* death_screen() const { return death_screen_.get(); }
    rw::ColorRect* time_shader() const { return time_shader_.get(); }
    rw::Label* eco_points_label() const { return eco_points_label_.get(); }
    rw::Label* restoration_label() const { return restoration_label_.get(); }
    rw::Label* future_notice() const { return future_notice_.get(); }
    rw::Label* interaction_prompt() const { return interaction_prompt_.get(); }
    rw::ColorRect* future_flash() const { return future_flash_.get(); }
    bool warning_played() const { return warning_played_; }
    double last_restoration_percent() const { return last_restoration_percent_; }

protected:
    void _ready() override;

private:
    void build_run_time_elements();
    void connect_ui_sound_events(rw::Node* node);
    void _on_ui_hover();
    void _on_ui_click();
    void _on_eco_points_changed(int64_t points, int64_t delta);
    void _on_restoration_changed(double percent, double restored_weight, double total_weight);
    void _on_future_changed(std::string eco_id);
    void show_restoration_milestone(double previous, double current);
    void show_future_notice(const std::string& text);
    void _on_locale_changed();
    void request_restart();

    rw::NodeRef<RoundProgressBar> health_bar_;
    rw::NodeRef<rw::ColorRect> glitch_effect_;
    rw::NodeRef<rw::Control> death_screen_;
    rw::NodeRef<rw::ColorRect> time_shader_;
    rw::NodeRef<rw::CanvasItem> charge_icon_;
    rw::NodeRef<rw::CanvasItem> death_background_;
    rw::NodeRef<rw::CanvasItem> death_text_;
    bool warning_played_ = false;
    double last_restoration_percent_ = 0.0;
    rw::NodeRef<EcoManager> eco_manager_;
    rw::NodeRef<rw::Label> eco_points_label_;
    rw::NodeRef<rw::Label> restoration_label_;
    rw::NodeRef<rw::Label> future_notice_;
    rw::NodeRef<rw::Label> interaction_prompt_;
    rw::NodeRef<rw::ColorRect> future_flash_;
};

} // namespace rewild
