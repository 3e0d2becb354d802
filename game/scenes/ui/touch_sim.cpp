/*
 * Adds the `touch` entry to a simulation's summary, giving where the controls lie and which
 * buttons are held. The provider looks for the controls in the current scene and turns their
 * read-outs into JSON through touch_summary, or writes null when it finds none.
 */
#include "game/scenes/ui/touch_sim.h"

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "game/scenes/ui/mobile_controls.h"

#include <string>

namespace rewild {

namespace {

rw::json::Json point(rw::Vec2 at) {
    rw::json::Json out = rw::json::Json::object();
    out["x"] = at.x;
    out["y"] = at.y;
    return out;
}

rw::json::Json touch_summary(const MobileControls& controls) {
    rw::json::Json out = rw::json::Json::object();
    out["shown"] = controls.is_active();
    rw::json::Json joystick = point(controls.joystick_center());
    joystick["radius"] = controls.joystick_radius();
    out["joystick"] = std::move(joystick);
    rw::json::Json buttons = rw::json::Json::object();
    rw::json::Json held = rw::json::Json::array();
    // Positions are reported even while the controls are hidden, since _ready lays them out either
    // way; `shown` tells the two cases apart.
    for (const auto& button : MobileControls::kActionButtons) {
        const std::string action(button.action);
        buttons[action] = point(controls.button_center(action));
        if (controls.is_held(action)) {
            held.push_back(action);
        }
    }
    out["buttons"] = std::move(buttons);
    out["button_radius"] = controls.button_radius();
    out["held"] = std::move(held);
    return out;
}

} // namespace

void register_touch_sim(rw::SimRegistry& registry) {
    registry.add_summary_provider([](rw::App& app, rw::json::Json& summary) {
        rw::Node* scene = app.tree().current_scene();
        // The result is null both without a scene and for touch buttons of another class.
        const auto* controls =
            dynamic_cast<const MobileControls*>(scene ? TouchButtons::find_in(*scene) : nullptr);
        summary["touch"] = controls ? touch_summary(*controls) : rw::json::Json();
    });
}

} // namespace rewild
