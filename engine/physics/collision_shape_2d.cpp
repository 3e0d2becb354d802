/*
 * Converts rectangles, circles and outlines into the convex local pieces that collision objects
 * place in the world. The setters check an outline first, and only then store it, replace the
 * pieces and notify the owner's world, so refused input changes nothing. Text input goes through
 * parse_points and then the same setters. Switching a shape on or off leaves its pieces alone and
 * changes only whether they are used, with a switch-off during a physics step handed to the world
 * for later.
 */
#include "engine/physics/collision_shape_2d.h"

#include "engine/core/log.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/physics/physics_world.h"

#include <cstdlib>

namespace rw {

namespace {

// Copies polygon points without checking the piece limit, so set_shape sends convex outlines
// through add_convex instead.
LocalPiece piece_of(const Shape2D& shape) {
    LocalPiece p;
    switch (shape.type) {
    case ShapeType::Rectangle:
        p.kind = physics::PieceKind::Box;
        p.half_size = shape.size * 0.5f;
        break;
    case ShapeType::Circle:
        p.kind = physics::PieceKind::Circle;
        p.radius = shape.radius;
        break;
    case ShapeType::ConvexPolygon:
        p.kind = physics::PieceKind::Polygon;
        p.points = shape.points;
        break;
    }
    return p;
}

// Splits a convex outline with too many points into fans that fit a piece.
void add_convex(std::vector<LocalPiece>& out, const std::vector<Vec2>& pts) {
    const size_t max = physics::kMaxPolygonPoints;
    if (pts.size() <= max) {
        LocalPiece p;
        p.kind = physics::PieceKind::Polygon;
        p.points = pts;
        out.push_back(std::move(p));
        return;
    }
    // Each fan starts with point 0 and repeats the last point of the fan before, so neighbours
    // share an edge and leave no gap. With a limit of 32, a 40-point outline gives points 0 and
    // 1..31, then 0 and 31..39. The loop condition guarantees two points besides point 0, so the
    // smallest fan is a triangle.
    for (size_t start = 1; start + 1 < pts.size(); start += max - 2) {
        LocalPiece p;
        p.kind = physics::PieceKind::Polygon;
        p.points.push_back(pts[0]);
        for (size_t i = start; i < pts.size() && i < start + max - 1; ++i) {
            p.points.push_back(pts[i]);
        }
        out.push_back(std::move(p));
    }
}

} // namespace

void CollisionShapeBase::set_disabled(bool disabled) {
    if (disabled == disabled_) {
        return;
    }
    disabled_ = disabled;
    CollisionObject2D* obj = collision_object();
    PhysicsWorld* world = obj ? obj->world() : nullptr;
    if (!disabled) {
        // If a switch-off was still waiting, active_ is still true and the pieces are still in
        // use, so dropping the mark is enough and the world need not be told.
        off_pending_ = false;
        if (!active_) {
            active_ = true;
            if (world) {
                world->shapes_changed(*obj);
            }
        }
        return;
    }
    // active_ stays true on this path, so update_pieces goes on including the shape until the
    // world carries out the switch-off.
    if (world && tree() && tree()->is_in_physics_step()) {
        if (!off_pending_) {
            off_pending_ = true;
            world->defer_shape_off(this);
        }
        return;
    }
    active_ = false;
    // update_pieces compares poses but not the active flag, so the world has to be told.
    if (world) {
        world->shapes_changed(*obj);
    }
}

// Without an owner or a world there is nobody to notify; the new pieces simply wait in the node.
void CollisionShapeBase::shape_changed() {
    CollisionObject2D* obj = collision_object();
    if (obj && obj->world()) {
        obj->world()->shapes_changed(*obj);
    }
}

CollisionObject2D* CollisionShapeBase::collision_object() const {
    return dynamic_cast<CollisionObject2D*>(parent());
}

CollisionShape2D::CollisionShape2D() : CollisionShape2D(std::string()) {}

CollisionShape2D::CollisionShape2D(std::string name) : CollisionShapeBase(std::move(name)) {
    // Gives the node a piece for its default shape before any setter has run.
    set_pieces({piece_of(shape_)});
}

void CollisionShape2D::set_shape(Shape2D shape) {
    if (shape.type == ShapeType::ConvexPolygon) {
        std::string why;
        // Repeats the outline check for callers that pass a Shape2D directly. A refusal returns
        // before shape_ or the pieces are touched.
        auto checked = Shape2D::convex(shape.points, &why);
        if (!checked) {
            log::error("CollisionShape2D '{}': {}", name(), why);
            return;
        }
        shape = std::move(*checked);
    }
    shape_ = std::move(shape);
    std::vector<LocalPiece> pieces;
    if (shape_.type == ShapeType::ConvexPolygon) {
        add_convex(pieces, shape_.points);
    } else {
        pieces.push_back(piece_of(shape_));
    }
    // The pieces must be in place before shape_changed, since the world may read them at once.
    set_pieces(std::move(pieces));
    shape_changed();
}

bool CollisionShape2D::set_points(const std::vector<Vec2>& points) {
    std::string why;
    auto shape = Shape2D::convex(points, &why);
    if (!shape) {
        log::error("CollisionShape2D '{}': {}; use a CollisionPolygon2D for concave outlines",
                   name(), why);
        return false;
    }
    set_shape(std::move(*shape));
    return true;
}

bool CollisionShape2D::set_points_text(const std::string& text) {
    std::vector<Vec2> pts;
    if (!parse_points(text, &pts)) {
        log::error("CollisionShape2D '{}': points '{}' are not pairs of numbers", name(), text);
        return false;
    }
    return set_points(pts);
}

bool CollisionPolygon2D::set_polygon(const std::vector<Vec2>& points) {
    std::string why;
    // An empty result means the outline was refused, and the old polygon and pieces stay.
    auto convex = decompose_polygon(points, &why);
    if (convex.empty()) {
        log::error("CollisionPolygon2D '{}': {}", name(), why);
        return false;
    }
    polygon_ = points;
    std::vector<LocalPiece> pieces;
    for (const auto& poly : convex) {
        // A convex part may itself exceed the point limit, so it can be split once more.
        add_convex(pieces, poly);
    }
    set_pieces(std::move(pieces));
    shape_changed();
    return true;
}

bool CollisionPolygon2D::set_polygon_text(const std::string& text) {
    std::vector<Vec2> pts;
    if (!parse_points(text, &pts)) {
        log::error("CollisionPolygon2D '{}': polygon '{}' is not pairs of numbers", name(), text);
        return false;
    }
    return set_polygon(pts);
}

// Separators and brackets are all skipped alike, so "1,2 3,4" and "[(1 2);(3 4)]" give the same
// points. Empty text succeeds with no points. The output is written only on success.
bool parse_points(const std::string& text, std::vector<Vec2>* out) {
    std::vector<float> nums;
    const char* p = text.c_str();
    while (*p) {
        if (*p == ',' || *p == ' ' || *p == '\t' || *p == '\n' || *p == ';' || *p == '(' ||
            *p == ')' || *p == '[' || *p == ']') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // No number was read here; without this exit the loop would never advance.
        if (end == p) {
            return false;
        }
        nums.push_back(v);
        p = end;
    }
    // An odd count leaves a coordinate without a partner, as in "1,2 3".
    if (nums.size() % 2 != 0) {
        return false;
    }
    out->clear();
    for (size_t i = 0; i < nums.size(); i += 2) {
        out->push_back({nums[i], nums[i + 1]});
    }
    return true;
}

} // namespace rw
