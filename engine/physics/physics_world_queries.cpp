// PhysicsWorld's motion queries: a body's first hit along its motion,
// whether it is inside something solid, and the tiles a region covers.

#include "engine/physics/physics_world.h"

#include "engine/core/index_cast.h"
#include "engine/physics/character_body_2d.h"
#include "engine/physics/physics_world_hash.h"
#include "engine/resources/tile_collider.h"

#include <array>

namespace rw {

using physics::is_finite;

namespace {

// A body whose bottom is this close below a one-way platform's top still
// lands on it (rounding of positions).
constexpr float kOneWayTolerance = 0.01f;
// Overlap deeper than this is inside; anything shallower is touching.
constexpr float kInsideDepth = 0.01f;

// Hits at the same moment (within `tie_t`, a fraction of the motion) go to
// the most head-on one, then to the first object made.
bool better(float t, float along, uint64_t order, float tie_t, float best_t, float best_along,
            uint64_t best_order) {
    // Suppose tie_t is 0.0001 and the best hit is at 0.5 with along -0.7. A hit at 0.50005 with
    // along -1 replaces it although it comes slightly later, because the times count as equal and
    // it is more head-on.
    constexpr float kTie = 1e-6f;
    if (t < best_t - tie_t) {
        return true;
    }
    if (t > best_t + tie_t) {
        return false;
    }
    if (along < best_along - kTie) {
        return true;
    }
    if (along > best_along + kTie) {
        return false;
    }
    return order < best_order;
}

// When piece a, shifted by start, first meets b along motion: the share of
// the motion travelled and the normal. None when it never does, or when it
// touches b already but lies beside it or moves along or away from it.
struct Contact {
    float t;
    Vec2 normal;
};

std::optional<Contact> first_contact(const physics::ShapeView& a, const physics::ShapeView& b,
                                     Vec2 start, Vec2 motion, float motion_len, float margin,
                                     bool one_way) {
    // With y pointing down and a platform top at 100, a body whose bottom is at 100.005 can still
    // land, while one at 100.02 passes through.
    if (one_way) {
        // Solid only from above, for a body moving down that was not below its top.
        if (motion.y <= 0.0f ||
            a.bounds.end().y + start.y > b.bounds.position.y + kOneWayTolerance) {
            return std::nullopt;
        }
    }
    physics::Penetration p;
    if (physics::penetration(a, start, b, margin, &p)) {
        // A one-way tile pushes only upward, whatever direction the overlap test found to be
        // shortest.
        Vec2 n = one_way ? Vec2{0.0f, -1.0f} : p.normal;
        // Lets a body slide along what it touches. On a floor with normal (0, -1), motion (5, 0)
        // gives a dot product of 0 and no hit, while (5, 3) gives -3 and a hit at time 0. The
        // tolerance grows with the motion, so rounding does not block long slides.
        if (p.graze || n.dot(motion) >= -1e-6f * motion_len) {
            return std::nullopt;
        }
        return Contact{0.0f, n};
    }
    // The sweep takes no start offset, so a shifted copy of the view is swept instead.
    physics::ShapeView moved = a;
    moved.bounds.position += start;
    moved.center += start;
    std::array<Vec2, physics::kMaxPolygonPoints> pts;
    // A polygon view only points at its points, so they are shifted into a local array. Writing
    // through the pointer would move the body's own shape.
    if (moved.kind == physics::PieceKind::Polygon) {
        for (int i = 0; i < a.count; ++i) {
            pts[i] = a.points[i] + start;
        }
        moved.points = pts.data();
    }
    auto hit = physics::sweep(moved, motion, b, margin);
    // A one-way hit counts only if its normal points mostly up. Running into the tile's left side
    // gives (-1, 0), and 0 is above -0.5, so the body passes.
    if (!hit || (one_way && hit->normal.y > -0.5f)) {
        return std::nullopt;
    }
    return Contact{hit->t, hit->normal};
}

} // namespace

template <class F> void PhysicsWorld::for_each_solid_tile(Rect2 region, uint32_t mask, F&& fn) {
    // A region that is not finite has no usable cell range, so it matches no tiles.
    if ((mask & tile_layer_bits_) == 0 || !is_finite(region)) {
        return;
    }
    for (const TileLayerEntry& e : tile_layers_) {
        TileCollider* layer = e.layer;
        const TileGrid* grid = layer->collision_grid();
        if (!grid || e.cell.x <= 0 || e.cell.y <= 0) {
            continue;
        }
        Vec2 lo = region.position - e.origin, hi = region.end() - e.origin;
        // With the origin at 32 and cells 16 wide, a region from x 40 to 70 covers columns 0 to 2.
        // Clamping to the grid leaves an empty range when the region lies wholly outside, so the
        // loops do not run.
        int x0 = std::max(0, floor_to_index(double(lo.x) / e.cell.x));
        int y0 = std::max(0, floor_to_index(double(lo.y) / e.cell.y));
        int x1 = std::min(grid->width - 1, floor_to_index(double(hi.x) / e.cell.x));
        int y1 = std::min(grid->height - 1, floor_to_index(double(hi.y) / e.cell.y));
        for (int y = y0; y <= y1; ++y) {
            // Cells are stored row by row: in a grid 10 wide, column 3 of row 2 is entry 23.
            const uint32_t* row = grid->cells.data() + static_cast<size_t>(y) * grid->width;
            for (int x = x0; x <= x1; ++x) {
                uint32_t id = row[x];
                if (id == 0) {
                    continue;
                }
                TileCollision kind = grid->tileset.collision_of(id);
                if (kind == TileCollision::None) {
                    continue;
                }
                Rect2 cell(e.origin + Vec2{x * e.cell.x, y * e.cell.y}, e.cell);
                fn(layer, x, y, kind, cell);
            }
        }
    }
}

// Uses the pieces and places as last read and does not sync by itself, so callers have to call
// ensure_synced first.
std::optional<PhysicsWorld::Hit> PhysicsWorld::cast(const CharacterBody2D& body, Vec2 start,
                                                    Vec2 motion, float margin) {
    if (body.pieces_.empty()) {
        return std::nullopt;
    }
    Rect2 from(body.bounds_.position + start, body.bounds_.size);
    // Covers the body's box at both ends of the motion and all between. The growth by the margin
    // and a little more keeps things that are only nearly touching from being missed.
    Rect2 region = from.merge(Rect2(from.position + motion, from.size)).grow(margin + 0.05f);
    float motion_len = motion.length();
    // A ten-thousandth of a pixel of travel.
    float tie_t = 1e-4f / std::max(motion_len, 1.0f);
    // Starts with a time of 2, beyond the end of any motion, so the first real hit wins and an
    // untouched value means none.
    Hit best;

    auto consider = [&](const physics::ShapeView& a, const physics::ShapeView& b, Node* collider,
                        uint64_t order, bool one_way, int tx, int ty) {
        std::optional<Contact> hit =
            first_contact(a, b, start, motion, motion_len, margin, one_way);
        if (!hit) {
            return;
        }
        const float t = hit->t;
        const Vec2 n = hit->normal;
        // Divided by the length, so it compares directions and not speeds: -1 is head-on and 0 is
        // sideways.
        float along = motion_len > 0 ? n.dot(motion) / motion_len : 0.0f;
        if (!better(t, along, order, tie_t, best.t, best.along, best.order)) {
            return;
        }
        best.t = t;
        best.normal = n;
        best.along = along;
        best.order = order;
        best.collider = collider;
        // Bodies pass -1 as their tile coordinates, which is what tells the two kinds of hit
        // apart.
        best.is_tile = tx >= 0;
        best.tile_x = tx;
        best.tile_y = ty;
        best.position = physics::contact_point(a, start + motion * t, n);
    };

    hash_query(region, [&](CollisionObject2D& other) {
        if (&other == &body || (body.mask_ & other.layer_) == 0) {
            return;
        }
        for (const auto& pb : other.pieces_) {
            if (!pb.view.bounds.intersects(region)) {
                continue;
            }
            for (const auto& pa : body.pieces_) {
                consider(pa.view, pb.view, &other, other.object_id(), false, -1, -1);
            }
        }
    });
    for_each_solid_tile(
        region, body.mask_, [&](TileCollider* layer, int x, int y, TileCollision kind, Rect2 cell) {
            physics::ShapeView tile = physics::ShapeView::box(cell);
            for (const auto& pa : body.pieces_) {
                // Tiles of one layer share the same order number, so in a full tie the one visited
                // first stays, going by rows from the top and then from the left.
                consider(pa.view, tile, &layer->collider_node(), layer->collider_node().object_id(),
                         kind == TileCollision::OneWay, x, y);
            }
        });
    if (best.t > 1.0f) {
        return std::nullopt;
    }
    return best;
}

bool PhysicsWorld::inside_solid(const CollisionObject2D& body, Vec2 offset) {
    if (body.pieces_.empty()) {
        return false;
    }
    Rect2 region(body.bounds_.position + offset, body.bounds_.size);
    // The walks cannot be stopped from a callback, so once this is set the remaining visits return
    // early.
    bool inside = false;
    auto test = [&](const physics::ShapeView& b) {
        for (const auto& pa : body.pieces_) {
            physics::Penetration p;
            if (physics::penetration(pa.view, offset, b, 0.0f, &p) && p.depth > kInsideDepth) {
                inside = true;
                return;
            }
        }
    };
    hash_query(region, [&](CollisionObject2D& other) {
        if (inside || &other == &body || (body.mask_ & other.layer_) == 0) {
            return;
        }
        for (const auto& pb : other.pieces_) {
            test(pb.view);
        }
    });
    if (!inside) {
        for_each_solid_tile(region, body.mask_,
                            [&](TileCollider*, int, int, TileCollision kind, Rect2 cell) {
                                // One-way tiles are left out: a body may pass through them, so
                                // being within one does not count as inside.
                                if (!inside && kind == TileCollision::Full) {
                                    test(physics::ShapeView::box(cell));
                                }
                            });
    }
    return inside;
}

// The new place is counted from the origin the pieces were built for, and the pieces shift by the
// same delta, so node and pieces stay together without a rebuild. The hash comes last because it
// reads the shifted bounds.
void PhysicsWorld::move_body(CharacterBody2D& body, Vec2 delta) {
    if (delta.x == 0.0f && delta.y == 0.0f) {
        return;
    }
    body.place_at(body.built_for_.origin + delta);
    body.translate_pieces(delta);
    hash_update(body);
}

// The collider is kept as a ref, so a collision that outlives the node reads as null instead of
// dangling. The caller works out travel and remainder, which a hit does not hold.
KinematicCollision2D PhysicsWorld::to_collision(const Hit& hit, Vec2 travel, Vec2 remainder) {
    KinematicCollision2D c;
    c.collider = NodeRef<Node>(hit.collider);
    c.normal = hit.normal;
    c.position = hit.position;
    c.travel = travel;
    c.remainder = remainder;
    c.is_tile = hit.is_tile;
    c.tile_x = hit.tile_x;
    c.tile_y = hit.tile_y;
    return c;
}

// The region has no width, so it normally covers one column. With 16 pixel tiles from 0 and a
// point at y 50, the tile spanning 48 to 64 is passed over because its top is above the point. The
// next one gives 64, if it is solid and the reach is at least 14.
std::optional<float> PhysicsWorld::tile_floor_below(Vec2 point, float reach) {
    ensure_synced();
    std::optional<float> top;
    for_each_solid_tile(Rect2(point, {0.0f, reach}), ~0u,
                        [&](TileCollider*, int, int, TileCollision, Rect2 cell) {
                            if (cell.position.y >= point.y && (!top || cell.position.y < *top)) {
                                top = cell.position.y;
                            }
                        });
    return top;
}

} // namespace rw
