// SoftwareRenderer's geometry: triangles filled row by row, flat, smooth or
// textured, with the top-left rule so triangles that share an edge never
// both draw it.

#include "engine/render/software_blend.h"
#include "engine/render/software_renderer.h"

namespace rw {

using namespace software_blend;

namespace {

// What a smooth or textured triangle puts on each pixel of a row: its colour
// (0..255, plus a half so truncating rounds) and its texel coordinates at the
// row's first pixel, and how much each grows per pixel to the right.
struct Shade {
    float c[4] = {}, dc[4] = {}; // r, g, b, a
    float u = 0, v = 0, du = 0, dv = 0;
};

struct Texels {
    const uint32_t* px = nullptr;
    int w = 0, h = 0;
};

// One row of a triangle, its blend mode and its kind of shading fixed at
// compile time: colours stepped along the row (Smooth) or the flat one, the
// texture sampled or not.
template <BlendMode M, bool Tex, bool Smooth>
void shade_row(uint32_t* d, int n, const Shade& s, const Mod& flat, const Texels& t) {
    // Kept in 0..top before truncating, NaN read as 0, so broken values
    // stay in range.
    auto within = [](float v, float top) { return v > 0.0f ? (v < top ? v : top) : 0.0f; };
    auto channel = [&](int ch, float k) {
        return uint32_t(within(s.c[ch] + s.dc[ch] * k, 255.0f));
    };
    const float last_x = float(t.w - 1), last_y = float(t.h - 1);
    for (int i = 0; i < n; ++i) {
        const float k = float(i);
        uint32_t r = flat.r, g = flat.g, b = flat.b, a = flat.a;
        if constexpr (Smooth) {
            r = channel(0, k);
            g = channel(1, k);
            b = channel(2, k);
            a = channel(3, k);
        }
        if constexpr (Tex) {
            int tx = int(within(s.u + s.du * k, last_x));
            int ty = int(within(s.v + s.dv * k, last_y));
            uint32_t texel = t.px[size_t(ty) * size_t(t.w) + size_t(tx)];
            a = mul255(texel >> 24, a);
            r = mul255((texel >> 16) & 0xFF, r);
            g = mul255((texel >> 8) & 0xFF, g);
            b = mul255(texel & 0xFF, b);
        }
        put<M>(d[i], a, r, g, b);
    }
}

using ShadeFn = void (*)(uint32_t*, int, const Shade&, const Mod&, const Texels&);

template <BlendMode M> ShadeFn shade_fn(bool tex, bool smooth) {
    if (tex) {
        return smooth ? shade_row<M, true, true> : shade_row<M, true, false>;
    }
    return shade_row<M, false, true>; // flat untextured rows are fills
}

ShadeFn shade_fn(BlendMode mode, bool tex, bool smooth) {
    return with_mode(
        mode, [&](auto mode_tag) { return shade_fn<decltype(mode_tag)::value>(tex, smooth); });
}

// The edge function: twice the signed area of p, q and (x, y).
inline float edge_fn(Vec2 p, Vec2 q, float x, float y) {
    return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
}

// Edge k is opposite vertex k. A pixel centre exactly on an edge belongs
// to the triangle only on a top or left edge, so triangles that share an
// edge never both draw it. `step` is how much the edge function grows
// per pixel to the right: edges it grows along bound a row on the left.
// Where a slanted edge crosses the row through cy, in columns (a pixel
// whose left side is at g has its centre on the edge): g = g0 + dg * (cy
// - from.y). Farther than `margin` from a whole column (beyond what
// rounding can move it) the first column past the crossing is certain;
// nearer, the exact test decides.
//
// A row meets the triangle between the two edges that span its height,
// so an edge is tested only on rows within its own height (widened by
// what rounding could move it, where the exact test still decides).
struct Edge {
    Vec2 from, to;
    bool top_left;
    float step;
    float g0, dg, margin;
    float top, bottom;
};

// reach: how far from column 0 the columns tested lie; pad: how far rounding
// may move a crossing in rows.
Edge make_edge(Vec2 from, Vec2 to, float reach, float pad) {
    float dy = to.y - from.y, dx = to.x - from.x;
    bool top_left = dy < 0 || (dy == 0 && dx > 0);
    float margin = (reach + std::fabs(from.x)) * (1.0f / 65536.0f);
    return Edge{from,
                to,
                top_left,
                -dy,
                from.x - 0.5f,
                dy != 0 ? dx / dy : 0.0f,
                margin,
                std::min(from.y, to.y) - pad,
                std::max(from.y, to.y) + pad};
}

// Narrows [lo, hi) of columns [x0, x1) to the pixels inside edge ed on the
// row through cy: its crossing guessed, then settled by the exact test, so
// shared edges split their pixels exactly.
inline void clip_to_edge(const Edge& ed, float cy, int x0, int x1, int& lo, int& hi) {
    if (cy < ed.top || cy > ed.bottom) {
        return;
    }
    auto in = [&](int x) {
        float w = edge_fn(ed.from, ed.to, float(x) + 0.5f, cy);
        return w > 0.0f || (w == 0.0f && ed.top_left);
    };
    if (ed.step == 0.0f) {
        if (!in(x0)) {
            hi = lo;
        }
        return;
    }
    const float g = ed.g0 + ed.dg * (cy - ed.from.y), margin = ed.margin;
    int x = x0;
    bool sure = true;
    if (g >= float(x1) + margin) {
        x = x1;
    } else if (g > float(x0) - margin) {
        float guess = g > float(x0) ? (g < float(x1) ? g : float(x1)) : float(x0);
        x = int(guess);
        x += float(x) < guess ? 1 : 0; // ceil
        float gap = float(x) - g;
        sure = gap > margin && gap < 1.0f - margin;
    }
    if (ed.step > 0.0f) { // x: the first pixel inside
        while (!sure && x > x0 && in(x - 1)) {
            --x;
        }
        while (!sure && x < x1 && !in(x)) {
            ++x;
        }
        lo = std::max(lo, x);
    } else { // x: the first pixel past the run
        while (!sure && x > x0 && !in(x - 1)) {
            --x;
        }
        while (!sure && x < x1 && in(x)) {
            ++x;
        }
        hi = std::min(hi, x);
    }
}

// What a shaded row samples, as planes over the target: a value at the
// first corner and its growth per pixel across and down (from the
// barycentric weights' growth: edge k's function over the area).
struct Plane {
    float at = 0, dx = 0, dy = 0;
};

struct Planes {
    Plane p[6]; // r, g, b, a, then u and v in texels

