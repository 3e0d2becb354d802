/*
 * Adds the state of the level's director to the simulation summary. The registered provider looks
 * the director up anew on each call, and director_summary reads its tint, overlays, bus volumes
 * and clusters without changing them. A part that does not exist is written as an empty value, so
 * its key is still there for whoever reads the summary.
 */
#include "game/systems/presentation/director_sim.h"

#include "engine/app/sim_runner.h"
#include "engine/audio/audio_server.h"
#include "engine/render/canvas_modulate.h"
#include "engine/ui/color_rect.h"
#include "game/systems/presentation/eco_polish_director.h"
#include "game/systems/presentation/payoff_cluster.h"

namespace rewild {

namespace {

rw::json::Json alpha_of(const rw::ColorRect* wash) {
    return wash ? rw::json::Json(wash->color().a) : rw::json::Json();
}

// A missing audio server and an unknown bus both end as index -1, and so as an empty value instead
// of a volume of 0 dB.
rw::json::Json bus_db(const rw::Node& node, const char* bus) {
    const rw::AudioServer* server = rw::AudioServer::of(node);
    const int index = server ? server->get_bus_index(bus) : -1;
    return index >= 0 ? rw::json::Json(server->get_bus_volume_db(index)) : rw::json::Json();
}

rw::json::Json director_summary(const EcoPolishDirector& director) {
    rw::json::Json d = rw::json::Json::object();
    if (const rw::CanvasModulate* tint = director.canvas_modulate()) {
        const rw::Color c = tint->color();
        d["tint"] = rw::json::Json::array({c.r, c.g, c.b, c.a});
    } else {
        d["tint"] = rw::json::Json();
    }
    d["smog_alpha"] = alpha_of(director.smog());
    d["corruption_alpha"] = alpha_of(director.corruption());
    d["glitch_db"] = bus_db(director, "Glitch");
    d["ambient_db"] = bus_db(director, "Ambient");
    int clusters = 0;
    int clean = 0;
    if (const rw::Node2D* layer = director.impact_layer()) {
        for (const auto& cluster : layer->children()) {
            ++clusters;
            // A cluster without this child still counts in the total but not as clean, so
            // clean_clusters can't exceed clusters.
            auto* sprouts = cluster->get_node_as<rw::CanvasItem>(kCleanPayoff);
            clean += sprouts && sprouts->is_visible() ? 1 : 0;
        }
    }
    d["clusters"] = clusters;
    d["clean_clusters"] = clean;
    return d;
}

} // namespace

void register_director_sim(rw::SimRegistry& registry) {
    registry.add_summary_provider([](rw::App& app, rw::json::Json& summary) {
        // The level makes its director as a child of its own when it is ready.
        EcoPolishDirector* director = nullptr;
        if (rw::Node* level = app.tree().current_scene()) {
            // Only direct children are tried. A failed cast sets the pointer back to null, so it
            // is null after a loop that found nothing.
            for (const auto& child : level->children()) {
                if ((director = dynamic_cast<EcoPolishDirector*>(child.get()))) {
                    break;
                }
            }
        }
        summary["director"] = director ? director_summary(*director) : rw::json::Json();
    });
}

} // namespace rewild
