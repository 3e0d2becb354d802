/*
 * Keeps the shapes of a body or area as convex pieces in world space, so that the physics can test
 * them without visiting the nodes again. update_pieces rebuilds the cache when the object's global
 * transform or a shape's pose differs from what was last recorded, or when pieces_valid_ was
 * cleared. Between rebuilds, place_at moves the node and records its new transform, while
 * translate_pieces shifts the cached geometry, so a move needs both. Global transforms come from
 * the ancestor list, which capture_ancestors must have filled for the current parents.
 */
#include "engine/physics/collision_object_2d.h"

#include "engine/core/log.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_world.h"

#include <cmath>

namespace rw {

namespace {

bool valid_bit(int bit, const char* what) {
    if (bit < 1 || bit > 32) {
        log::error("{}: bit {} is outside 1..32", what, bit);
        return false;
    }
    return true;
}

// Expects a bit already checked to be in 1..32, since any other value would make the shift
// undefined. Bit 3 gives the mask 1 << 2 = 4.
uint32_t with_bit(uint32_t bits, int bit, bool on) {
    uint32_t m = 1u << (bit - 1);
    return on ? (bits | m) : (bits & ~m);
}

// Mirrored axes still count as aligned, but a quarter turn does not, because its scale sits in the
// off-diagonal terms.
bool is_axis_aligned(const Transform2D& t) {
    return std::fabs(t.x.y) < 1e-6f && std::fabs(t.y.x) < 1e-6f;
}

// A node's own transform without trigonometry for the usual unrotated node.
Transform2D local_transform(const Node2D& n) {
    if (n.rotation() == 0.0f) {
        Vec2 s = n.scale();
        return {Vec2{s.x, 0.0f}, Vec2{0.0f, s.y}, n.position()};
    }
    return n.get_transform();
}

// A polygon piece's view: its points placed by t (appended to `points`;
// the view points at them once they stop moving), bounds and centre.
physics::ShapeView polygon_view(const Transform2D& t, const Vec2* pts, size_t n,
                                std::vector<Vec2>& points) {
    physics::ShapeView v;
    v.kind = physics::PieceKind::Polygon;
    v.count = static_cast<int>(n);
    // The limits start inverted so that the first point replaces both of them.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f}, sum;
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = t.xform(pts[i]);
        points.push_back(p);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        sum += p;
    }
    v.bounds = Rect2(lo, hi - lo);
    // This is the average of the corners, not the centroid of the area.
    v.center = sum / static_cast<float>(n);
    return v;
}

} // namespace

CollisionObject2D::CollisionObject2D() : CollisionObject2D(std::string()) {}

CollisionObject2D::CollisionObject2D(std::string name) : Node2D(std::move(name)) {
    // The world picks nodes up as they enter; this makes sure there is one.
    tree_entered.connect_fn(this, [this] { ensure_world(); });
}

CollisionObject2D::~CollisionObject2D() = default;

void CollisionObject2D::ensure_world() {
    if (!world_ && tree()) {
        tree()->system<PhysicsWorld>();
    }
}

bool CollisionObject2D::get_collision_layer_value(int bit) const {
    // The range check runs first, so an invalid bit logs an error and reads as false without
    // reaching the shift.
    return valid_bit(bit, "get_collision_layer_value") && (layer_ >> (bit - 1) & 1u) != 0;
}

void CollisionObject2D::set_collision_layer_value(int bit, bool on) {
    if (valid_bit(bit, "set_collision_layer_value")) {
        layer_ = with_bit(layer_, bit, on);
    }
}

bool CollisionObject2D::get_collision_mask_value(int bit) const {
    return valid_bit(bit, "get_collision_mask_value") && (mask_ >> (bit - 1) & 1u) != 0;
}

void CollisionObject2D::set_collision_mask_value(int bit, bool on) {
    if (valid_bit(bit, "set_collision_mask_value")) {
        mask_ = with_bit(mask_, bit, on);
    }
}

// Stops at the first ancestor that is not a Node2D, so 2D nodes above such a break do not affect
// the global transform. The list holds bare pointers and has to be captured again when the chain
// of parents changes.
void CollisionObject2D::capture_ancestors() {
    ancestors_.clear();
    for (const Node* n = parent(); n; n = n->parent()) {
        auto* n2d = dynamic_cast<const Node2D*>(n);
        if (!n2d) {
            break;
        }
        ancestors_.push_back(n2d);
    }
}

Transform2D CollisionObject2D::parent_global_transform() const {
    Transform2D t;
    // The list is nearest first, so it is walked backwards to multiply from the outermost ancestor
    // down to the parent.
    for (auto it = ancestors_.rbegin(); it != ancestors_.rend(); ++it) {
        t = t * local_transform(**it);
    }
    return t;
}