    Planes(const Edge (&e)[3], float area, const std::array<uint32_t, 3>& argb,
           const std::array<Vec2, 3>& uv, Vec2 tex_size) {
        const float inv_area = 1.0f / area;
        float wx[3], wy[3];
        for (int k = 0; k < 3; ++k) {
            wx[k] = e[k].step * inv_area;
            wy[k] = (e[k].to.x - e[k].from.x) * inv_area;
        }
        auto plane = [&](float f0, float f1, float f2) {
            return Plane{f0, f0 * wx[0] + f1 * wx[1] + f2 * wx[2],
                         f0 * wy[0] + f1 * wy[1] + f2 * wy[2]};
        };
        const int shift[4] = {16, 8, 0, 24}; // r, g, b, a in 0xAARRGGBB
        for (int ch = 0; ch < 4; ++ch) {
            auto byte = [&](size_t k) { return float((argb[k] >> shift[ch]) & 0xFF); };
            p[ch] = plane(byte(0), byte(1), byte(2));
        }
        if (tex_size.x > 0) { // textured (an untextured triangle has no size)
            const float w = tex_size.x, h = tex_size.y;
            p[4] = plane(uv[0].x * w, uv[1].x * w, uv[2].x * w);
            p[5] = plane(uv[0].y * h, uv[1].y * h, uv[2].y * h);
        }
    }
    Planes() = default;
};

} // namespace

void SoftwareRenderer::geometry(TextureId tex_id, std::span<const Vertex> vertices,
                                std::span<const int> indices, BlendMode mode) {
    if (vertices.empty() || indices.size() < 3) {
        return;
    }
    const Surface* tex = nullptr;
    if (tex_id != 0) {
        tex = surface(tex_id);
        if (!tex || tex == current_) {
            return;
        }
    }
    Box b = drawable();
    if (b.empty()) {
        return;
    }
    const size_t count = vertices.size();
    // Corners are shared between triangles: their colours as bytes, once.
    vertex_colors_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        Mod m = mod_of(vertices[i].color);
        vertex_colors_[i] = pack(m.a, m.r, m.g, m.b);
    }
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || size_t(i0) >= count || size_t(i1) >= count ||
            size_t(i2) >= count) {
            continue;
        }
        triangle(
            vertices[size_t(i0)], vertices[size_t(i1)], vertices[size_t(i2)],
            {vertex_colors_[size_t(i0)], vertex_colors_[size_t(i1)], vertex_colors_[size_t(i2)]},
            tex, mode, b);
    }
}

