#pragma once
// Collision shape descriptions in a shape node's local space (pixels, y down),
// and the polygon helpers that turn an outline into convex pieces.

#include "engine/core/math.h"

#include <optional>
#include <string>
#include <vector>

namespace rw {

enum class ShapeType { Rectangle, Circle, ConvexPolygon };

// A rectangle and a circle are centred on the node's origin; a convex
// polygon lists its points around the outline in either direction.
struct Shape2D {
    ShapeType type = ShapeType::Rectangle;
    Vec2 size{16.0f, 16.0f};
    float radius = 8.0f;
    std::vector<Vec2> points;

    static Shape2D rectangle(Vec2 size);
    static Shape2D circle(float radius);
    // nullopt (with the reason in `why`) when the points are not a convex
    // polygon with an area.
    static std::optional<Shape2D> convex(std::vector<Vec2> points, std::string* why = nullptr);

    Rect2 local_bounds() const;
};

// Twice the signed area (positive for clockwise outlines on a y-down screen).
float polygon_signed_area2(const std::vector<Vec2>& points);
bool is_convex_polygon(const std::vector<Vec2>& points);
// Splits a simple polygon into convex pieces (ear clipping, then merging
// neighbouring pieces while they stay convex). Empty, with the reason in
// `why`, when the outline has fewer than three points, no area, or crosses
// itself.
std::vector<std::vector<Vec2>> decompose_polygon(const std::vector<Vec2>& points,
                                                 std::string* why = nullptr);

} // namespace rw
