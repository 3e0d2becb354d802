/*
 * Registers a provider that writes the `menu` entry of a simulation's summary from the live scene
 * tree. The current scene decides the shape: a MainMenu gives an object built from its own state,
 * the GUI focus and the display, and any other scene gives null.
 */
#include "game/scenes/ui/menu_sim.h"

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "engine/render/display.h"
#include "engine/render/view.h"
#include "engine/ui/base_button.h"
#include "engine/ui/gui.h"
#include "game/scenes/ui/main_menu.h"

namespace rewild {

void register_menu_sim(rw::SimRegistry& registry) {
    registry.add_summary_provider([](rw::App& app, rw::json::Json& summary) {
        rw::SceneTree& tree = app.tree();
        // The cast also gives null when there is no current scene, so that case takes the same
        // early return.
        auto* menu = dynamic_cast<MainMenu*>(tree.current_scene());
        if (!menu) {
            summary["menu"] = rw::json::Json();
            return;
        }
        rw::json::Json out = rw::json::Json::object();
        rw::Control* focused = rw::Gui::of(tree).focus_owner();
        out["focused"] = focused ? rw::json::Json(focused->name()) : rw::json::Json();
        out["settings_open"] = menu->is_settings_open();
        rw::BaseButton* resume = menu->continue_button();
        // A menu without a continue button reads as false here, the same as a disabled one.
        out["continue_enabled"] = resume && !resume->is_disabled();
        const std::string& pending = menu->keybinds().pending_rebind_action();
        out["pending_rebind"] = pending.empty() ? rw::json::Json() : rw::json::Json(pending);
        const rw::Display& display = rw::View::of(tree).display();
        rw::json::Json window = rw::json::Json::object();
        window["fullscreen"] = display.is_fullscreen();
        window["width"] = display.window_size().w;
        window["height"] = display.window_size().h;
        out["window"] = std::move(window);
        summary["menu"] = std::move(out);
    });
}

} // namespace rewild
