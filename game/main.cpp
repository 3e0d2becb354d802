// Rewild: registers the global services and opens the first scene.
#include "engine/app/app.h"
#include "engine/resources/class_registry.h"
#include "game/scenes/register_game_types.h"

#ifdef __EMSCRIPTEN__
#include "engine/app/sim_runner.h"
#include "engine/app/web_page.h"
#include "game/game_sim.h"
#endif

int main() {
    rw::AppOptions options;
    options.organisation = "Rewild";
    options.application = "Rewild";
    options.title = "Rewild";
    options.icon = "textures/ui/icon.png";
    // Installed, the data is in <prefix>/share/rewild; the window's class
    // is the desktop entry's id (set by the build).
    options.data_name = "rewild";
    options.app_id = REWILD_APP_ID;
    rw::App app(options);
    rewild::register_game_types(rw::ClassRegistry::of(app.tree()));
    // Every run opens in the main menu. The menu loads on the background
    // loader and the services install on a helper thread (their sounds on a
    // few more) while the window opens.
    app.open_first_scene("scenes/ui/main_menu");
    if (!app.start(rewild::install_game_services)) {
        return app.exit_code();
    }
#ifdef __EMSCRIPTEN__
    // The page's tests read the state rewild-sim prints. run() never returns
    // in a page, so both live as long as the page.
    static rw::SimRegistry sim_keys;
    rewild::register_game_sim(sim_keys);
    rw::web::publish_summary(app, sim_keys);
#endif
    return app.run();
}
