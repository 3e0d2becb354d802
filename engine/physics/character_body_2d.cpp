/*
 * Moves a character body by casting its shapes through the physics world and reacting to the first
 * hit. Every public move or test passes ready_to_move first, which brings the world's copy of the
 * body up to date. move_and_slide then repeats cast, move and slide, sorts each hit into floor,
 * wall or ceiling, and may end with a snap down to the floor; move_and_collide and test_move do a
 * single cast and leave that stored contact state alone.
 */
#include "engine/physics/character_body_2d.h"

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

#include <cmath>

namespace rw {

namespace {

// Leftover motion shorter than this is not worth another slide.
constexpr float kMinMotion = 1e-4f;

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// No body gets anywhere near this in one step (6,000,000 px/s); beyond it the
// single-precision sums over the swept region stop being exact enough.
constexpr float kMaxMotion = 1e5f;

// Shortens the motion but keeps its direction: (300000, 400000) is 500000 long and becomes (60000,
// 80000). An infinite component stays non-finite, so move_and_slide can check after capping.
Vec2 capped(Vec2 motion) {
    float len = motion.length();
    return len > kMaxMotion ? motion * (kMaxMotion / len) : motion;
}

} // namespace

float KinematicCollision2D::get_angle(Vec2 up) const {
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    return std::acos(clampf(normal.dot(up), -1.0f, 1.0f));
}

void CharacterBody2D::set_up_direction(Vec2 up) {
    if (up.length_squared() < 1e-12f) {
        log::error("CharacterBody2D '{}': the up direction cannot be zero", name());
        return;
    }
    up_ = up.normalized();
}

// Callers may read synced_transform() or cast only after this returned true; before that the
// world's copy can lag behind the node.
bool CharacterBody2D::ready_to_move(const char* what) {
    if (!world()) {
        log::error("CharacterBody2D '{}': {} needs the body to be in a scene tree", name(), what);
        return false;
    }
    world()->ensure_synced();
    // Game code may have placed the body by hand since the last step.
    world()->refresh(*this);
    return true;
}

// Adds to the flags of the current move, so one move can set several; the last floor or wall
// normal wins. With the default 45 degrees and up (0, -1), normal (0.6, -0.8) scores 0.8 against
// about 0.707 and is floor, while (0.8, -0.6) scores 0.6 and is wall.
void CharacterBody2D::classify(const KinematicCollision2D& c) {
    // A 45-degree slope is still floor; allow for rounding of the normal.
    float cos_limit = std::cos(floor_max_angle_) - 1e-4f;
    if (c.normal.dot(up_) >= cos_limit) {
        on_floor_ = true;
        floor_normal_ = c.normal;
    } else if (c.normal.dot(-up_) >= cos_limit) {
        on_ceiling_ = true;
    } else {
        on_wall_ = true;
        wall_normal_ = c.normal;
    }
}

bool CharacterBody2D::move_and_slide() {
    // Read before the reset below, because the floor snap depends on the previous move's result.
    bool was_on_floor = on_floor_;
    on_floor_ = on_wall_ = on_ceiling_ = false;
    floor_normal_ = wall_normal_ = Vec2{};
    collisions_.clear();
    position_delta_ = Vec2{};
    real_velocity_ = Vec2{};
    if (!ready_to_move("move_and_slide")) {
        return false;
    }
    PhysicsWorld& w = *world();
    double dt = tree()->physics_step_seconds();
    Vec2 start = synced_transform().origin; // just refreshed from the node
    Vec2 motion = capped(velocity_ * static_cast<float>(dt));
    if (!finite(motion) || !finite(start)) {
        log::error("CharacterBody2D '{}': cannot move from ({}, {}) at velocity ({}, {})", name(),
                   start.x, start.y, velocity_.x, velocity_.y);
        // Dropped so that the next step does not start from the same unusable velocity.
        velocity_ = Vec2{};
        return false;
    }

    auto record = [&](const PhysicsWorld::Hit& hit, Vec2 travel, Vec2 remainder) {
        collisions_.push_back(PhysicsWorld::to_collision(hit, travel, remainder));
        classify(collisions_.back());
    };

    for (int i = 0; i < max_slides_ && motion.length() > kMinMotion; ++i) {
        auto hit = w.cast(*this, {}, motion, safe_margin_);
        if (!hit) {
            w.move_body(*this, motion);
            break;
        }
        // hit->t is the fraction of the motion covered before contact.
        Vec2 travel = motion * hit->t;
        Vec2 remainder = motion - travel;
        w.move_body(*this, travel);
        record(*hit, travel, remainder);
        Vec2 n = hit->normal;
        // Only velocity pointing into the surface is removed; a body already moving away keeps its
        // speed.
        if (velocity_.dot(n) < 0.0f) {
            velocity_ -= n * velocity_.dot(n);
        }
        // What is left continues along the surface: remainder (3, 4) on normal (0, -1) has into =
        // -4 and becomes (3, 0).
        float into = remainder.dot(n);
        motion = into < 0.0f ? remainder - n * into : remainder;
    }

    // Stay on the floor over small steps down, unless moving away from it.
    if (was_on_floor && !on_floor_ && floor_snap_length_ > 0.0f && velocity_.dot(up_) <= 0.0f) {
        // The body hovers safe_margin_ above the floor, so the probe reaches that much further:
        // 1.08 with the defaults.
        Vec2 snap = -up_ * (floor_snap_length_ + safe_margin_);
        auto hit = w.cast(*this, {}, snap, safe_margin_);
        // Same limit as in classify, so a surface too steep to be floor never pulls the body down.
        if (hit && hit->normal.dot(up_) >= std::cos(floor_max_angle_) - 1e-4f) {
            Vec2 travel = snap * hit->t;
            w.move_body(*this, travel);
            // The snap contact joins the list too, so the function can return true when nothing
            // else was hit.
            record(*hit, travel, Vec2{});
        }
    }

    // Measured from the actual positions, so it covers all slides and the snap, and can differ
    // from velocity_ times the step.
    position_delta_ = synced_transform().origin - start;
    real_velocity_ = dt > 0 ? position_delta_ / static_cast<float>(dt) : Vec2{};
    return !collisions_.empty();
}

KinematicCollision2D CharacterBody2D::get_slide_collision(int index) const {
    if (index < 0 || index >= get_slide_collision_count()) {
        log::error("CharacterBody2D '{}': slide collision {} of {} asked for", name(), index,
                   get_slide_collision_count());
        return {};
    }
    return collisions_[static_cast<size_t>(index)];
}

std::optional<KinematicCollision2D> CharacterBody2D::get_last_slide_collision() const {
    if (collisions_.empty()) {
        return std::nullopt;
    }
    return collisions_.back();
}

std::optional<KinematicCollision2D> CharacterBody2D::move_and_collide(Vec2 motion, bool test_only) {
    if (!ready_to_move("move_and_collide")) {
        return std::nullopt;
    }
    if (!finite(motion)) {
        log::error("CharacterBody2D '{}': cannot move by ({}, {})", name(), motion.x, motion.y);
        return std::nullopt;
    }
    motion = capped(motion);
    PhysicsWorld& w = *world();
    auto hit = w.cast(*this, {}, motion, safe_margin_);
    Vec2 travel = hit ? motion * hit->t : motion;
    if (!test_only) {
        w.move_body(*this, travel);
    }
    if (!hit) {
        return std::nullopt;
    }
    return PhysicsWorld::to_collision(*hit, travel, motion - travel);
}

bool CharacterBody2D::test_move(const Transform2D& from, Vec2 motion, KinematicCollision2D* out) {
    if (!ready_to_move("test_move")) {
        return false;
    }
    PhysicsWorld& w = *world();
    // The body itself stays put; the cast and the overlap test are shifted by this offset instead.
    Vec2 offset = from.origin - synced_transform().origin;
    if (!finite(motion) || !finite(offset)) {
        log::error("CharacterBody2D '{}': cannot test a move by ({}, {})", name(), motion.x,
                   motion.y);
        return false;
    }
    motion = capped(motion);
    // Too short to cast along, so this becomes an overlap test, which leaves `out` unwritten even
    // when it returns true.
    if (motion.length_squared() < 1e-12f) {
        return w.inside_solid(*this, offset);
    }
    auto hit = w.cast(*this, offset, motion, safe_margin_);
    if (hit && out) {
        *out = PhysicsWorld::to_collision(*hit, motion * hit->t, motion * (1.0f - hit->t));
    }
    return hit.has_value();
}

bool CharacterBody2D::is_inside_solid() {
    if (!ready_to_move("is_inside_solid")) {
        return false;
    }
    // An empty offset tests the place ready_to_move has just refreshed.
    return world()->inside_solid(*this, {});
}

} // namespace rw
