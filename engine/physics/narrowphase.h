#pragma once
// Exact tests between two convex pieces in world space: how deep one overlaps
// the other, and when a moving piece first touches a still one. The second
// piece may be grown by a margin: bodies keep that much air between them and
// what they touch, and a gap within it counts as contact.

#include "engine/core/math.h"

#include <cstdint>
#include <optional>

namespace rw::physics {

// Convex pieces have at most this many points (polygons are split below it).
constexpr int kMaxPolygonPoints = 32;
// Contact along a face narrower than this (and not widening) is a graze: a
// body sliding along a row of tiles must not catch on the seams between them.
constexpr float kGraze = 0.02f;

enum class PieceKind : uint8_t { Box, Circle, Polygon };

struct ShapeView {
    PieceKind kind = PieceKind::Box;
    Rect2 bounds;                 // world bounds; for a box, the box itself
    Vec2 center;                  // circle centre, box centre, polygon centroid
    float radius = 0.0f;          // circle
    const Vec2* points = nullptr; // polygon, in outline order
    int count = 0;

    static ShapeView box(Rect2 r) {
        ShapeView v;
        v.kind = PieceKind::Box;
        v.bounds = r;
        v.center = r.center();
        return v;
    }
};

struct Penetration {
    Vec2 normal; // unit, the way out for the first piece
    float depth = 0.0f;
    // Across the normal the ungrown pieces overlap by less than kGraze: they
    // meet at a corner or side by side, not face to face.
    bool graze = false;
};

// Whether `a`, moved by `offset`, overlaps `b` grown by `grow`; on overlap
// `out` gets the shallowest way out.
bool penetration(const ShapeView& a, Vec2 offset, const ShapeView& b, float grow, Penetration* out);

struct SweepHit {
    float t = 0.0f; // fraction of the motion travelled before touching
    Vec2 normal;    // unit, against the motion
};

// First touch of `a` moving by `motion` with `b` grown by `grow`, for an `a`
// that starts clear of it. Grazes are no hit.
std::optional<SweepHit> sweep(const ShapeView& a, Vec2 motion, const ShapeView& b, float grow);

// Centre of the face of `a` (moved by offset) that faces along -normal.
Vec2 contact_point(const ShapeView& a, Vec2 offset, Vec2 normal);

} // namespace rw::physics
