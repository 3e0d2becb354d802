#pragma once
// A piece of the future's scenery tied to one eco id (`EcoFutureEffect`): a
// dirty item shown while the spot is polluted, a clean item shown once it is
// cleaned, and collision shapes that block or open a way with it. In the past
// neither item shows and the shapes are off. It only follows the ledger; it
// never registers its id there.
//
// An era change refreshes at once; a state from the ledger refreshes with
// fades of `fade_seconds`; a new show or hide of an item ends its running
// fade. Shapes are looked up anew at every refresh and
// switched off at the end of the physics step (on at once).

#include "engine/render/canvas_item_2d.h"
#include "engine/scene/scene_contract.h"
#include "game/systems/eco/eco_state_receiver.h"
#include "game/systems/era/era_peek_source.h"
#include "game/systems/era/time_state_receiver.h"

#include <string>
#include <vector>

namespace rw {
class ClassRegistry;
class CanvasItem;
class Tween;
} // namespace rw

namespace rewild {

enum class EffectType { HideDirty, ShowClean, SwapDirtyToClean, EnableWhenClean, DisableWhenClean };

// What an effect shows and switches for one era and state.
struct EffectView {
    bool dirty_shown = false;
    bool clean_shown = false;
    bool collisions_disabled = true;
    bool operator==(const EffectView&) const = default;
};
EffectView effect_view(EffectType type, bool is_future, bool is_cleaned);

class EcoFutureEffect : public rw::CanvasItem2D,
                        public TimeStateReceiver,
                        public EcoStateReceiver,
                        public EraPeekSource {
public:
    EcoFutureEffect();
    const char* type_name() const override { return "EcoFutureEffect"; }
    static void register_type(rw::ClassRegistry& registry);
    // Groups only: its items and shapes are settings, one set per effect.
    static const rw::SceneContract& scene_contract();

    const std::string& eco_id() const { return eco_id_; }
    void set_eco_id(const std::string& id) { eco_id_ = id; }
    EffectType effect_type() const { return effect_type_; }
    void set_effect_type(EffectType type) { effect_type_ = type; }
    // Paths relative to the effect, resolved when it becomes ready; a path
    // that leads nowhere or to something that cannot be drawn gives no item.
    void set_dirty_node_path(const std::string& path) { dirty_node_path_ = path; }
    void set_clean_node_path(const std::string& path) { clean_node_path_ = path; }
    const std::vector<std::string>& affected_collision_paths() const {
        return affected_collision_paths_;
    }
    void set_affected_collision_paths(const std::vector<std::string>& paths) {
        affected_collision_paths_ = paths;
    }
    double fade_seconds() const { return fade_seconds_; }
    void set_fade_seconds(double seconds) { fade_seconds_ = seconds; }

    bool is_cleaned() const { return is_cleaned_; }
    bool current_is_future() const { return current_is_future_; }
    rw::CanvasItem* dirty_node() const { return dirty_node_.get(); }
    rw::CanvasItem* clean_node() const { return clean_node_.get(); }

    void change_time_state(bool is_future) override;
    void apply_eco_state(const std::string& target_eco_id, bool cleaned_state) override;
    // The shapes this effect would switch on in the other era.
    void other_era_solids(bool is_future, std::vector<rw::Rect2>& out) const override;

protected:
    void _ready() override;

private:
    void refresh(bool animated);
    void show_item(rw::CanvasItem* item, bool shown, bool animated, rw::NodeRef<rw::Tween>& fade);

    std::string eco_id_ = "trash_01";
    EffectType effect_type_ = EffectType::SwapDirtyToClean;
    std::string dirty_node_path_;
    std::string clean_node_path_;
    std::vector<std::string> affected_collision_paths_;
    double fade_seconds_ = 0.25;

    bool is_cleaned_ = false;
    bool current_is_future_ = false;
    rw::NodeRef<rw::CanvasItem> dirty_node_;
    rw::NodeRef<rw::CanvasItem> clean_node_;
    // The running fade of each item: a new show or hide replaces it, so an
    // older fade-out cannot hide an item shown since.
    rw::NodeRef<rw::Tween> dirty_fade_;
    rw::NodeRef<rw::Tween> clean_fade_;
};

} // namespace rewild
