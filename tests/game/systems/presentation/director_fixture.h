#pragma once
// Small levels for the restoration director: the scene fixture's level with
// eco future effects placed in its world container (or elsewhere), the
// ledger holding whichever spots a test registers, and readers for the
// director's layers, clusters and the two bus volumes it writes.

#include "engine/audio/audio_server.h"
#include "engine/ui/color_rect.h"
#include "game/systems/eco/eco_future_effect.h"
#include "game/systems/presentation/eco_polish_director.h"
#include "game/systems/presentation/payoff_cluster.h"
#include "tests/game/scenes/scene_fixture.h"

#include <string>
#include <vector>

namespace rewild::test {

struct EffectPlan {
    std::string eco_id;
    rw::Vec2 at;
    bool in_world = true; // false: a direct child of the level
};

inline const std::vector<std::string> kOpenRows = {
    "#..............................#",
    "#..............................#",
    "#..............................#",
    "################################",
};
inline constexpr float kFloorY = 48.0f;

class DirectorFixture : public SceneFixture {
protected:
    LevelBase* start(const std::vector<EffectPlan>& effects) {
        LevelPlan plan;
        plan.nature = kOpenRows;
        plan.trash = kOpenRows;
        plan.player_feet = {64.0f, kFloorY};
        plan.extra = [effects](LevelBase& level) {
            for (const EffectPlan& e : effects) {
                auto effect = std::make_unique<EcoFutureEffect>();
                effect->set_eco_id(e.eco_id);
                effect->set_position(e.at);
                rw::Node* parent = e.in_world ? level.get_node("World") : &level;
                parent->add_child(std::move(effect));
            }
        };
        return start_level(plan);
    }
    EcoPolishDirector* director() {
        return level() ? dynamic_cast<EcoPolishDirector*>(level()->eco_polish_director())
                       : nullptr;
    }
    std::vector<rw::Node2D*> clusters() {
        std::vector<rw::Node2D*> out;
        for (const auto& child : director()->impact_layer()->children()) {
            out.push_back(dynamic_cast<rw::Node2D*>(child.get()));
        }
        return out;
    }
    static rw::CanvasItem* part(rw::Node2D* cluster, const char* name) {
        return cluster->get_node_as<rw::CanvasItem>(name);
    }
    double bus_db(const char* bus) {
        rw::AudioServer* server = rw::AudioServer::of(*h_.scene());
        return server->get_bus_volume_db(server->get_bus_index(bus));
    }
    rw::Color tint() { return level()->get_node_as<rw::CanvasModulate>("CanvasModulate")->color(); }
    // Registers spots of weight 1 each with the ledger.
    void register_spots(const std::vector<std::string>& ids) {
        for (const std::string& id : ids) {
            eco_->register_eco_object(id, 10, 1.0);
        }
    }
};

inline bool near(rw::Color a, rw::Color b, float eps = 1e-4f) {
    return std::abs(a.r - b.r) < eps && std::abs(a.g - b.g) < eps && std::abs(a.b - b.b) < eps &&
           std::abs(a.a - b.a) < eps;
}

} // namespace rewild::test
