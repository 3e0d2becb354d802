/*
 * Feeds cleanup events, the restoration percentage and the era into one stored state, from which
 * refresh_restoration_state derives the lasting look and sound. Sparks, waves, pulses and shakes
 * are started beside that state and leave nothing behind in it. setup has to run before the rest
 * has nodes to act on, and it is also what connects the two manager signals that drive later
 * updates. Node references are tested where they are used, so a missing piece drops only its own
 * part of the feedback.
 */
#include "game/systems/presentation/eco_polish_director.h"

#include "engine/audio/audio_server.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/canvas_modulate.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/color_rect.h"
#include "game/datas/audio/audio_cue.h"
#include "game/services/game_service.h"
#include "game/services/groups.h"
#include "game/systems/eco/eco_future_effect.h"
#include "game/systems/eco/eco_manager.h"
#include "game/systems/presentation/camera_holder.h"
#include "game/systems/presentation/cleanup_feedback.h"
#include "game/systems/presentation/feedback_effects.h"
#include "game/systems/presentation/payoff_cluster.h"
#include "game/systems/presentation/restoration_look.h"

#include <algorithm>

namespace rewild {

namespace {

// The state a cluster part was last asked for, so that the end of an older
// fade-out cannot hide a part shown since.
constexpr const char* kShownMeta = "payoff_shown";

// The layer owns the rect; the returned pointer is only for a node reference. A full-screen rect
// has to ignore the mouse, or it would take clicks meant for what lies below it.
rw::ColorRect* add_wash(rw::CanvasLayer& layer, const char* name, rw::Color colour) {
    auto* rect = layer.add_new<rw::ColorRect>(name, colour);
    rect->set_anchors_and_offsets_preset(rw::LayoutPreset::FullRect);
    rect->set_mouse_filter(rw::MouseFilter::Ignore);
    return rect;
}

// Only the alpha changes, so the red, green and blue of the item's modulate survive every fade.
void set_opacity(rw::CanvasItem* item, float alpha) {
    item->set_modulate(item->modulate().with_alpha(alpha));
}

// The target keeps the wash's current red, green and blue, so the tween moves nothing but the
// alpha.
void set_wash_alpha(rw::Node& owner, rw::ColorRect* wash, float alpha, bool animate) {
    if (!wash) {
        return;
    }
    const rw::Color target = wash->color().with_alpha(alpha);
    if (!animate) {
        wash->set_color(target);
        return;
    }
    owner.create_tween()->tween_property(wash, &rw::ColorRect::color, &rw::ColorRect::set_color,
                                         target, EcoPolishDirector::kAtmosphereSeconds);
}

// A missing server is folded into index -1, the same path as a bus that is not found: the volume
// is left alone.
void set_bus_volume(rw::AudioServer* server, const char* bus, double db) {
    const int index = server ? server->get_bus_index(bus) : -1;
    if (index >= 0) {
        server->set_bus_volume_db(index, db);
    }
}

} // namespace

EcoPolishDirector::EcoPolishDirector() : rw::CanvasItem2D(kNodeName) {}

EcoManager* EcoPolishDirector::manager() const {
    // Without the ledger the director does nothing and the percentage stays 0.
    return find_service<EcoManager>(*this);
}

// The order matters. The clusters need the impact layer from build_layers, and the first refresh
// needs the percentage that connect_manager reads. That refresh is not animated, so the level
// opens in its final look instead of fading into it. Call this once, as build_layers adds new
// nodes each time.
void EcoPolishDirector::setup(rw::Node* level, rw::Node2D* world, rw::Node2D* player,
                              rw::CanvasModulate* canvas_modulate) {
    level_ = level;
    world_ = world;
    player_ = player;
    canvas_modulate_ = canvas_modulate;
    build_layers();
    index_future_effects();
    connect_manager();
    refresh_restoration_state(false);
}

void EcoPolishDirector::build_layers() {
    // World layers and overlay are independent: without a world the washes are still built, and
    // without a level the two world layers are.
    if (rw::Node2D* world = world_.get()) {
        impact_layer_ = world->add_new<rw::CanvasItem2D>("EcoImpactLayer");
        // After the clusters, so bursts and waves are drawn over them.
        particle_layer_ = world->add_new<rw::CanvasItem2D>("RestorationParticles");
    }
    rw::Node* level = level_.get();
    if (!level) {
        return;
    }
    auto* atmosphere = level->add_new<rw::CanvasLayer>("FutureAtmosphere");
    atmosphere->set_layer(0);
    // Flat washes over the world: drawn at its pixel size, they look the same
    // and cost a quarter.
    atmosphere->set_world_resolution(true);
    future_atmosphere_ = atmosphere;
    // All three washes start at alpha 0 and stay invisible until a refresh or a pulse raises them.
    // The flash is added last, after the two lasting washes.
    smog_ = add_wash(*atmosphere, "FutureSmog", {0.15f, 0.15f, 0.16f, 0.0f});
    corruption_ = add_wash(*atmosphere, "FutureCorruptionWash", {0.12f, 0.12f, 0.14f, 0.0f});
    sun_flash_ = add_wash(*atmosphere, "SunBreakFlash", {1.0f, 0.9f, 0.55f, 0.0f});
}

void EcoPolishDirector::index_future_effects() {
    effects_by_id_.clear();
    rw::Node2D* world = world_.get();
    if (!world || !tree()) {
        return;
    }
    // The group spans the whole tree, so the ancestor test keeps out effects that belong to
    // another world. Effects without an id are skipped because nothing could match them to a
    // cleanup.
    for (rw::Node* node : tree()->get_nodes_in_group(groups::kEcoFutureEffects)) {
        auto* effect = dynamic_cast<EcoFutureEffect*>(node);
        if (!effect || !world->is_ancestor_of(effect) || effect->eco_id().empty()) {
            continue;
        }
        effects_by_id_[effect->eco_id()] = effect;
        // Runs for each effect, not each id: two effects sharing an id get a cluster each at their
        // own places, while the map keeps one of them.
        create_payoff_cluster(effect->eco_id(), effect->global_position());
    }
}

void EcoPolishDirector::create_payoff_cluster(const std::string& eco_id, rw::Vec2 origin) {
    rw::Node2D* layer = impact_layer_.get();
    if (!layer) {
        return;
    }
    // The layer takes ownership of the cluster. The cast cannot fail here, since
    // make_payoff_cluster returns a Node2D.
    auto* cluster = dynamic_cast<rw::Node2D*>(layer->add_child(make_payoff_cluster(eco_id, origin)));
    // A new cluster has all its parts visible, so it is corrected at once, without a fade. This
    // happens before connect_manager, which does no harm because counts_as_cleaned asks the
    // manager directly.
    update_cluster_visibility(*cluster, false);
}

void EcoPolishDirector::connect_manager() {
    EcoManager* eco = manager();
    if (!eco) {
        return;
    }
    if (!eco->eco_object_cleaned.is_connected(this, &EcoPolishDirector::_on_eco_object_cleaned)) {
        eco->eco_object_cleaned.connect(this, &EcoPolishDirector::_on_eco_object_cleaned);
    }
    if (!eco->restoration_changed.is_connected(this, &EcoPolishDirector::_on_restoration_changed)) {
        eco->restoration_changed.connect(this, &EcoPolishDirector::_on_restoration_changed);
    }
    // This is also the baseline for threshold crossings: starting at 60, a change to 65 sets off
    // no pulse for the 25 and 50 already passed.
    restoration_percent_ = eco->get_restoration_percent();
}

void EcoPolishDirector::set_future_state(bool is_future) {
    is_future_ = is_future;
    refresh_restoration_state(true);
}

// Works from the stored fields alone, so callers must update the era, percentage or cleaned ids
// before calling it.
void EcoPolishDirector::refresh_restoration_state(bool animate) {
    const RestorationLook look = restoration_look(is_future_, restoration_percent_);
    if (rw::CanvasModulate* tint = canvas_modulate_.get()) {
        if (animate) {
            create_tween()->tween_property(tint, &rw::CanvasModulate::color,
                                           &rw::CanvasModulate::set_color, look.tint,
                                           kAtmosphereSeconds);
        } else {
            tint->set_color(look.tint);
        }
    }
    set_wash_alpha(*this, smog_.get(), look.smog_alpha, animate);
    set_wash_alpha(*this, corruption_.get(), look.corruption_alpha, animate);
    rw::AudioServer* server = tree() ? rw::AudioServer::of(*this) : nullptr;
    set_bus_volume(server, "Glitch", look.glitch_db);
    set_bus_volume(server, "Ambient", look.ambient_db);
    if (rw::Node2D* layer = impact_layer_.get()) {
        for (const auto& child : layer->children()) {
            if (auto* cluster = dynamic_cast<rw::Node2D*>(child.get())) {
                update_cluster_visibility(*cluster, animate);
            }
        }
    }
}

// Two sources are needed: the local set covers an id passed to play_cleanup_feedback that the
// manager does not list, and the manager covers ids cleaned before this director was connected.
bool EcoPolishDirector::counts_as_cleaned(const std::string& eco_id) const {
    if (cleaned_ids_.contains(eco_id)) {
        return true;
    }
    const EcoManager* eco = manager();
    return eco && eco->is_cleaned(eco_id);
}

// In the past every part is hidden. In the future an uncleaned id shows the dirty part, a cleaned
// one the clean part and its extra.
void EcoPolishDirector::update_cluster_visibility(rw::Node2D& cluster, bool animate) {
    const std::string id = cluster.get_meta(kClusterIdMeta).as_text();
    const bool cleaned = counts_as_cleaned(id);
    const bool show_clean = is_future_ && cleaned;
    auto part = [&cluster](const char* name) { return cluster.get_node_as<rw::CanvasItem>(name); };
    set_canvas_visible(part(kDirtyPayoff), is_future_ && !cleaned, animate);
    set_canvas_visible(part(kCleanPayoff), show_clean, animate);
    // A cluster is built with at most one of these extras; set_canvas_visible skips a null item.
    for (const char* extra : {kWowSunRays, kWowPlantBridge, kWowFinalRoute}) {
        set_canvas_visible(part(extra), show_clean, animate);
    }
}

// Older tweens are not stopped when a new state is asked for, so the wanted state is kept in
// metadata on the item, where the end of each fade-out can read it.
void EcoPolishDirector::set_canvas_visible(rw::CanvasItem* item, bool show, bool animate) {
    if (!item) {
        return;
    }
    item->set_meta(kShownMeta, show);
    // Made visible even when it is to be hidden, because a fade-out can only be seen on a visible
    // item. A part hidden earlier has alpha 0, so it does not flash up.
    item->show();
    if (!animate) {
        set_opacity(item, show ? 1.0f : 0.0f);
        item->set_visible(show);
        return;
    }
    rw::Tween* tween = create_tween();
    auto get = [item] { return item->modulate().a; };
    auto set = [item](float a) { set_opacity(item, a); };
    if (show) {
        // Each animated show starts low: a part at alpha 1 drops to 0.05 and fades up again, while
        // one at 0 starts from 0.
        set_opacity(item, std::min(item->modulate().a, kClusterDipAlpha));
        tween->tween_property<float>(get, set, 1.0f, kClusterFadeSeconds, item);
        return;
    }
    tween->tween_property<float>(get, set, 0.0f, kClusterFadeSeconds, item);
    // Runs after the 0.5 s fade. If the part was asked for again at 0.2 s, the metadata is true by
    // now and the part stays visible.
    tween->tween_callback(
        [item] {
            if (!item->get_meta(kShownMeta).as_bool()) {
                item->hide();
            }
        },
        item);
}

void EcoPolishDirector::_on_eco_object_cleaned(std::string eco_id, int64_t /*reward*/,
                                               rw::Node* source) {
    play_cleanup_feedback(eco_id, source);
}

void EcoPolishDirector::play_cleanup_feedback(const std::string& eco_id, rw::Node* source) {
    // Noted before the refresh at the end, so the clean part appears even if the manager has not
    // recorded the id yet.
    cleaned_ids_.insert(eco_id);
    const rw::Vec2 origin = resolve_impact_position(eco_id, source);
    if (rw::Node2D* layer = particle_layer_.get(); layer && tree()) {
        spawn_restoration_burst(*layer, origin, tree()->random());
    }
    play_wow_moment(eco_id, origin);
    shake_level_camera(kCleanupShake.amount, kCleanupShake.duration);
    pulse_screen(*this, sun_flash_.get(), kCleanupPulse);
    refresh_restoration_state(true);
}

void EcoPolishDirector::_on_restoration_changed(double percent, double /*restored_weight*/,
                                                double /*total_weight*/) {
    bool crossed = false;
    for (double threshold : kRestorationThresholds) {
        // Compares the old percentage with the new one, so it must run before the field is
        // overwritten. 24 to 25 crosses, 25 to 30 does not, and 20 to 80 passes all three
        // thresholds but gives one pulse and one shake.
        crossed = crossed || (restoration_percent_ < threshold && percent >= threshold);
    }
    restoration_percent_ = percent;
    if (crossed) {
        pulse_screen(*this, sun_flash_.get(), kThresholdPulse);
        shake_level_camera(kThresholdShake.amount, kThresholdShake.duration);
    }
    refresh_restoration_state(true);
}

// Takes the most exact place first: the indexed effect, then the node that asked, then the player,
// and (0, 0) if none is there.
rw::Vec2 EcoPolishDirector::resolve_impact_position(const std::string& eco_id,
                                                    rw::Node* source) const {
    if (EcoFutureEffect* effect = effect_for(eco_id)) {
        return effect->global_position();
    }
    if (auto* body = dynamic_cast<rw::Node2D*>(source)) {
        return body->global_position();
    }
    if (rw::Node2D* robot = player_.get()) {
        return robot->global_position();
    }
    return {};
}

// Each part of the moment is optional and played on its own; only the wave also needs the particle
// layer.
void EcoPolishDirector::play_wow_moment(const std::string& eco_id, rw::Vec2 origin) {
    const WowMoment wow = wow_moment(eco_id);
    if (wow.pulse) {
        pulse_screen(*this, sun_flash_.get(), *wow.pulse);
    }
    if (wow.shake) {
        shake_level_camera(wow.shake->amount, wow.shake->duration);
    }
    if (rw::Node2D* layer = particle_layer_.get(); layer && wow.wave) {
        spawn_wave(*layer, origin, *wow.wave);
    }
    if (wow.sound) {
        play_cue(*this, wow.sound->event, wow.sound->volume_db, wow.sound->pitch);
    }
}

// The camera is fetched from the player at each shake, not stored. The tree is needed for its
// random source, and shake_camera itself accepts a null camera.
void EcoPolishDirector::shake_level_camera(float amount, double duration) {
    auto* robot = dynamic_cast<CameraHolder*>(player_.get());
    if (robot && tree()) {
        shake_camera(*this, robot->camera(), {amount, duration}, tree()->random());
    }
}

EcoFutureEffect* EcoPolishDirector::effect_for(const std::string& eco_id) const {
    // A lookup with find adds no empty entry for an unknown id, which would distort indexed_ids.
    auto it = effects_by_id_.find(eco_id);
    return it == effects_by_id_.end() ? nullptr : it->second.get();
}

} // namespace rewild