void SoftwareRenderer::triangle(const Vertex& a, const Vertex& b0, const Vertex& c0,
                                std::array<uint32_t, 3> argb, const Surface* tex, BlendMode mode,
                                const Box& box) {
    float area = edge_fn(a.position, b0.position, c0.position.x, c0.position.y);
    if (!(std::fabs(area) > 1e-6f) || !std::isfinite(area)) {
        return;
    }
    // Wound one way, so inside means all three edges non-negative.
    const bool area_was_negative = area < 0;
    const Vertex& b = area_was_negative ? c0 : b0;
    const Vertex& c = area_was_negative ? b0 : c0;
    area = std::fabs(area);
    const Vec2 p[3] = {a.position, b.position, c.position};
    float minx = std::min({p[0].x, p[1].x, p[2].x}), maxx = std::max({p[0].x, p[1].x, p[2].x});
    float miny = std::min({p[0].y, p[1].y, p[2].y}), maxy = std::max({p[0].y, p[1].y, p[2].y});
    int x0 = std::max(box.x0, pixel(std::floor(minx))),
        x1 = std::min(box.x1, pixel(std::ceil(maxx)));
    int y0 = std::max(box.y0, pixel(std::floor(miny))),
        y1 = std::min(box.y1, pixel(std::ceil(maxy)));
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    const float reach = 2.0f + std::max(std::fabs(float(x0)), std::fabs(float(x1)));
    const float pad = (2.0f + std::fabs(miny) + std::fabs(maxy)) * (1.0f / 65536.0f);
    const Edge e[3] = {make_edge(p[1], p[2], reach, pad), make_edge(p[2], p[0], reach, pad),
                       make_edge(p[0], p[1], reach, pad)};
    if (area_was_negative) {
        std::swap(argb[1], argb[2]);
    }
    auto unpack = [](uint32_t w) {
        return Mod{(w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF, w >> 24};
    };
    const Mod col[3] = {unpack(argb[0]), unpack(argb[1]), unpack(argb[2])};
    const bool flat = argb[0] == argb[1] && argb[0] == argb[2];
    const ShadeFn shade_row = flat && !tex ? nullptr : shade_fn(mode, tex != nullptr, !flat);
    const Vec2 tex_size = tex ? Vec2{float(tex->w), float(tex->h)} : Vec2{};
    const Planes planes =
        shade_row ? Planes(e, area, argb, {a.uv, b.uv, c.uv}, tex_size) : Planes();
    const Vec2 origin = p[0];
    const Texels texels = tex ? Texels{tex->px.data(), tex->w, tex->h} : Texels{};
    Shade shade;
    for (int ch = 0; ch < 4; ++ch) {
        shade.dc[ch] = planes.p[ch].dx;
    }
    shade.du = planes.p[4].dx;
    shade.dv = planes.p[5].dx;
    Surface& out = *current_;
    for (int y = y0; y < y1; ++y) {
        const float cy = float(y) + 0.5f;
        if (cy < miny - pad || cy > maxy + pad) {
            continue;
        }
        // The run of pixels inside on this row (a triangle is convex).
        int lo = x0, hi = x1;
        for (const Edge& ed : e) {
            clip_to_edge(ed, cy, x0, x1, lo, hi);
        }
        if (hi <= lo) {
            continue;
        }
        uint32_t* row = &out.px[size_t(y) * size_t(out.w)];
        if (!shade_row) {
            fill_run(row + lo, hi - lo, col[0], mode);
            continue;
        }
        // The planes at the run's first pixel; the row steps on from there.
        const float across = float(lo) + 0.5f - origin.x, down = cy - origin.y;
        auto at = [&](const Plane& pl) { return pl.at + pl.dx * across + pl.dy * down; };
        for (int ch = 0; ch < 4; ++ch) {
            shade.c[ch] = at(planes.p[ch]) + 0.5f;
        }
        shade.u = at(planes.p[4]);
        shade.v = at(planes.p[5]);
        shade_row(row + lo, hi - lo, shade, col[0], texels);
    }
}

} // namespace rw
