// rewild-sim: runs the game headless for a number of frames with scripted
// input and prints a one-line JSON summary last. See README.md for its flags.
//
// Game code extends it here: call each subsystem's registration function
// (summary keys, extra flags, hooks) on runner.registry() before main().
#include "engine/app/sim_runner.h"
#include "engine/render/screenshots.h"
#include "engine/resources/resource_cache.h"
#include "game/game_sim.h"
#include "tools/sim/render_showcase.h"

int main(int argc, char** argv) {
    rw::SimRunner runner;
    rw::SimRegistry& registry = runner.registry();
    // Every game subsystem's summary keys, flags and hooks.
    rewild::register_game_sim(registry);

    // Screenshots of chosen frames, and a scene that shows every canvas node kind.
    rw::ScreenshotSchedule shots;
    bool showcase = false;
    registry.add_flag("--screenshot", "FILE@STEP",
                      "save the frame after STEP frames as a PNG (repeatable)",
                      [&shots](const std::string& request) { return shots.add(request); });
    registry.add_flag("--render-showcase", "",
                      "start from a scene that shows every kind of canvas node",
                      [&showcase](const std::string&) { return showcase = true; });
    registry.add_setup_hook([&showcase](rw::App& app) {
        if (showcase) {
            app.tree().set_current_scene(
                rw::make_render_showcase(rw::ResourceCache::of(app.tree())));
        }
    });
    registry.add_frame_hook(
        [&shots](rw::App& app) { shots.after_frame(app.tree(), app.tree().process_frames()); });
    registry.add_finish_hook([&shots](rw::App& app) { shots.finish(app.tree()); });
    registry.add_summary_provider([&shots](rw::App&, rw::json::Json& summary) {
        if (!shots.empty()) {
            summary["screenshots"] = shots.saved();
        }
    });

    return runner.main(argc, argv);
}
