#pragma once
// One pollution spot (`EcoObject`): a trigger area with a dirty look of pixel
// trash. The robot cleans it by touching it (`ON_TOUCH`) or by pressing
// `interact` inside it (`MANUAL`), by default only in the past; a robot
// standing on an `ON_TOUCH` spot as the era turns to the past touches it at
// the end of that frame. The ledger `EcoManager` then marks the id cleaned
// and this object follows: it stops detecting, cannot be detected, hides
// itself and disables its collision shape (switched off at the end of the
// physics step).
//
// When ready, in this order: make the id unique among the eco objects ready
// before it, join `eco_objects` then `time_objects`, build the pixel trash,
// register with the ledger, connect its own reports and the ledger's
// `future_changed`, take the ledger's state and start in the past.
//
// Children found by name when ready (its scene contract), all optional:
// `CollisionShape2D` (or the first collision shape child), `DirtyVisual` and
// `CleanVisual` (2D nodes).

#include "engine/physics/area_2d.h"
#include "engine/render/canvas_item_2d.h"
#include "engine/scene/scene_contract.h"
#include "game/systems/eco/eco_state_receiver.h"
#include "game/systems/era/time_state_receiver.h"

#include <cstdint>
#include <string>

namespace rw {
class ClassRegistry;
class CollisionShapeBase;
class InputEvent;
} // namespace rw

namespace rewild {

class EcoManager;
class LocaleManager;

enum class CleanupMode { OnTouch, MANUAL };

class EcoObject : public rw::Drawn2D<rw::Area2D>, public TimeStateReceiver, public EcoStateReceiver {
public:
    static constexpr int kSparkCount = 12;
    static constexpr double kSparkSeconds = 0.35;
    static constexpr float kSparkMinDistance = 24.0f;
    static constexpr float kSparkMaxDistance = 52.0f;
    static constexpr const char* kFallbackKeyText = "F";

    EcoObject();
    const char* type_name() const override { return "EcoObject"; }
    static void register_type(rw::ClassRegistry& registry);
    static const rw::SceneContract& scene_contract();

    const std::string& eco_id() const { return eco_id_; }
    void set_eco_id(const std::string& id) { eco_id_ = id; }
    CleanupMode cleanup_mode() const { return cleanup_mode_; }
    void set_cleanup_mode(CleanupMode mode) { cleanup_mode_ = mode; }
    int64_t reward_points() const { return reward_points_; }
    void set_reward_points(int64_t points) { reward_points_ = points; }
    double restoration_weight() const { return restoration_weight_; }
    void set_restoration_weight(double weight) { restoration_weight_ = weight; }
    bool cleaned_by_default() const { return cleaned_by_default_; }
    void set_cleaned_by_default(bool on) { cleaned_by_default_ = on; }
    bool hide_when_cleaned() const { return hide_when_cleaned_; }
    void set_hide_when_cleaned(bool on) { hide_when_cleaned_ = on; }
    bool disable_collision_when_cleaned() const { return disable_collision_when_cleaned_; }
    void set_disable_collision_when_cleaned(bool on) { disable_collision_when_cleaned_ = on; }
    bool clean_requires_past() const { return clean_requires_past_; }
    void set_clean_requires_past(bool on) { clean_requires_past_ = on; }
    rw::Vec2 floating_text_offset() const { return floating_text_offset_; }
    void set_floating_text_offset(rw::Vec2 offset) { floating_text_offset_ = offset; }

    bool is_cleaned() const { return is_cleaned_; }
    bool current_is_future() const { return current_is_future_; }
    rw::Node* nearby_actor() const { return nearby_actor_.get(); }

    void change_time_state(bool is_future) override;
    void apply_eco_state(const std::string& target_eco_id, bool cleaned_state) override;
    // True when this call cleaned the spot.
    bool request_cleanup(rw::Node* actor = nullptr);

    // The prompt: HUD_CLEAN_POLLUTION with the key text of `interact`.
    std::string interaction_text() const;

    rw::Signal<std::string> cleaned;

    void _on_body_entered(rw::Node* body);
    void _on_body_exited(rw::Node* body);
    void _on_future_changed(const std::string& changed_id);
    // A prompt on show is written again in the new language.
    void _on_locale_changed();

protected:
    void _ready() override;
    void _exit_tree() override;
    void _unhandled_input(rw::InputEvent& event) override;

private:
    void ensure_unique_id();
    void build_pixel_trash();
    void refresh_visual_state();
    void clean_under_robot();
    void play_feedback();
    void play_cleanup_animation();
    void show_prompt();
    void hide_prompt();

    std::string eco_id_ = "trash_01";
    CleanupMode cleanup_mode_ = CleanupMode::OnTouch;
    int64_t reward_points_ = 10;
    double restoration_weight_ = 1.0;
    bool cleaned_by_default_ = false;
    bool hide_when_cleaned_ = true;
    bool disable_collision_when_cleaned_ = true;
    bool clean_requires_past_ = true;
    rw::Vec2 floating_text_offset_{0.0f, -32.0f};

    bool is_cleaned_ = false;
    bool current_is_future_ = false;
    rw::NodeRef<rw::Node> nearby_actor_;
    rw::NodeRef<rw::CollisionShapeBase> collision_shape_;
    rw::NodeRef<rw::CanvasItem2D> dirty_visual_;
    rw::NodeRef<rw::CanvasItem2D> clean_visual_;
    rw::NodeRef<EcoManager> ledger_;
    rw::NodeRef<LocaleManager> locale_;
    bool prompt_shown_ = false;
};

} // namespace rewild
