#pragma once
// The level's restoration director (`EcoPolishDirector`, a child of the
// level, made when it is ready). It turns the ledger's restoration
// percentage and the cleaned ids into how the level looks and sounds, and
// plays the feedback of each cleanup.
//
// `setup` (once, first): store the level's pieces; build `EcoImpactLayer` and
// then `RestorationParticles` in the world container, and the overlay
// `FutureAtmosphere` (layer 0) under the level with `FutureSmog`,
// `FutureCorruptionWash` and `SunBreakFlash`; give every eco future effect
// below the world container a payoff cluster (the map by id keeps the last
// effect of an id); connect to the ledger once and take its percentage;
// refresh at once.
//
// A refresh follows the era, the percentage and the cleaned ids only: the
// canvas tint and the washes (animated over 0.45 s, or at once), the `Glitch`
// and `Ambient` bus volumes (always at once) and every cluster's parts
// (animated over 0.5 s, or at once). A cleanup, in order: the id noted as
// cleaned, a burst at the impact point, the id's wow moment, a shake, a green
// pulse, an animated refresh. The percentage that follows refreshes again and,
// when it reaches 25, 50 or 75 % from below, adds a warm pulse and a light
// shake once. The director does no work of its own per frame.

#include "engine/core/math.h"
#include "engine/render/canvas_item_2d.h"
#include "game/systems/presentation/level_director.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace rw {
class CanvasItem;
class CanvasLayer;
class ColorRect;
} // namespace rw

namespace rewild {

class EcoFutureEffect;
class EcoManager;

class EcoPolishDirector : public rw::CanvasItem2D, public LevelDirector {
public:
    static constexpr std::array<double, 3> RESTORATION_THRESHOLDS{25.0, 50.0, 75.0};
    static constexpr const char* kNodeName = "EcoPolishDirector";
    static constexpr double kAtmosphereSeconds = 0.45;
    static constexpr double kClusterFadeSeconds = 0.5;
    // Where an animated show of a cluster part starts from, at most.
    static constexpr float kClusterDipAlpha = 0.05f;

    EcoPolishDirector();
    const char* type_name() const override { return "EcoPolishDirector"; }

    void setup(rw::Node* level, rw::Node2D* world, rw::Node2D* player,
               rw::CanvasModulate* canvas_modulate) override;
    void set_future_state(bool is_future) override;
    // The whole feedback of one cleanup; `source` is the node that asked for it.
    void play_cleanup_feedback(const std::string& eco_id, rw::Node* source = nullptr);

    bool is_future() const { return _is_future; }
    double restoration_percent() const { return _restoration_percent; }
    // The effect indexed for `eco_id`, or nullptr.
    EcoFutureEffect* effect_for(const std::string& eco_id) const;
    size_t indexed_ids() const { return _effects_by_id.size(); }
    bool saw_cleanup_of(const std::string& eco_id) const { return _cleaned_ids.contains(eco_id); }
    // Whether the cluster of `eco_id` counts as cleaned (this director saw it
    // or the ledger says so).
    bool counts_as_cleaned(const std::string& eco_id) const;

    rw::CanvasModulate* canvas_modulate() const { return _canvas_modulate.get(); }
    rw::Node2D* impact_layer() const { return _impact_layer.get(); }
    rw::Node2D* particle_layer() const { return _particle_layer.get(); }
    rw::CanvasLayer* future_atmosphere() const { return _future_atmosphere.get(); }
    rw::ColorRect* smog() const { return _smog.get(); }
    rw::ColorRect* corruption() const { return _corruption.get(); }
    rw::ColorRect* sun_flash() const { return _sun_flash.get(); }

private:
    void _build_layers();
    void _index_future_effects();
    void _create_payoff_cluster(const std::string& eco_id, rw::Vec2 origin);
    void _connect_manager();
    void _refresh_restoration_state(bool animate);
    void _update_cluster_visibility(rw::Node2D& cluster, bool animate);
    void _set_canvas_visible(rw::CanvasItem* item, bool show, bool animate);
    void _on_eco_object_cleaned(std::string eco_id, int64_t reward, rw::Node* source);
    void _on_restoration_changed(double percent, double restored_weight, double total_weight);
    rw::Vec2 _resolve_impact_position(const std::string& eco_id, rw::Node* source) const;
    void _play_wow_moment(const std::string& eco_id, rw::Vec2 origin);
    void _shake_camera(float amount, double duration);
    EcoManager* _manager() const;

    rw::NodeRef<rw::Node> _level;
    rw::NodeRef<rw::Node2D> _world;
    rw::NodeRef<rw::Node2D> _player;
    rw::NodeRef<rw::CanvasModulate> _canvas_modulate;
    bool _is_future = false;
    double _restoration_percent = 0.0;
    std::map<std::string, rw::NodeRef<EcoFutureEffect>> _effects_by_id;
    std::set<std::string> _cleaned_ids;
    rw::NodeRef<rw::Node2D> _impact_layer;
    rw::NodeRef<rw::Node2D> _particle_layer;
    rw::NodeRef<rw::CanvasLayer> _future_atmosphere;
    rw::NodeRef<rw::ColorRect> _smog;
    rw::NodeRef<rw::ColorRect> _corruption;
    rw::NodeRef<rw::ColorRect> _sun_flash;
};

} // namespace rewild
