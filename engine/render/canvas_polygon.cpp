// Ear clipping for the canvas's filled polygons.
#include "engine/render/canvas.h"

#include <cmath>

namespace rw {

// Returns indices into pts, three per triangle, in the outline's own winding. Fewer than three
// points or an outline without area gives an empty list.
std::vector<int> triangulate_polygon(std::span<const Vec2> pts) {
    std::vector<int> out;
    int n = int(pts.size());
    if (n < 3) {
        return out;
    }
    // Sum of cross products, twice the signed area: the square (0,0), (1,0), (1,1), (0,1) gives 2,
    // and the same points in reverse give -2.
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 &a = pts[size_t(i)], &b = pts[size_t((i + 1) % n)];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    if (std::fabs(area) < 1e-9) {
        return out;
    }
    // Multiplied into every cross product, so a convex corner is positive for either winding.
    float sign = area > 0 ? 1.0f : -1.0f;
    std::vector<int> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        v[size_t(i)] = i;
    }
    auto cross = [&](int a, int b, int c) {
        Vec2 pa = pts[size_t(a)], pb = pts[size_t(b)], pc = pts[size_t(c)];
        return (pb - pa).cross(pc - pa) * sign;
    };
    auto inside = [&](int a, int b, int c, int p) {
        // Points on an edge count as inside, so touching outlines never pass.
        return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
    };
    int guard = 0;
    while (v.size() > 3 && guard++ < n * n) {
        int m = int(v.size());
        bool clipped = false;
        for (int i = 0; i < m; ++i) {
            int a = v[size_t((i + m - 1) % m)], b = v[size_t(i)], c = v[size_t((i + 1) % m)];
            float cr = cross(a, b, c);
            if (cr <= 0) {
                // Reflex or collinear: a collinear point is dropped without a triangle.
                if (cr == 0 && pts[size_t(a)] != pts[size_t(c)]) {
                    // Stopping after each removal matters: the indices and the size m are stale
                    // once v has shrunk.
                    v.erase(v.begin() + i);
                    clipped = true;
                    break;
                }
                continue;
            }
            bool ear = true;
            for (int j = 0; j < m && ear; ++j) {
                // Points that coincide with a corner are skipped by position as well as by index;
                // they would count as inside and block the ear.
                int p = v[size_t(j)];
                if (p == a || p == b || p == c || pts[size_t(p)] == pts[size_t(a)] ||
                    pts[size_t(p)] == pts[size_t(b)] || pts[size_t(p)] == pts[size_t(c)]) {
                    continue;
                }
                ear = !inside(a, b, c, p);
            }
            if (ear) {
                out.insert(out.end(), {a, b, c});
                v.erase(v.begin() + i);
                clipped = true;
                break;
            }
        }
        if (!clipped) {
            break; // self-intersecting outline: keep what was cut
        }
    }
    // A last triangle without area, or turned the wrong way, is left out.
    if (v.size() == 3 && cross(v[0], v[1], v[2]) > 0) {
        out.insert(out.end(), {v[0], v[1], v[2]});
    }
    return out;
}

} // namespace rw
