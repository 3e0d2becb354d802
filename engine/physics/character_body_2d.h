#pragma once
// A body moved by code: it moves by its velocity and slides along what it
// hits (move_and_slide), keeps `safe_margin` of air between itself and
// solids, and remembers the floor, wall and ceiling contacts of its last move.
// Other character bodies are solid to it, so one can stand on or push another.

#include "engine/physics/collision_object_2d.h"

#include <optional>
#include <vector>

namespace rw {


// One collision of a move. The normal points from the collider towards the
// moving body.
struct KinematicCollision2D {
    NodeRef<Node> collider; // a body, or the tile collider of a tile
    Vec2 normal;
    Vec2 position;  // a point of the contact, world space
    Vec2 travel;    // how far the body moved before the contact
    Vec2 remainder; // the part of the motion left at the contact
    // For tiles: the cell (in the layer's grid) that was hit.
    bool is_tile = false;
    int tile_x = 0;
    int tile_y = 0;

    Node* get_collider() const { return collider.get(); }
    Vec2 get_normal() const { return normal; }
    // Angle between the normal and `up`, in radians.
    float get_angle(Vec2 up = {0.0f, -1.0f}) const;
};

class CharacterBody2D : public PhysicsBody2D {
public:
    using PhysicsBody2D::PhysicsBody2D;
    const char* type_name() const override { return "CharacterBody2D"; }

    static constexpr int kDefaultMaxSlides = 4;
    static constexpr float kDefaultSafeMargin = 0.08f;
    static constexpr float kDefaultFloorMaxAngle = static_cast<float>(kPi / 4.0);
    static constexpr float kDefaultFloorSnapLength = 1.0f;

    Vec2 velocity() const { return velocity_; }
    void set_velocity(Vec2 v) { velocity_ = v; }

    // Moves by velocity times the physics step, sliding along collisions (at
    // most max_slides of them). The velocity loses the part that pushed into
    // each collider. A body that stood on a floor and is not moving up stays
    // on it across gaps of up to floor_snap_length. True if anything was hit.
    bool move_and_slide();

    bool is_on_floor() const { return on_floor_; }
    bool is_on_wall() const { return on_wall_; }
    bool is_on_ceiling() const { return on_ceiling_; }
    bool is_on_floor_only() const { return on_floor_ && !on_wall_ && !on_ceiling_; }
    Vec2 get_floor_normal() const { return floor_normal_; }
    Vec2 get_wall_normal() const { return wall_normal_; }
    // How far the last move_and_slide took the body, and that over the step.
    Vec2 get_position_delta() const { return position_delta_; }
    Vec2 get_real_velocity() const { return real_velocity_; }

    // The collisions of the last move_and_slide, in the order they happened.
    int get_slide_collision_count() const { return static_cast<int>(collisions_.size()); }
    // An out-of-range index logs an error and gives an empty collision.
    KinematicCollision2D get_slide_collision(int index) const;
    std::optional<KinematicCollision2D> get_last_slide_collision() const;
    const std::vector<KinematicCollision2D>& slide_collisions() const { return collisions_; }

    // Moves by `motion` (no sliding) up to the first collision; with
    // `test_only` the body stays where it is.
    std::optional<KinematicCollision2D> move_and_collide(Vec2 motion, bool test_only = false);
    // Whether the body placed at `from`'s origin (keeping its own rotation and
    // scale) and moved by `motion` would collide. With zero motion: whether it
    // would be inside solid geometry there.
    bool test_move(const Transform2D& from, Vec2 motion, KinematicCollision2D* out = nullptr);
    // The zero-motion overlap test at the body's own place: its shapes lie
    // inside something solid (terrain, a body). Touching is not inside, and a
    // one-way platform never counts.
    bool is_inside_solid();

    int max_slides() const { return max_slides_; }
    void set_max_slides(int n) { max_slides_ = n > 0 ? n : 1; }
    float safe_margin() const { return safe_margin_; }
    void set_safe_margin(float m) { safe_margin_ = m > 0.001f ? m : 0.001f; }
    float floor_max_angle() const { return floor_max_angle_; }
    void set_floor_max_angle(float radians) { floor_max_angle_ = radians; }
    float floor_snap_length() const { return floor_snap_length_; }
    void set_floor_snap_length(float px) { floor_snap_length_ = px > 0 ? px : 0; }
    Vec2 up_direction() const { return up_; }
    void set_up_direction(Vec2 up);

private:
    bool ready_to_move(const char* what);
    void classify(const KinematicCollision2D& c);

    Vec2 velocity_;
    Vec2 position_delta_;
    Vec2 real_velocity_;
    Vec2 up_{0.0f, -1.0f};
    Vec2 floor_normal_;
    Vec2 wall_normal_;
    int max_slides_ = kDefaultMaxSlides;
    float safe_margin_ = kDefaultSafeMargin;
    float floor_max_angle_ = kDefaultFloorMaxAngle;
    float floor_snap_length_ = kDefaultFloorSnapLength;
    bool on_floor_ = false;
    bool on_wall_ = false;
    bool on_ceiling_ = false;
    std::vector<KinematicCollision2D> collisions_;
};

} // namespace rw
