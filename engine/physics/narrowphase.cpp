/*
 * Tests pairs of convex pieces by projecting them onto candidate separating axes: one axis with a
 * gap proves them apart, otherwise the axis with the least overlap gives the way out. Two boxes
 * take a direct path through their bounds in the overlap test. Sweeps of boxes and polygons solve
 * for the time of contact on each axis, while a pair with a circle is stepped along the motion and
 * refined by bisection, because its axes depend on where the pieces are. Nothing is kept between
 * calls, and polygon points are read through the view, so they must outlive the call.
 */
#include "engine/physics/narrowphase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace rw::physics {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct Interval {
    float lo, hi;
};

// The axis must have unit length, or the circle's radius would be on a different scale from its
// projected centre.
Interval project(const ShapeView& s, Vec2 offset, Vec2 axis) {
    switch (s.kind) {
    case PieceKind::Circle: {
        float c = (s.center + offset).dot(axis);
        return {c - s.radius, c + s.radius};
    }
    case PieceKind::Box: {
        Vec2 c = s.center + offset;
        Vec2 h = s.bounds.size * 0.5f;
        float cc = c.dot(axis);
        // The half extents are projected without visiting corners: half size (4, 2) on axis (0.6,
        // 0.8) gives 2.4 + 1.6 = 4.
        float r = std::fabs(axis.x) * h.x + std::fabs(axis.y) * h.y;
        return {cc - r, cc + r};
    }
    case PieceKind::Polygon:
        break;
    }
    float lo = kInf, hi = -kInf;
    for (int i = 0; i < s.count; ++i) {
        float d = (s.points[i] + offset).dot(axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    return {lo, hi};
}

// Candidate separating axes of a pair (unit length; sign does not matter).
struct Axes {
    // Room for the edges of two full polygons, 64 axes, plus four more.
    std::array<Vec2, kMaxPolygonPoints * 2 + 4> v;
    int n = 0;
    void add(Vec2 a) {
        float l = a.length();
        // Zero-length vectors, such as those from repeated points, have no direction and are
        // dropped before the division.
        if (l > 1e-9f && n < static_cast<int>(v.size())) {
            v[n++] = a / l;
        }
    }
};

void add_shape_axes(const ShapeView& s, Axes& axes) {
    if (s.kind == PieceKind::Box) {
        axes.add({1.0f, 0.0f});
        axes.add({0.0f, 1.0f});
    } else if (s.kind == PieceKind::Polygon) {
        for (int i = 0; i < s.count; ++i) {
            // The modulo joins the last point back to the first, so the closing edge gets its
            // normal too.
            Vec2 e = s.points[(i + 1) % s.count] - s.points[i];
            axes.add({-e.y, e.x});
        }
    }
}

Vec2 closest_corner(const ShapeView& s, Vec2 offset, Vec2 p) {
    Vec2 best;
    float best_d = kInf;
    auto consider = [&](Vec2 q) {
        // Squared distances order the corners the same way and save a square root.
        float d = (q - p).length_squared();
        if (d < best_d) {
            best_d = d;
            best = q;
        }
    };
    if (s.kind == PieceKind::Box) {
        Vec2 a = s.bounds.position + offset, b = s.bounds.end() + offset;
        consider(a);
        consider({b.x, a.y});
        consider(b);
        consider({a.x, b.y});
    } else {
        for (int i = 0; i < s.count; ++i) {
            consider(s.points[i] + offset);
        }
    }
    return best;
}

// `a` is moved by `offset`; a circle on either side adds the axis through its
// centre and the other piece's nearest corner (or centre).
Axes pair_axes(const ShapeView& a, Vec2 offset, const ShapeView& b) {
    Axes axes;
    add_shape_axes(a, axes);
    add_shape_axes(b, axes);
    if (a.kind == PieceKind::Circle && b.kind == PieceKind::Circle) {
        Vec2 d = a.center + offset - b.center;
        // Circles with coinciding centres have no direction between them, so a fixed one stands in
        // and an axis always exists.
        axes.add(d.length_squared() > 1e-12f ? d : Vec2{0.0f, -1.0f});
    } else if (a.kind == PieceKind::Circle) {
        axes.add(a.center + offset - closest_corner(b, {}, a.center + offset));
    } else if (b.kind == PieceKind::Circle) {
        axes.add(closest_corner(a, offset, b.center) - b.center);
    }
    return axes;
}

bool is_box_pair(const ShapeView& a, const ShapeView& b) {
    return a.kind == PieceKind::Box && b.kind == PieceKind::Box;
}

float min_extent(const ShapeView& s) {
    return std::min(s.bounds.size.x, s.bounds.size.y);
}

// Time window during which the projections of `a` (moving) and `b` overlap.
struct Window {
    float enter, exit;
    bool never;
};

Window axis_window(Interval a, Interval b, float v) {
    // With no motion along the axis the projections overlap either for the whole sweep or not at
    // all. Ranges that merely touch count as apart.
    if (std::fabs(v) < 1e-9f) {
        if (a.hi <= b.lo || a.lo >= b.hi) {
            return {0, 0, true};
        }
        return {-kInf, kInf, false};
    }
    // Times are fractions of the motion. For a at 0..2, b at 5..7 and v = 10, the overlap lasts
    // from 0.3 to 0.7. A negative v yields the two times in reverse order, hence the swap.
    float t0 = (b.lo - a.hi) / v;
    float t1 = (b.hi - a.lo) / v;
    if (t0 > t1) {
        std::swap(t0, t1);
    }
    return {t0, t1, false};
}

// The result is negative when there is a gap between the ranges.
float overlap_at(Interval a, Interval b, float v, float t) {
    return std::min(a.hi + v * t, b.hi) - std::max(a.lo + v * t, b.lo);
}

// Separating-axis sweep over a fixed set of axes (boxes and polygons).
std::optional<SweepHit> sweep_axes(const ShapeView& a, Vec2 motion, const ShapeView& b, float grow,
                                   const Axes& axes) {
    float enter = -kInf, exit = kInf;
    int hit_axis = -1;
    std::array<Interval, kMaxPolygonPoints * 2 + 4> ia, ib;
    std::array<float, kMaxPolygonPoints * 2 + 4> va;
    for (int i = 0; i < axes.n; ++i) {
        Vec2 axis = axes.v[i];
        ia[i] = project(a, {}, axis);
        ib[i] = project(b, {}, axis);
        va[i] = motion.dot(axis);
        Window w = axis_window(ia[i], {ib[i].lo - grow, ib[i].hi + grow}, va[i]);
        if (w.never) {
            return std::nullopt;
        }
        // The pieces overlap only while all axes do, so contact begins at the latest entry and
        // ends at the earliest exit. The axis that enters last supplies the normal.
        if (w.enter > enter) {
            enter = w.enter;
            hit_axis = i;
        }
        exit = std::min(exit, w.exit);
        if (enter >= exit || enter > 1.0f) {
            return std::nullopt;
        }
    }
    // A clearly negative entry means the pieces overlapped before the motion began, which is not a
    // first touch. Tiny negatives from rounding are raised to zero below.
    if (hit_axis < 0 || enter < -1e-5f) {
        return std::nullopt;
    }
    enter = std::max(enter, 0.0f);
    // Judged on the ungrown pieces: sliding along a floor within the margin
    // must not catch on the next tile's side.
    for (int i = 0; i < axes.n; ++i) {
        // The overlap must be narrow both at the touch and at the end of the shared window or
        // motion. An overlap of 0.01 that grows to 0.5 on the way does not cancel the hit.
        if (i != hit_axis && overlap_at(ia[i], ib[i], va[i], enter) < kGraze &&
            overlap_at(ia[i], ib[i], va[i], std::min(1.0f, exit)) < kGraze) {
            return std::nullopt;
        }
    }
    Vec2 axis = axes.v[hit_axis];
    // An axis may point either way, so the sign is chosen to oppose the motion.
    return SweepHit{enter, va[hit_axis] > 0 ? -axis : axis};
}

// Sweep by stepping and bisection, for pairs with a round side.
std::optional<SweepHit> sweep_stepped(const ShapeView& a, Vec2 motion, const ShapeView& b,
                                      float grow) {
    // Steps are half the thinnest extent, but at least 0.25. With extents of 16 and 10 the step is
    // 5, and a motion of 23 takes 5 steps.
    float step = std::max(0.25f, 0.5f * std::min(min_extent(a), min_extent(b)));
    // Far beyond any speed a body reaches; keeps a runaway motion from stalling.
    constexpr float kMaxSteps = 4096.0f;
    int n = static_cast<int>(std::clamp(std::ceil(motion.length() / step), 1.0f, kMaxSteps));
    Penetration p;
    float prev = 0.0f;
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        if (!penetration(a, motion * t, b, grow, &p) || p.depth < kGraze || p.graze) {
            prev = t;
            continue;
        }
        float lo = prev, hi = t;
        // Sixteen halvings narrow the bracket to 1/65536 of a step. hi is always a position that
        // overlaps, so the normal can be taken there, while the reported time is lo, the near end.
        for (int k = 0; k < 16; ++k) {
            float mid = 0.5f * (lo + hi);
            if (penetration(a, motion * mid, b, grow, &p)) {
                hi = mid;
            } else {
                lo = mid;
            }
        }
        penetration(a, motion * hi, b, grow, &p);
        // A way out that does not oppose the motion means the piece is sliding past or leaving, so
        // it is no hit.
        if (p.normal.dot(motion) >= 0.0f) {
            return std::nullopt;
        }
        return SweepHit{lo, p.normal};
    }
    return std::nullopt;
}

} // namespace

