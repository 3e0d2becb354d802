#pragma once
// The nodes that give a body or an area its shape: a child CollisionShape2D
// (rectangle, circle, convex polygon) or CollisionPolygon2D (any simple
// outline, split into convex pieces). Only direct children of a collision
// object count.
//
// Disabling follows one rule everywhere: switching a shape on takes effect at
// once; switching it off during a physics step takes effect at the end of
// that step (after the area reports), so whatever stands on it this step still
// stands. Outside a step it takes effect at once.

#include "engine/physics/narrowphase.h"
#include "engine/physics/shape_2d.h"
#include "engine/scene/node_2d.h"

#include <vector>

namespace rw {

class CollisionObject2D;
class PhysicsWorld;

// A convex piece in the shape node's local space.
struct LocalPiece {
    physics::PieceKind kind = physics::PieceKind::Box;
    Vec2 half_size;           // box
    float radius = 0.0f;      // circle
    std::vector<Vec2> points; // polygon
};

class CollisionShapeBase : public Node2D {
public:
    using Node2D::Node2D;
    const char* type_name() const override { return "CollisionShapeBase"; }

    bool is_disabled() const { return disabled_; }
    void set_disabled(bool disabled);
    // Whether the shape collides right now (false while switched off, true
    // while a switch-off waits for the end of the physics step).
    bool is_active() const { return active_; }

    // The body or area this shape belongs to (its parent), if any.
    CollisionObject2D* collision_object() const;
    const std::vector<LocalPiece>& pieces() const { return pieces_; }

protected:
    void set_pieces(std::vector<LocalPiece> pieces) { pieces_ = std::move(pieces); }
    // Lets the owner's world see new pieces at once.
    void shape_changed();

private:
    friend class PhysicsWorld;
    std::vector<LocalPiece> pieces_;
    bool disabled_ = false;
    bool active_ = true;
    bool off_pending_ = false;
};

class CollisionShape2D : public CollisionShapeBase {
public:
    CollisionShape2D();
    explicit CollisionShape2D(std::string name);
    const char* type_name() const override { return "CollisionShape2D"; }

    const Shape2D& shape() const { return shape_; }
    void set_shape(Shape2D shape);
    // Scene-setting forms: each switches the shape to that kind.
    void set_size(Vec2 size) { set_shape(Shape2D::rectangle(size)); }
    void set_radius(float radius) { set_shape(Shape2D::circle(radius)); }
    // A concave or degenerate outline is refused with an error; the shape
    // stays as it was.
    bool set_points(const std::vector<Vec2>& points);
    // "x,y x,y ..." (commas or spaces between numbers), for scene files.
    bool set_points_text(const std::string& text);

private:
    Shape2D shape_;
};

class CollisionPolygon2D : public CollisionShapeBase {
public:
    using CollisionShapeBase::CollisionShapeBase;
    const char* type_name() const override { return "CollisionPolygon2D"; }

    const std::vector<Vec2>& polygon() const { return polygon_; }
    // Any simple outline; a concave one is split into convex pieces. An outline
    // that crosses itself or has no area is refused with an error and the
    // polygon stays as it was.
    bool set_polygon(const std::vector<Vec2>& points);
    bool set_polygon_text(const std::string& text);
    size_t piece_count() const { return pieces().size(); }

private:
    std::vector<Vec2> polygon_;
};

// Parses "x,y x,y ..." into points; false on anything that is not pairs of numbers.
bool parse_points(const std::string& text, std::vector<Vec2>* out);

} // namespace rw
