/*
 * Drives the robot one physics step at a time, either living or dying. A living step first checks
 * for death, then applies gravity, charge, jump and steering to the velocity, moves once, and
 * reads the resulting contacts for boxes, landing and sound. Jump permission rests on two timers
 * shared between the step, `try_jump` and `handle_box_contacts`. Once death begins, later steps
 * run only the timed death sequence, which ends by emitting `player_crushed`.
 */
#include "game/scenes/player/player.h"

#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/animated_sprite_2d.h"
#include "engine/render/camera_2d.h"
#include "engine/resources/class_registry.h"
#include "engine/scene/scene_tree.h"
#include "game/datas/audio/audio_cue.h"
#include "game/datas/audio/audio_manager.h"
#include "game/scenes/maps/step_math.h"
#include "game/scenes/objects/breakable_prop.h"
#include "game/services/game_service.h"
#include "game/services/groups.h"

#include <algorithm>
#include <cmath>

namespace rewild {

namespace {

constexpr double kLowChargeThreshold = 40.0;
constexpr double kEmptyCharge = 0.01;
// Per physics step, not per second: these do not scale with the step rate.
constexpr double kFloorAccelPerStep = Player::kSpeed * 0.25;
constexpr double kAirAccelPerStep = Player::kSpeed * 0.05;
constexpr double kAirDragPerStep = Player::kSpeed * 0.02;
constexpr double kFootstepMinSpeed = 40.0;

// Upper bounds in seconds on the single clock `death_.timer`, so they must stay in ascending
// order: the shake lasts until 0.6, the pause until 0.8, the explosion until 1.2.
constexpr double kDeathShakeEnd = 0.6;
constexpr double kDeathStillEnd = 0.8;
constexpr double kDeathCrushedAt = 1.2;
constexpr float kDeathZoomFactor = 2.5f;

const rw::Vec2 kJumpStretch{0.8f, 1.2f};
const rw::Vec2 kLandSquash{1.3f, 0.7f};

} // namespace

Player::Player() : rw::CharacterBody2D("Player") {}

void Player::register_type(rw::ClassRegistry& registry) {
    registry.add<Player>("player", "CharacterBody2D")
        .setting("max_health", &Player::set_max_health)
        .signal("health_changed", &Player::health_changed)
        .signal("player_crushed", &Player::player_crushed)
        .contract(scene_contract());
}

const rw::SceneContract& Player::scene_contract() {
    static const rw::SceneContract contract = rw::SceneContract()
                                                  .required("AnimatedSprite2D", &Player::sprite_)
                                                  .required("Camera2D", &Player::camera_)
                                                  .required("ExplosionSprite", &Player::explosion_)
                                                  .group(groups::kPlayer);
    return contract;
}

// Intensity grows as the charge falls below 40: a charge of 30 gives (40 - 30) / 40 = 0.25, and
// above 40 it clamps to 0. At an empty charge the intensity is 1 but `enabled` is false.
LowChargeState Player::low_charge_state(double health) {
    LowChargeState state;
    state.enabled = health < kLowChargeThreshold && health > kEmptyCharge;
    state.intensity = std::clamp((kLowChargeThreshold - health) / kLowChargeThreshold, 0.0, 1.0);
    return state;
}

void Player::_ready() {
    scene_contract().bind(*this);
    scene_contract().join_groups(*this);
    // Assigned directly, so `health_changed` is first emitted by the first living physics step,
    // not here.
    current_health_ = max_health_;
    gravity_ = rw::default_gravity(*this);
    play_cue(*this, "respawn", -9.0);
}

void Player::_physics_process(double delta) {
    if (is_dying_) {
        death_step(delta);
        return;
    }
    // Checked before anything moves, so a robot caught in a solid dies where it stands. Y grows
    // downwards, so a larger y is lower on the map.
    if (is_inside_solid() || global_position().y > fall_limit_) {
        begin_death();
        return;
    }
    // The floor state from before the move. Gravity, steering and the landing test below all rely
    // on it, because `move_and_slide` changes what `is_on_floor` returns.
    const bool was_on_floor = is_on_floor();
    jump_lockout_timer_ -= delta;
    rw::Vec2 v = velocity();
    if (!was_on_floor) {
        v.y += static_cast<float>(gravity_ * kFallGravityScale * delta);
        coyote_timer_ -= delta;
    } else {
        // Refilled on every living step that starts on the floor and run down in the air, which
        // lets `try_jump` accept a press shortly after the robot walks off an edge.
        coyote_timer_ = kCoyoteDuration;
    }
    set_velocity(v);

    update_charge(delta);
    try_jump();
    move_horizontally(was_on_floor);
    const float steered_x = velocity().x;
    move_and_slide();
    // Meeting a box stops the robot for a step; it is still walking, so the
    // footsteps read the speed it steered at rather than what the contact left.
    const bool pushing = handle_box_contacts();

    if (is_on_floor() && !was_on_floor) {
        if (auto* s = sprite()) {
            s->set_scale(kLandSquash);
        }
        play_cue(*this, "land");
    }
    play_footsteps(delta, pushing ? steered_x : velocity().x);

    LowChargeState low = low_charge_state(current_health_);
    // Skipped without the audio service, as every caller of it does.
    if (auto* audio = find_service<AudioManager>(*this)) {
        audio->set_low_hp_state(low.enabled, low.intensity);
    }

    if (auto* s = sprite()) {
        // Each step covers this fraction of the remaining distance to normal scale, so a stretch
        // or squash eases out quickly at first and then slowly.
        float w = static_cast<float>(kSquashSpeed * delta);
        s->set_scale(s->scale().lerp({1.0f, 1.0f}, w));
    }
}

void Player::update_charge(double delta) {
    if (is_in_future_) {
        current_health_ -= damage_rate_ * delta;
    } else {
        current_health_ = move_toward(current_health_, kChargeCeiling, recovery_rate_ * delta);
    }
    // The sum above may dip below 0 for a moment; this call clamps it and emits `health_changed`
    // even when the value has not moved. An empty charge does not start the death.
    set_current_health(current_health_);
}

void Player::set_current_health(double value) {
    current_health_ = std::clamp(value, 0.0, kChargeCeiling);
    health_changed.emit(current_health_);
}

void Player::try_jump() {
    if (coyote_timer_ <= 0.0 || jump_lockout_timer_ > 0.0 ||
        !rw::Input::of(*tree()).is_action_just_pressed("jump")) {
        return;
    }
    rw::Vec2 v = velocity();
    // Replaces the vertical speed instead of adding to it, so a late jump off an edge is as strong
    // as one from the floor.
    v.y = static_cast<float>(kJumpVelocity);
    set_velocity(v);
    // Spends the grace time, so a second press in the air is refused until the robot has touched a
    // floor again.
    coyote_timer_ = 0.0;
    if (auto* s = sprite()) {
        s->set_scale(kJumpStretch);
    }
    play_cue(*this, "jump");
}

void Player::move_horizontally(bool was_on_floor) {
    const double d = rw::Input::of(*tree()).get_axis("move_left", "move_right");
    const double top_speed = was_on_floor ? kSpeed : kSpeed * kAirControlMultiplier;
    rw::Vec2 v = velocity();
    rw::AnimatedSprite2D* s = sprite();
    if (d != 0.0) {
        // On the floor the step is a quarter of `kSpeed`, so full speed from rest takes four
        // steps. With no input the floor stops the robot at the same rate, but air drag of 2%
        // needs about fifty.
        v.x = static_cast<float>(
            move_toward(v.x, d * top_speed, was_on_floor ? kFloorAccelPerStep : kAirAccelPerStep));
        if (s) {
            s->set_flip_h(d > 0.0);
        }
        if (was_on_floor && s) {
            s->play("walk");
        }
    } else {
        v.x = static_cast<float>(
            move_toward(v.x, 0.0, was_on_floor ? kFloorAccelPerStep : kAirDragPerStep));
        if (was_on_floor && s) {
            s->play("idle");
        }
    }
    set_velocity(v);
}

bool Player::handle_box_contacts() {
    bool pushing = false;
    for (const rw::KinematicCollision2D& hit : slide_collisions()) {
        rw::Node* collider = hit.get_collider();
        if (!collider || !collider->is_in_group(groups::kPastBoxes)) {
            continue;
        }
        // An upward normal means the robot stands on the box. This is tested first, so one contact
        // never both breaks and pushes.
        if (hit.normal.y < -0.5f) {
            // Clearing the coyote timer is not enough, since the next step on the floor refills
            // it; the lockout is what keeps the jump refused.
            jump_lockout_timer_ = kBoxJumpLockout;
            coyote_timer_ = 0.0;
            if (auto* prop = dynamic_cast<BreakableProp*>(collider->parent())) {
                // May be called again on later steps of the same contact, so the prop has to
                // ignore repeats, as `TimeObject` does while broken.
                prop->destroy_box_effect();
            }
        } else if (std::abs(hit.normal.x) > 0.5f) {
            if (auto* box = dynamic_cast<rw::CharacterBody2D*>(collider)) {
                rw::Vec2 bv = box->velocity();
                // The normal points from the box to the robot: with the box on the right it is -1,
                // which gives a positive, rightward speed. The box does the moving itself in its
                // owner's physics step.
                bv.x = static_cast<float>(-hit.normal.x * kBoxPushSpeed);
                box->set_velocity(bv);
                pushing = true;
            }
        }
    }
    return pushing;
}

void Player::play_footsteps(double delta, double speed_x) {
    if (!is_on_floor() || std::abs(speed_x) <= kFootstepMinSpeed) {
        // Reset while standing or airborne, so the first step of a new walk sounds at once.
        footstep_timer_ = 0.0;
        return;
    }
    footstep_timer_ -= delta;
    if (footstep_timer_ <= 0.0) {
        footstep_timer_ = kFootstepInterval;
        play_cue(*this, is_in_future_ ? "footstep_trash" : "footstep_swamp");
    }
}

void Player::begin_death() {
    is_dying_ = true;
    death_ = DeathSequence{};
    set_velocity({});
    if (auto* s = sprite()) {
        s->play("idle");
    }
    if (auto* cam = camera()) {
        // Fixed once from the zoom at death; computing it again each step would make the target
        // run away from the camera.
        death_.target_zoom = cam->zoom() * kDeathZoomFactor;
    }
    play_cue(*this, "death", -2.0);
}

void Player::death_step(double delta) {
    death_.timer += delta;
    rw::AnimatedSprite2D* s = sprite();
    if (death_.timer < kDeathShakeEnd) {
        if (auto* cam = camera()) {
            // At 60 steps a second this closes one twelfth of the remaining zoom per step.
            cam->set_zoom(cam->zoom().lerp(death_.target_zoom, static_cast<float>(5.0 * delta)));
        }
        if (s) {
            rw::Random& rng = tree()->random();
            s->set_position({static_cast<float>(
                                 rng.randf_range(-death_.shake_intensity, death_.shake_intensity)),
                             static_cast<float>(rng.randf_range(-death_.shake_intensity,
                                                                death_.shake_intensity))});
        }
    } else if (death_.timer < kDeathStillEnd) {
        if (s) {
            // Undoes the last random shake offset; the sprite's rest position is taken to be the
            // robot's origin.
            s->set_position({});
        }
    } else if (death_.timer < kDeathCrushedAt) {
        // This phase spans many steps, and the flag keeps the explosion from restarting on each of
        // them.
        if (!death_.explosion_launched) {
            death_.explosion_launched = true;
            if (s) {
                s->hide();
            }
            if (auto* boom = explosion_sprite()) {
                boom->show();
                boom->play();
            }
        }
    } else {
        // Stops further steps before emitting, so `player_crushed` goes out once per death.
        set_physics_process(false);
        player_crushed.emit();
    }
}

} // namespace rewild