bool penetration(const ShapeView& a, Vec2 offset, const ShapeView& b, float grow,
                 Penetration* out) {
    if (is_box_pair(a, b)) {
        Vec2 amin = a.bounds.position + offset, amax = a.bounds.end() + offset;
        Vec2 bmin = b.bounds.position, bmax = b.bounds.end();
        // Each value is how far a must move that way to clear the grown b. With a at 0..10, b at
        // 8..20 and grow 0.5, left is 2.5 and right is 20.5, so the way out along x is 2.5 to the
        // left.
        float left = amax.x - bmin.x + grow, right = bmax.x - amin.x + grow;
        float up = amax.y - bmin.y + grow, down = bmax.y - amin.y + grow;
        if (left <= 0 || right <= 0 || up <= 0 || down <= 0) {
            return false;
        }
        if (out) {
            float dx = std::min(left, right), dy = std::min(up, down);
            // The overlap of the ungrown boxes along each axis.
            float ox = std::min(amax.x, bmax.x) - std::max(amin.x, bmin.x);
            float oy = std::min(amax.y, bmax.y) - std::max(amin.y, bmin.y);
            // Equal depths resolve vertically.
            if (dx < dy) {
                *out = {Vec2{left < right ? -1.0f : 1.0f, 0.0f}, dx, oy < kGraze};
            } else {
                *out = {Vec2{0.0f, up < down ? -1.0f : 1.0f}, dy, ox < kGraze};
            }
        }
        return true;
    }
    Axes axes = pair_axes(a, offset, b);
    float best = kInf;
    int best_axis = 0;
    Vec2 best_normal{0.0f, -1.0f};
    std::array<float, kMaxPolygonPoints * 2 + 4> ungrown;
    for (int i = 0; i < axes.n; ++i) {
        Vec2 axis = axes.v[i];
        Interval ia = project(a, offset, axis);
        Interval ib = project(b, {}, axis);
        float neg = ia.hi - (ib.lo - grow); // push a towards -axis
        float pos = (ib.hi + grow) - ia.lo; // push a towards +axis
        // One axis with a gap settles it, and the output is left untouched.
        if (neg <= 0 || pos <= 0) {
            return false;
        }
        ungrown[i] = std::min(ia.hi, ib.hi) - std::max(ia.lo, ib.lo);
        float d = std::min(neg, pos);
        if (d < best) {
            best = d;
            best_axis = i;
            best_normal = neg < pos ? -axis : axis;
        }
    }
    if (out) {
        bool graze = false;
        for (int i = 0; i < axes.n; ++i) {
            // Axes almost parallel to the normal, such as that of the opposite edge, measure the
            // same direction as the depth and say nothing about the width of the contact, so they
            // are skipped.
            graze |= i != best_axis && ungrown[i] < kGraze &&
                     std::fabs(axes.v[i].dot(best_normal)) < 0.999f;
        }
        *out = {best_normal, best, graze};
    }
    return true;
}

std::optional<SweepHit> sweep(const ShapeView& a, Vec2 motion, const ShapeView& b, float grow) {
    if (motion.length_squared() < 1e-14f) {
        return std::nullopt;
    }
    if (a.kind == PieceKind::Circle || b.kind == PieceKind::Circle) {
        return sweep_stepped(a, motion, b, grow);
    }
    Axes axes;
    add_shape_axes(a, axes);
    // Two boxes share the same two axes, so one set covers both.
    if (!is_box_pair(a, b)) {
        add_shape_axes(b, axes);
    }
    return sweep_axes(a, motion, b, grow, axes);
}

// Boxes and polygons use the half size of their bounds. A box centred at (10, 10) with half size
// (4, 2) and normal (0, -1) gives (10, 12), the middle of the face opposite the normal.
Vec2 contact_point(const ShapeView& a, Vec2 offset, Vec2 normal) {
    if (a.kind == PieceKind::Circle) {
        return a.center + offset - normal * a.radius;
    }
    Vec2 c = a.center + offset;
    Vec2 h = a.bounds.size * 0.5f;
    return c - Vec2{normal.x * h.x, normal.y * h.y};
}

} // namespace rw::physics
