/*
 * Builds collision shapes and cuts outlines into convex pieces. Outlines first pass through
 * cleaned(), so the later tests see neither repeated nor straight-line points. decompose_polygon()
 * then checks area and crossings, turns the outline to positive winding, cuts triangles with
 * clip_ears() and glues them back together with merge_convex(). Between those two steps a piece is
 * a list of indices into the cleaned outline, so shared corners compare exactly as integers rather
 * than as floats.
 */
#include "engine/physics/shape_2d.h"

#include <algorithm>
#include <cmath>

namespace rw {

namespace {

constexpr float kPointEps = 1e-4f;

// Turn at b on the way a -> b -> c: positive, negative or near zero for a straight run. For (0,0),
// (1,0), (1,1) it is 1*1 - 0*0 = 1.
float cross3(Vec2 a, Vec2 b, Vec2 c) {
    return (b - a).cross(c - b);
}

// Drops repeated points and points on a straight line between neighbours.
std::vector<Vec2> cleaned(const std::vector<Vec2>& in) {
    std::vector<Vec2> pts;
    for (Vec2 p : in) {
        if (pts.empty() || !pts.back().is_equal_approx(p, kPointEps)) {
            pts.push_back(p);
        }
    }
    // The outline is closed, so a last point equal to the first is a repeat as well.
    while (pts.size() > 1 && pts.front().is_equal_approx(pts.back(), kPointEps)) {
        pts.pop_back();
    }
    bool changed = true;
    // Removing a point gives its neighbours a new corner, so the scan restarts after each removal.
    // It stops below three points; callers must check the size they get back.
    while (changed && pts.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < pts.size(); ++i) {
            Vec2 a = pts[(i + pts.size() - 1) % pts.size()];
            Vec2 b = pts[i];
            Vec2 c = pts[(i + 1) % pts.size()];
            // The tolerance grows with the two edge lengths, so long edges are not held to a
            // stricter test than short ones. With (0,0), (5,0), (10,0) the cross product is 0 and
            // the middle point goes.
            if (std::fabs(cross3(a, b, c)) <= kPointEps * ((b - a).length() + (c - b).length())) {
                pts.erase(pts.begin() + static_cast<long>(i));
                changed = true;
                break;
            }
        }
    }
    return pts;
}

// Each segment's ends must lie strictly on opposite sides of the other's line. Touching or
// collinear segments give a zero and do not count as crossing.
bool segments_cross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    float d1 = (d - c).cross(a - c);
    float d2 = (d - c).cross(b - c);
    float d3 = (b - a).cross(c - a);
    float d4 = (b - a).cross(d - a);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool is_simple(const std::vector<Vec2>& pts) {
    size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 2; j < n; ++j) {
            // The first and last edges share point 0, so they are neighbours; starting j at i + 2
            // skips the other neighbouring pairs.
            if (i == 0 && j == n - 1) {
                continue;
            }
            if (segments_cross(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n])) {
                return false;
            }
        }
    }
    return true;
}

// A point is inside when it is not on different sides of different edges, which works for either
// winding. A point on an edge gives zero and counts as inside.
bool point_in_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = (b - a).cross(p - a);
    float d2 = (c - b).cross(p - b);
    float d3 = (a - c).cross(p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Pieces are index lists into the outline, all wound positively.
using Piece = std::vector<size_t>;

bool piece_convex(const Piece& piece, const std::vector<Vec2>& pts) {
    size_t n = piece.size();
    for (size_t i = 0; i < n; ++i) {
        // Straight corners pass, since only a clearly negative turn fails. This relies on the
        // positive winding of the pieces.
        if (cross3(pts[piece[i]], pts[piece[(i + 1) % n]], pts[piece[(i + 2) % n]]) < -kPointEps) {
            return false;
        }
    }
    return true;
}

// Joins two pieces along a shared edge (a -> b in `p`, b -> a in `q`).
std::optional<Piece> join(const Piece& p, const Piece& q) {
    for (size_t i = 0; i < p.size(); ++i) {
        size_t a = p[i], b = p[(i + 1) % p.size()];
        for (size_t j = 0; j < q.size(); ++j) {
            if (q[j] == b && q[(j + 1) % q.size()] == a) {
                Piece out;
                for (size_t k = 0; k <= i; ++k) {
                    out.push_back(p[k]);
                }
                // Walk q from the vertex after a round to the vertex before b.
                for (size_t k = 2; k < q.size(); ++k) {
                    out.push_back(q[(j + k) % q.size()]);
                }
                for (size_t k = i + 1; k < p.size(); ++k) {
                    out.push_back(p[k]);
                }
                return out;
            }
        }
    }
    return std::nullopt;
}

} // namespace

Shape2D Shape2D::rectangle(Vec2 size) {
    Shape2D s;
    s.type = ShapeType::Rectangle;
    s.size = {std::fabs(size.x), std::fabs(size.y)};
    return s;
}

Shape2D Shape2D::circle(float radius) {
    Shape2D s;
    s.type = ShapeType::Circle;
    s.radius = std::fabs(radius);
    return s;
}

