// Rewild: registers the global services and opens the first scene.
#include "engine/app/app.h"
#include "engine/resources/class_registry.h"
#include "game/register_game_types.h"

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
    return app.run();
}
