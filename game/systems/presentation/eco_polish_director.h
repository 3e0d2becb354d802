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
    static constexpr std::array<double, 3> kRestorationThresholds{25.0, 50.0, 75.0};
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

    bool is_future() const { return is_future_; }
    double restoration_percent() const { return restoration_percent_; }
    // The effect indexed for `eco_id`, or nullptr.
    EcoFutureEffect* effect_for(const std::string& eco_id) const;
    size_t indexed_ids() const { return effects_by_id_.size(); }
    bool saw_cleanup_of(const std::string& eco_id) const { return cleaned_ids_.contains(eco_id); }
    // Whether the cluster of `eco_id` counts as cleaned (this director saw it
    // or the ledger says so).
    bool counts_as_cleaned(const std::string& eco_id) const;

    rw::CanvasModulate* canvas_modulate() const { return canvas_modulate_.get(); }
    rw::Node2D* impact_layer() const { return impact_layer_.get(); }
    rw::Node2D* particle_layer() const { return particle_layer_.get(); }
    rw::CanvasLayer* future_atmosphere() const { return future_atmosphere_.get(); }
    rw::ColorRect* smog() const { return smog_.get(); }
    rw::ColorRect* corruption() const { return corruption_.get(); }
    rw::ColorRect* sun_flash() const { return sun_flash_.get(); }

private:
    void build_layers();
    void index_future_effects();
    void create_payoff_cluster(const std::string& eco_id, rw::Vec2 origin);
    void connect_manager();
    void refresh_restoration_state(bool animate);
    void update_cluster_visibility(rw::Node2D& cluster, bool animate);
    void set_canvas_visible(rw::CanvasItem* item, bool show, bool animate);
    void _on_eco_object_cleaned(std::string eco_id, int64_t reward, rw::Node* source);
    void _on_restoration_changed(double percent, double restored_weight, double total_weight);
    rw::Vec2 resolve_impact_position(const std::string& eco_id, rw::Node* source) const;
    void play_wow_moment(const std::string& eco_id, rw::Vec2 origin);
    void shake_level_camera(float amount, double duration);
    EcoManager* manager() const;

    rw::NodeRef<rw::Node> level_;
    rw::NodeRef<rw::Node2D> world_;
    rw::NodeRef<rw::Node2D> player_;
    rw::NodeRef<rw::CanvasModulate> canvas_modulate_;
    bool is_future_ = false;
    double restoration_percent_ = 0.0;
    std::map<std::string, rw::NodeRef<EcoFutureEffect>> effects_by_id_;
    std::set<std::string> cleaned_ids_;
    rw::NodeRef<rw::Node2D> impact_layer_;
    rw::NodeRef<rw::Node2D> particle_layer_;
    rw::NodeRef<rw::CanvasLayer> future_atmosphere_;
    rw::NodeRef<rw::ColorRect> smog_;
    rw::NodeRef<rw::ColorRect> corruption_;
    rw::NodeRef<rw::ColorRect> sun_flash_;
};

} // namespace rewild
