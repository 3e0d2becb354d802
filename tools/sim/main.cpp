// rewild-sim: runs the game headless for a number of frames with scripted
// input and prints a one-line JSON summary last. See README.md for its flags.
//
// Game code extends it here: call each subsystem's registration function
// (summary keys, extra flags, hooks) on runner.registry() before main().
#include "engine/app/sim_runner.h"
#include "engine/render/screenshots.h"
#include "engine/resources/resource_cache.h"
#include "game/datas/SceneChanger/scene_sim.h"
#include "game/datas/audio/audio_sim.h"
#include "game/scenes/maps/level_sim.h"
#include "game/scenes/ui/ending_sim.h"
#include "game/scenes/ui/hud_sim.h"
#include "game/scenes/ui/menu_sim.h"
#include "game/systems/eco/eco_sim.h"
#include "game/systems/presentation/director_sim.h"
#include "tools/sim/render_showcase.h"

int main(int argc, char** argv) {
    rw::SimRunner runner;
    rw::SimRegistry& registry = runner.registry();
    rewild::register_level_sim(registry);
    rewild::register_hud_sim(registry);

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

    // The audio service's played events (audio_events) and --audio-out FILE.wav.
    rewild::register_audio_sim(registry);

    // The eco ledger after the last frame (eco).
    rewild::register_eco_sim(registry);
    // The current scene and the loading screen (scene, loading).
    rewild::register_scene_sim(registry);
    // The main menu: focus, panel, pending rebind and the window (menu).
    rewild::register_menu_sim(registry);
    // The ending screen: which ending and the restoration it read (ending).
    rewild::register_ending_sim(registry);

    // The restoration director's atmosphere and payoff clusters (director).
    rewild::register_director_sim(registry);

    return runner.main(argc, argv);
}