// Works on the cleaned points, so repeats do not count towards the three needed. The winding is
// kept as given, and `why` is written only on failure.
std::optional<Shape2D> Shape2D::convex(std::vector<Vec2> points, std::string* why) {
    std::vector<Vec2> pts = cleaned(points);
    if (pts.size() < 3 || std::fabs(polygon_signed_area2(pts)) <= kPointEps) {
        if (why) {
            *why = "a convex polygon needs at least three points around an area";
        }
        return std::nullopt;
    }
    if (!is_convex_polygon(pts)) {
        if (why) {
            *why = "the points do not form a convex polygon";
        }
        return std::nullopt;
    }
    Shape2D s;
    s.type = ShapeType::ConvexPolygon;
    s.points = std::move(pts);
    return s;
}

Rect2 Shape2D::local_bounds() const {
    switch (type) {
    case ShapeType::Rectangle:
        return {size * -0.5f, size};
    case ShapeType::Circle:
        return {Vec2{-radius, -radius}, Vec2{radius * 2, radius * 2}};
    case ShapeType::ConvexPolygon:
        break;
    }
    if (points.empty()) {
        return {};
    }
    // Starts from a zero-size rectangle at the first point, so the origin is not pulled into the
    // bounds.
    Rect2 r{points[0], Vec2{}};
    for (Vec2 p : points) {
        r = r.merge(Rect2{p, Vec2{}});
    }
    return r;
}

// Shoelace sum over the closed outline. The unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1
// + 0 = 2, twice its area; an empty list gives 0.
float polygon_signed_area2(const std::vector<Vec2>& points) {
    float a = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        a += points[i].cross(points[(i + 1) % points.size()]);
    }
    return a;
}

bool is_convex_polygon(const std::vector<Vec2>& points) {
    size_t n = points.size();
    if (n < 3) {
        return false;
    }
    float sign = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        float c = cross3(points[i], points[(i + 1) % n], points[(i + 2) % n]);
        // Near-straight corners carry no direction. If they are all like this, sign stays 0 and
        // the result is false.
        if (std::fabs(c) <= kPointEps) {
            continue;
        }
        if (sign == 0.0f) {
            sign = c;
        } else if ((c > 0) != (sign > 0)) {
            return false;
        }
    }
    // A star winds round twice while every turn has the same sign.
    return sign != 0.0f && is_simple(points);
}

namespace {

// A simple polygon wound counter-clockwise cut into triangles, one ear at
// a time, the last piece what is left; none when no ear can be cut.
std::vector<Piece> clip_ears(const std::vector<Vec2>& pts) {
    std::vector<Piece> pieces;
    std::vector<size_t> ring(pts.size());
    for (size_t i = 0; i < ring.size(); ++i) {
        ring[i] = i;
    }
    while (ring.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < ring.size(); ++i) {
            size_t ia = ring[(i + ring.size() - 1) % ring.size()];
            size_t ib = ring[i];
            size_t ic = ring[(i + 1) % ring.size()];
            // Only a corner with a clear positive turn can be an ear; reflex and straight ones are
            // passed over.
            if (cross3(pts[ia], pts[ib], pts[ic]) <= kPointEps) {
                continue;
            }
            bool ear = true;
            // Another ring point inside or on the triangle means the cut could leave the outline.
            for (size_t k : ring) {
                if (k != ia && k != ib && k != ic &&
                    point_in_triangle(pts[k], pts[ia], pts[ib], pts[ic])) {
                    ear = false;
                    break;
                }
            }
            if (ear) {
                pieces.push_back({ia, ib, ic});
                ring.erase(ring.begin() + static_cast<long>(i));
                clipped = true;
                break;
            }
        }
        if (!clipped) {
            return {};
        }
    }
    pieces.push_back(ring);
    return pieces;
}

// Neighbouring pieces joined while the join stays convex.
void merge_convex(std::vector<Piece>& pieces, const std::vector<Vec2>& pts) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < pieces.size() && !merged; ++i) {
            for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                auto joined = join(pieces[i], pieces[j]);
                if (joined && piece_convex(*joined, pts)) {
                    // j is greater than i, so erasing j leaves the merged piece at its index.
                    pieces[i] = std::move(*joined);
                    pieces.erase(pieces.begin() + static_cast<long>(j));
                    merged = true;
                }
            }
        }
    }
}

} // namespace

std::vector<std::vector<Vec2>> decompose_polygon(const std::vector<Vec2>& points,
                                                 std::string* why) {
    std::vector<Vec2> pts = cleaned(points);
    auto fail = [&](const char* reason) {
        if (why) {
            *why = reason;
        }
        return std::vector<std::vector<Vec2>>{};
    };
    if (pts.size() < 3 || std::fabs(polygon_signed_area2(pts)) <= kPointEps) {
        return fail("a polygon needs at least three points around an area");
    }
    if (!is_simple(pts)) {
        return fail("the polygon's outline crosses itself");
    }
    // clip_ears() and piece_convex() both read a positive turn as convex, so a negatively wound
    // outline is reversed first.
    if (polygon_signed_area2(pts) < 0) {
        std::reverse(pts.begin(), pts.end());
    }
    if (is_convex_polygon(pts)) {
        return {pts};
    }

    std::vector<Piece> pieces = clip_ears(pts);
    if (pieces.empty()) {
        return fail("the polygon could not be split into convex pieces");
    }
    merge_convex(pieces, pts);

    std::vector<std::vector<Vec2>> out;
    for (const Piece& piece : pieces) {
        std::vector<Vec2> poly;
        for (size_t k : piece) {
            poly.push_back(pts[k]);
        }
        // A joined piece may hold straight corners, which piece_convex() lets through; they are
        // dropped here.
        out.push_back(cleaned(poly));
    }
    return out;
}

} // namespace rw