void CollisionObject2D::place_at(Vec2 global_origin) {
    Transform2D parent = parent_global_transform();
    // An unrotated, unscaled parent needs only a subtraction: with the parent at (100, 0), global
    // (130, 5) becomes local (30, 5).
    bool translation_only = parent.x == Vec2{1.0f, 0.0f} && parent.y == Vec2{0.0f, 1.0f};
    set_position(translation_only ? global_origin - parent.origin
                                  : parent.affine_inverse().xform(global_origin));
    // Uses the same product that update_pieces computes, so the next check finds the transform
    // unchanged and keeps the pieces. The pieces themselves are not moved here.
    built_for_ = parent * local_transform(*this);
}

bool CollisionObject2D::update_pieces() {
    Transform2D global = parent_global_transform() * local_transform(*this);
    // The size test also keeps the loop below within shape_poses_. New piece data or a changed
    // active flag is not compared, so those changes need invalidate_pieces.
    bool same = pieces_valid_ && global == built_for_ && shape_poses_.size() == shape_nodes_.size();
    for (size_t i = 0; same && i < shape_nodes_.size(); ++i) {
        const CollisionShapeBase* s = shape_nodes_[i];
        same = shape_poses_[i] == ShapePose{s->position(), s->rotation(), s->scale()};
    }
    if (same) {
        return false;
    }
    built_for_ = global;
    pieces_valid_ = true;
    shape_poses_.clear();
    // Inactive shapes are recorded too, which keeps the indices in line with shape_nodes_.
    for (const CollisionShapeBase* s : shape_nodes_) {
        shape_poses_.push_back({s->position(), s->rotation(), s->scale()});
    }
    pieces_.clear();
    points_.clear();
    for (const CollisionShapeBase* shape : shape_nodes_) {
        if (!shape->is_active()) {
            continue;
        }
        Transform2D t = global * local_transform(*shape);
        bool aligned = is_axis_aligned(t);
        for (const LocalPiece& piece : shape->pieces()) {
            WorldPiece wp;
            physics::ShapeView& v = wp.view;
            auto add_polygon = [&](const Vec2* pts, size_t n) {
                // Stored as an index because points_ may reallocate while later pieces are added.
                wp.first_point = static_cast<uint32_t>(points_.size());
                v = polygon_view(t, pts, n, points_);
            };
            switch (piece.kind) {
            case physics::PieceKind::Box:
                if (aligned) {
                    // The absolute scale keeps the size positive when mirrored: half size (8, 4)
                    // at scale (-2, 1) becomes (16, 4).
                    Vec2 h{piece.half_size.x * std::fabs(t.x.x),
                           piece.half_size.y * std::fabs(t.y.y)};
                    v = physics::ShapeView::box(Rect2(t.origin - h, h * 2.0f));
                } else {
                    // A turned box no longer matches its bounds, so its four corners become a
                    // polygon.
                    Vec2 h = piece.half_size;
                    Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
                    add_polygon(corners, 4);
                }
                break;
            case physics::PieceKind::Circle: {
                // A circle stays a circle under uneven scale and takes the larger factor: radius 5
                // at scale (2, 1) becomes 10.
                Vec2 s = t.get_scale();
                float r = piece.radius * std::max(std::fabs(s.x), std::fabs(s.y));
                v.kind = physics::PieceKind::Circle;
                v.center = t.origin;
                v.radius = r;
                v.bounds = Rect2(t.origin - Vec2{r, r}, Vec2{r * 2, r * 2});
                break;
            }
            case physics::PieceKind::Polygon:
                add_polygon(piece.points.data(), piece.points.size());
                break;
            }
            pieces_.push_back(wp);
        }
    }
    // Pointers are set only now that points_ has stopped growing.
    for (WorldPiece& wp : pieces_) {
        if (wp.view.kind == physics::PieceKind::Polygon) {
            wp.view.points = points_.data() + wp.first_point;
        }
    }
    // With no pieces bounds_ keeps its old value, so it has meaning only while pieces_ is not
    // empty.
    if (!pieces_.empty()) {
        bounds_ = pieces_[0].view.bounds;
        for (const WorldPiece& wp : pieces_) {
            bounds_ = bounds_.merge(wp.view.bounds);
        }
    }
    return true;
}

// Points are shifted in place, so the pointers in the views stay valid. built_for_ is left alone;
// place_at updates it.
void CollisionObject2D::translate_pieces(Vec2 delta) {
    for (WorldPiece& wp : pieces_) {
        wp.view.bounds.position += delta;
        wp.view.center += delta;
    }
    for (Vec2& p : points_) {
        p += delta;
    }
    bounds_.position += delta;
}

} // namespace rw
