/*
 * Adds a provider to the simulation summary that reports which ending the current scene shows and
 * the percentage behind it.
 */
#include "game/scenes/ui/ending_sim.h"

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "game/scenes/ui/ending_screen.h"

namespace rewild {

void register_ending_sim(rw::SimRegistry& registry) {
    registry.add_summary_provider([](rw::App& app, rw::json::Json& summary) {
        // The cast also gives null when there is no current scene, so both cases write a null
        // `ending`.
        auto* ending = dynamic_cast<EndingScreen*>(app.tree().current_scene());
        if (!ending) {
            summary["ending"] = rw::json::Json();
            return;
        }
        rw::json::Json out = rw::json::Json::object();
        out["good"] = ending->is_good();
        out["restoration"] = ending->restoration();
        summary["ending"] = std::move(out);
    });
}

} // namespace rewild
