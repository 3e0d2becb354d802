/*
 * Turns two remembered facts, the era and whether the spot is cleaned, into what the player sees
 * and bumps into. Era changes and ledger broadcasts each store one fact and call `refresh`, which
 * asks the pure table `effect_view` for the result and pushes it to the items and the shapes.
 * `_ready` resolves the items first and then pulls the current state from the ledger, because
 * broadcasts sent earlier have not reached this effect. `other_era_solids` reads the same table
 * with the era flipped and changes nothing.
 */
#include "game/systems/eco/eco_future_effect.h"

#include "engine/physics/collision_shape_2d.h"
#include "engine/resources/class_registry.h"
#include "engine/scene/tween.h"
#include "game/services/game_service.h"
#include "game/services/groups.h"
#include "game/systems/eco/eco_manager.h"

namespace rewild {

namespace {

// Replaces alpha alone, so a colour tint set on the item survives the fades.
void set_opacity(rw::CanvasItem& item, float alpha) {
    item.set_modulate(item.modulate().with_alpha(alpha));
}

rw::CanvasItem* drawable_at(const rw::Node& from, const std::string& path) {
    return path.empty() ? nullptr : from.get_node_as<rw::CanvasItem>(path);
}

} // namespace

// `f` is the future flag and `c` the cleaned flag; the values are dirty shown, clean shown,
// collisions disabled. HideDirty in the future gives {true, false, false} while polluted and
// {false, false, true} once cleaned. SwapDirtyToClean keeps its shapes on in the future in both
// states.
EffectView effect_view(EffectType type, bool f, bool c) {
    switch (type) {
    case EffectType::HideDirty:
    case EffectType::DisableWhenClean:
        return {f && !c, false, !f || c};
    case EffectType::ShowClean:
    case EffectType::EnableWhenClean:
        return {false, f && c, !(f && c)};
    case EffectType::SwapDirtyToClean:
        return {f && !c, f && c, !f};
    }
    // Reached only by a value outside the enum: the defaults hide both items and disable the
    // shapes.
    return {};
}

EcoFutureEffect::EcoFutureEffect() : rw::CanvasItem2D("EcoFutureEffect") {}

// The setting's names stand in the same order as the enumerators of `EffectType`; keep the two
// lists in step.
void EcoFutureEffect::register_type(rw::ClassRegistry& registry) {
    registry.add<EcoFutureEffect>("EcoFutureEffect", "Node2D")
        .setting("eco_id", &EcoFutureEffect::set_eco_id)
        .enum_setting("effect_type",
                      {"HIDE_DIRTY", "SHOW_CLEAN", "SWAP_DIRTY_TO_CLEAN", "ENABLE_WHEN_CLEAN",
                       "DISABLE_WHEN_CLEAN"},
                      &EcoFutureEffect::set_effect_type)
        .setting("dirty_node_path", &EcoFutureEffect::set_dirty_node_path)
        .setting("clean_node_path", &EcoFutureEffect::set_clean_node_path)
        .setting("affected_collision_paths", &EcoFutureEffect::set_affected_collision_paths)
        .setting("fade_seconds", &EcoFutureEffect::set_fade_seconds)
        .contract(scene_contract());
}

const rw::SceneContract& EcoFutureEffect::scene_contract() {
    static const rw::SceneContract contract =
        rw::SceneContract().group(groups::kEcoFutureEffects).group(groups::kTimeObjects);
    return contract;
}

void EcoFutureEffect::_ready() {
    scene_contract().join_groups(*this);
    dirty_node_ = drawable_at(*this, dirty_node_path_);
    clean_node_ = drawable_at(*this, clean_node_path_);
    // Without the ledger the effect shows its dirty side.
    auto* ledger = find_service<EcoManager>(*this);
    // Passing the effect's own id gets past the id check in `apply_eco_state`. The era flag still
    // has its initial false unless a change came earlier, so this first refresh normally applies
    // the past: no items, shapes off.
    apply_eco_state(eco_id_, ledger && ledger->is_cleaned(eco_id_));
}

void EcoFutureEffect::change_time_state(bool is_future) {
    current_is_future_ = is_future;
    refresh(false);
}

void EcoFutureEffect::apply_eco_state(const std::string& target_eco_id, bool cleaned_state) {
    if (target_eco_id != eco_id_) {
        return;
    }
    // Stored in the past too, where nothing visible changes, so the next switch to the future
    // shows the right side.
    is_cleaned_ = cleaned_state;
    refresh(true);
}

void EcoFutureEffect::other_era_solids(bool is_future, std::vector<rw::Rect2>& out) const {
    // `is_future` is the era now in force, hence the negation. Results are appended to `out`,
    // which stays untouched when the other era has the shapes off.
    if (effect_view(effect_type_, !is_future, is_cleaned_).collisions_disabled) {
        return;
    }
    for (const std::string& path : affected_collision_paths_) {
        if (auto* shape = path.empty() ? nullptr : get_node_as<rw::CollisionShapeBase>(path)) {
            append_shape_bounds(*shape, out);
        }
    }
}

void EcoFutureEffect::refresh(bool animated) {
    EffectView view = effect_view(effect_type_, current_is_future_, is_cleaned_);
    show_item(dirty_node_.get(), view.dirty_shown, animated, dirty_fade_);
    show_item(clean_node_.get(), view.clean_shown, animated, clean_fade_);
    for (const std::string& path : affected_collision_paths_) {
        // Looked up anew: a shape freed or added since is followed.
        if (auto* shape = path.empty() ? nullptr : get_node_as<rw::CollisionShapeBase>(path)) {
            shape->set_disabled(view.collisions_disabled);
        }
    }
}

void EcoFutureEffect::show_item(rw::CanvasItem* item, bool shown, bool animated,
                                rw::NodeRef<rw::Tween>& fade) {
    if (!item) {
        return;
    }
    // Done before the instant branch as well, so an era change in mid-fade is not overwritten by
    // the old tween.
    if (rw::Tween* running = fade.get()) {
        running->kill();
    }
    fade = nullptr;
    if (!animated || fade_seconds_ <= 0.0) {
        item->set_visible(shown);
        set_opacity(*item, shown ? 1.0f : 0.0f);
        return;
    }
    rw::Tween* tween = create_tween();
    fade = tween;
    if (shown) {
        item->set_visible(true);
        set_opacity(*item, 0.0f);
        tween->tween_property(item, &rw::CanvasItem::modulate, &rw::CanvasItem::set_modulate,
                              item->modulate().with_alpha(1.0f), fade_seconds_);
        return;
    }
    // Starts from the opacity of the moment: a fade-in stopped at 0.4 goes from 0.4 to 0 over the
    // full `fade_seconds`. The item stays visible until the callback, or the fade would not be
    // seen.
    tween->tween_property(item, &rw::CanvasItem::modulate, &rw::CanvasItem::set_modulate,
                          item->modulate().with_alpha(0.0f), fade_seconds_);
    // The callback runs after the fade, when the item may be gone, so it holds a node reference
    // and checks it instead of keeping the raw pointer.
    rw::NodeRef<rw::CanvasItem> ref(item);
    tween->tween_callback(
        [ref] {
            if (rw::CanvasItem* i = ref.get()) {
                i->set_visible(false);
            }
        },
        item);
}

} // namespace rewild
