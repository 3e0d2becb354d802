/*
 * Adds the ledger's results to the summary of a simulation run. The provider is registered once
 * and reads the ledger when the summary is made, so it reports the state at that moment.
 */
#include "game/systems/eco/eco_sim.h"

#include "engine/app/sim_runner.h"
#include "game/services/game_service.h"
#include "game/systems/eco/eco_manager.h"

namespace rewild {

void register_eco_sim(rw::SimRegistry& registry) {
    registry.add_summary_provider([](rw::App& app, rw::json::Json& summary) {
        // A run without the ledger reports none.
        auto* ledger = find_service<EcoManager>(*app.tree().root());
        if (!ledger) {
            summary["eco"] = rw::json::Json();
            return;
        }
        rw::json::Json eco = rw::json::Json::object();
        eco["points"] = ledger->eco_points();
        eco["restoration_percent"] = ledger->get_restoration_percent();
        rw::json::Json cleaned = rw::json::Json::array();
        for (const auto& [id, state] : ledger->eco_object_states()) {
            // Ids whose stored state is false are left out here, yet can still appear under spots.
            if (state.as_bool()) {
                cleaned.push_back(id);
            }
        }
        eco["cleaned"] = std::move(cleaned);
        rw::json::Json spots = rw::json::Json::array();
        // Registered ids are read from the save data. If that entry is missing or not a
        // dictionary, spots stays an empty array.
        const rw::Variant registered = ledger->get_save_data().get("registered_objects", {});
        if (registered.is_dict()) {
            for (const std::string& id : registered.as_dict().keys()) {
                spots.push_back(id);
            }
        }
        eco["spots"] = std::move(spots);
        summary["eco"] = std::move(eco);
    });
}

} // namespace rewild
