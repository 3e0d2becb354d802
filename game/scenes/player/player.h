#pragma once
// The robot (`player`): runs, jumps with a short grace time after leaving a
// ledge, squashes and stretches, carries the charge that the future drains and
// the past refills, pushes and breaks time-shifting boxes, and notices when it
// has been caught inside solid geometry or has fallen below its level (past
// `fall_limit`). Then it plays its death sequence and emits `player_crushed`,
// and the level takes over.
//
// Children it needs (its scene contract): `AnimatedSprite2D` (animations
// `idle` and `walk`, frames facing left), `Camera2D` and `ExplosionSprite` (an
// animated sprite, hidden until the end).

#include "engine/core/signal.h"
#include "engine/physics/character_body_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_contract.h"
#include "game/systems/era/time_state_receiver.h"
#include "game/systems/presentation/camera_holder.h"

#include <limits>

namespace rw {
class AnimatedSprite2D;
class Camera2D;
class ClassRegistry;
} // namespace rw

namespace rewild {

// The low-charge layer's input for a charge value.
struct LowChargeState {
    bool enabled = false;
    double intensity = 0.0;
};

class Player : public rw::CharacterBody2D, public TimeStateReceiver, public CameraHolder {
public:
    static constexpr double kSpeed = 200.0;
    static constexpr double kJumpVelocity = -360.0;
    static constexpr double kCoyoteDuration = 0.15;
    static constexpr double kAirControlMultiplier = 0.65;
    static constexpr double kFallGravityScale = 0.75;
    static constexpr double kSquashSpeed = 15.0;
    static constexpr double kFootstepInterval = 0.34;
    // The charge's ceiling, whatever `max_health` says.
    static constexpr double kChargeCeiling = 100.0;
    // How long standing on a box blocks jumping.
    static constexpr double kBoxJumpLockout = 0.2;
    // Sideways speed a push gives a box, pixels per second.
    static constexpr double kBoxPushSpeed = 120.0;

    Player();
    const char* type_name() const override { return "player"; }
    static void register_type(rw::ClassRegistry& registry);
    static const rw::SceneContract& scene_contract();

    static LowChargeState low_charge_state(double health);

    double max_health() const { return max_health_; }
    void set_max_health(double value) { max_health_ = value; }

    // The lowest y (global) the robot may reach alive; the level sets it to
    // its map's bottom edge. No limit by default.
    double fall_limit() const { return fall_limit_; }
    void set_fall_limit(double y) { fall_limit_ = y; }

    rw::AnimatedSprite2D* sprite() const { return sprite_.get(); }
    rw::Camera2D* camera() const override { return camera_.get(); }
    rw::AnimatedSprite2D* explosion_sprite() const { return explosion_.get(); }

    // Read by the level controller, which alone tells the robot the era.
    bool is_dying() const { return is_dying_; }
    double current_health() const { return current_health_; }
    bool is_in_future() const { return is_in_future_; }
    void change_time_state(bool is_future) override { is_in_future_ = is_future; }
    double gravity() const { return gravity_; }
    rw::Vec2 target_death_zoom() const { return death_.target_zoom; }

    // Sets the charge (clamped to 0..CHARGE_CEILING) and reports it.
    void set_current_health(double value);
    // Starts the death sequence now, as being crushed does.
    void start_death() { begin_death(); }

    rw::Signal<double> health_changed;
    rw::Signal<> player_crushed;

protected:
    void _ready() override;
    void _physics_process(double delta) override;

private:
    void begin_death();
    void death_step(double delta);
    void update_charge(double delta);
    void try_jump();
    void move_horizontally(bool was_on_floor);
    // True when the robot pushed a box sideways in this step.
    bool handle_box_contacts();
    void play_footsteps(double delta, double speed_x);

    // The death sequence's bookkeeping.
    struct DeathSequence {
        double timer = 0.0;
        double shake_intensity = 5.0;
        rw::Vec2 target_zoom{1.0f, 1.0f};
        bool explosion_launched = false;
    };

    double max_health_ = 100.0;
    double fall_limit_ = std::numeric_limits<double>::infinity();
    bool is_dying_ = false;
    double current_health_ = 100.0;
    bool is_in_future_ = false;
    double coyote_timer_ = 0.0;
    double jump_lockout_timer_ = 0.0;
    double footstep_timer_ = 0.0;
    double damage_rate_ = 15.0;
    double recovery_rate_ = 20.0;
    double gravity_ = rw::PhysicsWorld::kDefaultGravity;
    DeathSequence death_;
    rw::NodeRef<rw::AnimatedSprite2D> sprite_;
    rw::NodeRef<rw::Camera2D> camera_;
    rw::NodeRef<rw::AnimatedSprite2D> explosion_;
};

} // namespace rewild
