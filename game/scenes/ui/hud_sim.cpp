/*
 * Reports the HUD's state in the simulation summary. The provider finds the HUD through its group
 * and reads its widgets without changing them; a missing widget becomes null or false, so the keys
 * stay the same.
 */
#include "game/scenes/ui/hud_sim.h"

#include "engine/app/sim_runner.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "game/scenes/ui/round_progress_bar.h"
#include "game/scenes/ui/ui.h"
#include "game/services/groups.h"
#include "game/systems/eco/eco_ui.h"

namespace rewild {

namespace {

rw::json::Json shown(const rw::Label* label) {
    return label ? rw::json::Json(label->shown_text()) : rw::json::Json();
}

rw::json::Json hud_summary(const Ui& hud) {
    rw::json::Json s = rw::json::Json::object();
    const RoundProgressBar* bar = hud.health_bar();
    s["gauge"] = bar ? rw::json::Json(bar->value()) : rw::json::Json();
    s["points"] = shown(hud.eco_points_label());
    s["restoration"] = shown(hud.restoration_label());
    s["notice"] = shown(hud.future_notice());
    const rw::Label* notice = hud.future_notice();
    // The notice and the prompt count as visible by their alpha, so a half-faded one is still
    // true. The death screen and the glitch below go by their visibility flag.
    s["notice_visible"] = notice && notice->modulate().a > 0.0f;
    const rw::Label* prompt = hud.interaction_prompt();
    s["prompt_visible"] = prompt && prompt->modulate().a > 0.0f;
    const rw::Control* death = hud.death_screen();
    s["death_screen_visible"] = death && death->is_visible();
    const rw::ColorRect* glitch = hud.glitch_effect();
    s["glitch_visible"] = glitch && glitch->is_visible();
    return s;
}

} // namespace

void register_hud_sim(rw::SimRegistry& registry) {
    registry.add_summary_provider([](rw::App& app, rw::json::Json& summary) {
        // The first node of the group must also be a Ui; any other type gives a null `hud`.
        auto* hud = dynamic_cast<Ui*>(app.tree().get_first_node_in_group(groups::kEcoUi));
        summary["hud"] = hud ? hud_summary(*hud) : rw::json::Json();
    });
}

} // namespace rewild
