#pragma once
// The time-shifting box (`time_object`): in the past a box that falls, can be
// pushed and breaks when the robot lands on it; in the future a trash heap at
// the same spot that carries the robot. A broken box turns faint and loses its
// collision, goes back to where the level placed it a second later and turns
// solid again three seconds after that.
//
// Children it needs (its scene contract): `PastBox` (a character body) and
// `FutureTrash` (a static body), each with one collision shape child.

#include "engine/physics/collision_object_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_contract.h"
#include "game/scenes/objects/breakable_prop.h"
#include "game/systems/era/era_peek_source.h"
#include "game/systems/era/time_state_receiver.h"

namespace rw {
class CharacterBody2D;
class ClassRegistry;
class CollisionShapeBase;
class Task;
} // namespace rw

namespace rewild {

class TimeObject : public rw::StaticBody2D,
                   public TimeStateReceiver,
                   public BreakableProp,
                   public EraPeekSource {
public:
    static constexpr double kBoxFriction = 800.0;
    static constexpr double kPushSfxInterval = 0.22;
    static constexpr double kRespawnDelay = 1.0;
    static constexpr double kSolidAgainDelay = 3.0;
    static constexpr float kBrokenOpacity = 0.3f;

    TimeObject();
    const char* type_name() const override { return "time_object"; }
    static void register_type(rw::ClassRegistry& registry);
    static const rw::SceneContract& scene_contract();

    void change_time_state(bool is_future) override;
    void destroy_box_effect() override;
    // The other era's body where this one stands, unless the box is broken.
    void other_era_solids(bool is_future, std::vector<rw::Rect2>& out) const override;

    rw::CharacterBody2D* past_box() const { return past_box_.get(); }
    rw::StaticBody2D* future_trash() const { return future_trash_.get(); }

    rw::Vec2 start_position() const { return start_position_; }
    bool is_box_broken() const { return is_box_broken_; }
    bool current_is_future() const { return current_is_future_; }

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    rw::Task break_sequence();

    rw::NodeRef<rw::CharacterBody2D> past_box_;
    rw::NodeRef<rw::StaticBody2D> future_trash_;
    double gravity_ = rw::PhysicsWorld::kDefaultGravity;
    rw::Vec2 start_position_;
    double push_sfx_cooldown_ = 0.0;
    bool is_box_broken_ = false;
    bool current_is_future_ = false;
};

} // namespace rewild
