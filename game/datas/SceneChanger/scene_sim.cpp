/*
 * Hooks the scene flow into the simulation runner through two callbacks. The first holds the main
 * loop between frames until the background loader is idle; the second copies the current scene and
 * the loading bar's state into the summary. Both work from the App they are handed and keep
 * nothing themselves.
 */
#include "game/datas/SceneChanger/scene_sim.h"

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "engine/resources/resource_services.h"
#include "engine/ui/range.h"
#include "game/datas/SceneChanger/scene_changer.h"

#include <chrono>
#include <thread>

namespace rewild {

namespace {

// The newest loading screen below the root, if any.
rw::Node* loading_screen(const rw::SceneTree& tree) {
    // Searched from the last child backwards, because a new screen is added last and one still
    // fading out may sit before it. Matching the name as a prefix also finds an instance whose
    // name carries a suffix.
    const auto& children = tree.root()->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->name().starts_with(SceneChanger::kLoadingScreenName)) {
            return it->get();
        }
    }
    return nullptr;
}

} // namespace

void register_scene_sim(rw::SimRegistry& registry) {
    // The runner's clock does not wait for the loader thread; letting it
    // finish between frames makes every load take the same frames each run.
    registry.add_frame_hook([](rw::App& app) {
        const rw::BackgroundLoader& loader = app.resources().loader;
        // The ten-second limit keeps a stuck load from hanging the run; past it the frame goes on
        // with the load unfinished.
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (loader.busy() && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    registry.add_summary_provider([](rw::App& app, rw::json::Json& summary) {
        rw::SceneTree& tree = app.tree();
        rw::Node* scene = tree.current_scene();
        summary["scene"] = scene && !scene->scene_file_path().empty()
                               ? rw::json::Json(scene->scene_file_path())
                               : rw::json::Json();
        rw::json::Json loading = rw::json::Json::object();
        rw::Node* screen = loading_screen(tree);
        auto* bar =
            screen ? dynamic_cast<rw::Range*>(screen->find_child(SceneChanger::kBarName)) : nullptr;
        loading["shown"] = screen != nullptr;
        // A bar without a positive maximum gives null instead of a division by zero; a value of 30
        // out of 100 gives 0.3.
        loading["progress"] = bar && bar->max_value() > 0.0
                                  ? rw::json::Json(bar->value() / bar->max_value())
                                  : rw::json::Json();
        summary["loading"] = std::move(loading);
    });
}

} // namespace rewild
