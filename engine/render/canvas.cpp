/*
 * Turns drawing calls in local coordinates into renderer calls in target pixels. Filled upright
 * rectangles wait as one pending fill so that repeats on the same rectangle can be combined; other
 * shapes are built in the shared buffers verts_ and idx_ and sent by submit(). Anything sent to
 * the renderer must call flush() first, or the pending fill would land on top of it. Arcs and
 * circles are also kept with a key, so drawing the same one again skips the building.
 */
#include "engine/render/canvas.h"

#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

namespace rw {

namespace {

// No rotation other than whole half turns, no skew: rectangles stay rectangles.
bool axis_aligned(const Transform2D& t) {
    // The tolerance follows the scale, so a strongly zoomed transform is not rejected for
    // rounding. A quarter turn fails the test because its scale sits in the other two terms.
    float eps = 1e-5f * (std::fabs(t.x.x) + std::fabs(t.y.y));
    return std::fabs(t.x.y) <= eps && std::fabs(t.y.x) <= eps;
}

// Needs at least one point. The corners may come in any order, so mirrored rectangles still get a
// positive size.
Rect2 bounds_of(std::initializer_list<Vec2> pts) {
    Vec2 lo = *pts.begin(), hi = lo;
    for (Vec2 p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi - lo};
}

// Enough segments for a circle of `radius_px` to look round.
int circle_segments(float radius_px) {
    // A radius of 100 pixels gives 75 segments; small circles stay at 16 and large ones stop at
    // 128.
    return std::clamp(int(radius_px * 0.75f), 16, 128);
}

} // namespace

// The geometric mean of both axis scales: 2 by 8 gives 4. A collapsed transform returns 1, because
// draw_circle() divides by this.
float Canvas::pixel_scale() const {
    float sx = transform_.x.length(), sy = transform_.y.length();
    float s = std::sqrt(std::fabs(sx * sy));
    return s > 1e-6f ? s : 1.0f;
}

Rect2 Canvas::visible_local_rect() const {
    Transform2D inv = transform_.affine_inverse();
    Vec2 a = target_rect_.position, b = target_rect_.end();
    // Under rotation any corner can be the extreme one, so all four are mapped back and boxed.
    return bounds_of({inv.xform(a), inv.xform({b.x, a.y}), inv.xform(b), inv.xform({a.x, b.y})});
}

void Canvas::fill(const Rect2& r, Color c) {
    c = Color(clampf(c.r, 0, 1), clampf(c.g, 0, 1), clampf(c.b, 0, 1), clampf(c.a, 0, 1));
    // Fills that would show nothing leave the pending one in place, so it can still be combined
    // with a later fill.
    if (c.a <= 0.0f || r.size.x <= 0 || r.size.y <= 0) {
        return;
    }
    if (fill_pending_ && r == fill_rect_) {
        // `c` over the pending colour, as one colour.
        Color b = fill_color_;
        // The usual "over" blend with straight alpha. Red at 0.5 over blue at 0.5 gives alpha
        // 0.75, red 0.5 / 0.75 = 0.67 and blue 0.25 / 0.75 = 0.33. The divisor is above zero
        // because c.a is.
        float a = c.a + b.a * (1.0f - c.a);
        auto mix = [&](float top, float under) {
            return (top * c.a + under * b.a * (1.0f - c.a)) / a;
        };
        fill_color_ = Color(mix(c.r, b.r), mix(c.g, b.g), mix(c.b, b.b), a);
        return;
    }
    flush();
    fill_pending_ = true;
    fill_rect_ = r;
    fill_color_ = c;
}

void Canvas::flush() {
    if (!fill_pending_) {
        return;
    }
    fill_pending_ = false;
    // Nearly opaque fills are made fully opaque and drawn without blending.
    bool opaque = fill_color_.a >= 0.999f;
    renderer_.fill_rect(fill_rect_, opaque ? fill_color_.with_alpha(1) : fill_color_,
                        opaque ? BlendMode::None : BlendMode::Blend);
}

// Sends the shared buffers and empties them for the next shape. With no indices, as after a stroke
// of fewer than two points, only the pending fill goes out.
void Canvas::submit(TextureId tex, BlendMode mode) {
    flush();
    if (!idx_.empty()) {
        renderer_.geometry(tex, verts_, idx_, mode);
    }
    verts_.clear();
    idx_.clear();
}

void Canvas::draw_line(Vec2 from, Vec2 to, Color color, float width, bool antialiased) {
    Vec2 pts[2] = {from, to};
    stroke(pts, false, color, width, antialiased);
}

void Canvas::draw_polyline(std::span<const Vec2> points, Color color, float width,
                           bool antialiased) {
    stroke(points, false, color, width, antialiased);
}

void Canvas::draw_arc(Vec2 center, float radius, float start_angle, float end_angle,
                      int point_count, Color color, float width, bool antialiased) {
    // Both ends count as points, and the angle step divides by point_count - 1.
    if (point_count < 2) {
        return;
    }
    // A full turn: join the ends without a seam.
    bool closed = std::fabs(end_angle - start_angle) >= float(2 * kPi) - 1e-4f;
    // Culling comes before the key, so shapes outside the target take no slot in kept_.
    if (off_target(center, std::fabs(radius) + std::fabs(width) * 0.5f)) {
        return;
    }
    ShapeKey key =
        shape_key(1, point_count, antialiased,
                  {center.x, center.y, radius, start_angle, end_angle, width}, tinted(color));
    if (draw_kept(key)) {
        return;
    }
    arc_points_.resize(static_cast<size_t>(point_count));
    for (int i = 0; i < point_count; ++i) {
        float a = start_angle + (end_angle - start_angle) * float(i) / float(point_count - 1);
        arc_points_[size_t(i)] = center + Vec2(std::cos(a), std::sin(a)) * radius;
    }
    // The last point falls on the first after a full turn. Five points at 0, 90, 180, 270 and 360
    // degrees become four, and the closed stroke supplies the last segment.
    if (closed) {
        arc_points_.pop_back();
    }
    build_stroke(arc_points_, closed, color, width, antialiased);
    keep_and_submit(key);
}

void Canvas::stroke(std::span<const Vec2> points, bool closed, Color color, float width,
                    bool antialiased) {
    build_stroke(points, closed, color, width, antialiased);
    submit(0);
}

void Canvas::build_stroke(std::span<const Vec2> points, bool closed, Color color, float width,
                          bool antialiased) {
    verts_.clear();
    idx_.clear();
    size_t n = points.size();
    if (n < 2) {
        return;
    }
    Color c = tinted(color);
    float ps = pixel_scale();
    // Width is worked out in target pixels, so a thin line never gets thinner than one pixel when
    // zoomed out.
    float w_px = std::max(1.0f, width * ps);
    std::vector<Vec2>& p = stroke_points_;
    p.resize(n);
    for (size_t i = 0; i < n; ++i) {
        p[i] = to_target(points[i]);
    }
    // Per point: the miter direction and its length for a half width of 1.
    auto seg_normal = [&](size_t a, size_t b) {
        Vec2 d = (p[b] - p[a]).normalized();
        return Vec2(-d.y, d.x);
    };
    std::vector<Vec2>& miter = stroke_miters_;
    miter.resize(n);
    for (size_t i = 0; i < n; ++i) {
        bool has_prev = closed || i > 0, has_next = closed || i + 1 < n;
        Vec2 n0 = has_prev ? seg_normal((i + n - 1) % n, i) : Vec2();
        Vec2 n1 = has_next ? seg_normal(i, (i + 1) % n) : Vec2();
        // An open line's end has one segment only; using its normal for both sides gives a square
        // end.
        if (!has_prev) {
            n0 = n1;
        }
        if (!has_next) {
            n1 = n0;
        }
        Vec2 m = (n0 + n1).normalized();
        float cosang = m.dot(n1);
        // At a corner the offset must grow by 1 / cosang to keep the line's width: a right angle
        // gives 1 / 0.707 = 1.41. Below 0.25 the spike would be more than four times the half
        // width, and a line folding back has no usable direction, so the next segment's normal is
        // used.
        if (m.length_squared() < 1e-6f || cosang < 0.25f) {
            m = n1;
            cosang = 1.0f;
        }
        miter[i] = m * (1.0f / cosang);
    }
    // Bands across the line: solid core, then a one-pixel fade on each side.
    float half = w_px * 0.5f;
    struct Band {
        float offset;
        float alpha;
    };
    // For a 3-pixel line half is 1.5 and core is 1, giving offsets -2, -1, 1, 2: the fade is
    // centred on the true edge at 1.5.
    float core = std::max(0.0f, half - 0.5f);
    const Band smooth[4] = {{-core - 1.0f, 0}, {-core, 1}, {core, 1}, {core + 1.0f, 0}};
    const Band hard[2] = {{-half, 1}, {half, 1}};
    std::span<const Band> bands = antialiased ? std::span<const Band>(smooth) : hard;
    size_t nb = bands.size();
    verts_.reserve(n * nb);
    for (size_t i = 0; i < n; ++i) {
        for (const Band& b : bands) {
            verts_.push_back({p[i] + miter[i] * b.offset, c.with_alpha(c.a * b.alpha), {}});
        }
    }
    size_t segs = closed ? n : n - 1;
    for (size_t s = 0; s < segs; ++s) {
        // Vertices are stored point by point, nb per point, so band k of point i is at i * nb + k.
        // The modulo joins the last point to the first in a closed line.
        int a = int(s * nb), bidx = int(((s + 1) % n) * nb);
        for (int k = 0; k + 1 < int(nb); ++k) {
            // Two triangles fill each strip between neighbouring bands.
            idx_.insert(idx_.end(),
                        {a + k, a + k + 1, bidx + k, a + k + 1, bidx + k + 1, bidx + k});
        }
    }
}

// Kept vertices are already in target pixels and carry the tinted colour, so the transform and
// tint belong in the key along with the shape. Anything new that affects the vertices must be
// added here, or old geometry would be drawn. The kind separates arcs (1) from circles (2).
Canvas::ShapeKey Canvas::shape_key(int kind, int points, bool antialiased,
                                   std::array<float, 6> shape, Color tint) const {
    ShapeKey key;
    key.kind = kind;
    key.points = points;
    key.antialiased = antialiased;
    key.shape = shape;
    const Transform2D& t = transform_;
    key.transform = {t.x.x, t.x.y, t.y.x, t.y.y, t.origin.x, t.origin.y};
    key.color = {tint.r, tint.g, tint.b, tint.a};
    return key;
}

bool Canvas::off_target(Vec2 center, float reach) const {
    if (target_rect_.size.x <= 0 || target_rect_.size.y <= 0) {
        return false; // no target given: nothing to cull against
    }
    // The reach in target pixels along the longer axis, plus a fade pixel
    // and the widest hairline.
    float r = reach * std::max(transform_.x.length(), transform_.y.length()) + 2.0f;
    Vec2 c = to_target(center);
    Rect2 bounds(c - Vec2(r, r), Vec2(2 * r, 2 * r));
    return !bounds.intersects(target_rect_);
}

// On a match this draws the stored copy without touching verts_ or idx_, and stamps it as most
// recently used so it is replaced last.
bool Canvas::draw_kept(const ShapeKey& key) {
    for (KeptShape& k : kept_) {
        if (k.key == key) {
            k.last_used = ++shape_clock_;
            flush();
            // A shape may have been kept with no triangles, for example a full-turn arc of two
            // points.
            if (!k.idx.empty()) {
                renderer_.geometry(0, k.verts, k.idx, BlendMode::Blend);
            }
            return true;
        }
    }
    return false;
}

// Call after verts_ and idx_ are built: the copy must be taken before submit() clears them. When
// the store is full, the shape unused for longest gives up its slot.
void Canvas::keep_and_submit(const ShapeKey& key) {
    KeptShape* slot = nullptr;
    if (kept_.size() < kKeptShapes) {
        slot = &kept_.emplace_back();
    } else {
        slot = &*std::min_element(
            kept_.begin(), kept_.end(),
            [](const KeptShape& a, const KeptShape& b) { return a.last_used < b.last_used; });
    }
    slot->key = key;
    slot->last_used = ++shape_clock_;
    slot->verts.assign(verts_.begin(), verts_.end());
    slot->idx.assign(idx_.begin(), idx_.end());
    submit(0);
}

void Canvas::draw_circle(Vec2 center, float radius, Color color, bool antialiased) {
    if (radius <= 0 || off_target(center, radius)) {
        return;
    }
    Color c = tinted(color);
    ShapeKey key = shape_key(2, 0, antialiased, {center.x, center.y, radius, 0, 0, 0}, c);
    if (draw_kept(key)) {
        return;
    }
    float r_px = radius * pixel_scale();
    int segs = circle_segments(r_px);
    verts_.clear();
    idx_.clear();
    verts_.push_back({to_target(center), c, {}});
    // One target pixel in local units: at scale 4 it is 0.25, so a radius of 10 fades from 9.875
    // to 10.125.
    float feather = antialiased ? 1.0f / pixel_scale() : 0.0f;
    float inner = antialiased ? std::max(0.0f, radius - feather * 0.5f) : radius;
    for (int i = 0; i < segs; ++i) {
        float a = float(2 * kPi) * float(i) / float(segs);
        Vec2 dir(std::cos(a), std::sin(a));
        verts_.push_back({to_target(center + dir * inner), c, {}});
        if (antialiased) {
            verts_.push_back({to_target(center + dir * (inner + feather)), c.with_alpha(0), {}});
        }
    }
    int stride = antialiased ? 2 : 1;
    for (int i = 0; i < segs; ++i) {
        // Vertex 0 is the centre. With antialiasing each direction adds an inner and an outer
        // vertex, so segment 0 uses a = 1 and b = 3, with their outer partners at 2 and 4. The
        // modulo closes the circle.
        int a = 1 + i * stride, b = 1 + ((i + 1) % segs) * stride;
        idx_.insert(idx_.end(), {0, a, b});
        if (antialiased) {
            idx_.insert(idx_.end(), {a, a + 1, b, b, a + 1, b + 1});
        }
    }
    keep_and_submit(key);
}

void Canvas::draw_rect(const Rect2& rect, Color color, bool filled, float width) {
    if (!filled) {
        Vec2 a = rect.position, b = rect.end();
        Vec2 pts[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
        // The outline is a closed stroke, so its corners are mitred and its width lies half on
        // each side of the edge.
        stroke(pts, true, color, width, false);
        return;
    }
    if (axis_aligned(transform_)) {
        Vec2 a = to_target(rect.position), b = to_target(rect.end());
        // A mirrored transform swaps the corners; bounds_of() puts them in order, as fill() drops
        // negative sizes.
        fill(bounds_of({a, b}), tinted(color));
        return;
    }
    Vec2 a = rect.position, b = rect.end();
    Vec2 pts[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    draw_triangles(pts, idx, color);
}

void Canvas::draw_colored_polygon(std::span<const Vec2> points, Color color) {
    // The outline is triangulated on each call, and if fewer than three indices come back nothing
    // is drawn.
    std::vector<int> tris = triangulate_polygon(points);
    draw_triangles(points, tris, color);
}

void Canvas::draw_triangles(std::span<const Vec2> points, std::span<const int> indices,
                            Color color) {
    if (points.empty() || indices.size() < 3) {
        return;
    }
    Color c = tinted(color);
    verts_.clear();
    idx_.clear();
    // Each point is transformed once, and the indices refer to positions in `points`, so both
    // lists keep their order.
    for (Vec2 p : points) {
        verts_.push_back({to_target(p), c, {}});
    }
    idx_.assign(indices.begin(), indices.end());
    submit(0);
}

void Canvas::draw_texture(const Texture& texture, Vec2 position, Color modulate) {
    draw_texture_rect_region(texture, Rect2(position, texture.size()), Rect2({}, texture.size()),
                             modulate);
}

void Canvas::draw_texture_rect(const Texture& texture, const Rect2& rect, Color modulate) {
    draw_texture_rect_region(texture, rect, Rect2({}, texture.size()), modulate);
}

void Canvas::draw_texture_rect_region(const Texture& texture, const Rect2& rect, const Rect2& src,
                                      Color modulate, bool flip_h, bool flip_v) {
    Color c = texture_mod(modulate);
    if (c.a * canvas_tint_.a <= 0.0f) {
        return;
    }
    TextureId id = renderer_.texture_for(texture, canvas_tint_);
    // An id of 0 must not go further, since submit() uses 0 for untextured geometry.
    if (id == 0) {
        return;
    }
    // Placed after the early returns, so a texture that is not drawn leaves the pending fill open
    // for combining.
    flush();
    if (axis_aligned(transform_)) {
        Vec2 a = to_target(rect.position), b = to_target(rect.end());
        // A negative scale mirrors; the renderer takes negative sizes as flips.
        renderer_.copy(id, src, Rect2(a, b - a), c, BlendMode::Blend, flip_h, flip_v);
        return;
    }
    Vec2 ts = texture.size();
    // Turns texels into 0..1 coordinates: on a 64-wide texture, a region from 16 to 32 gives 0.25
    // to 0.5. Flipping swaps these ends, while the corners on screen stay where they are.
    float u0 = src.position.x / ts.x, u1 = src.end().x / ts.x;
    float v0 = src.position.y / ts.y, v1 = src.end().y / ts.y;
    if (flip_h) {
        std::swap(u0, u1);
    }
    if (flip_v) {
        std::swap(v0, v1);
    }
    Vec2 a = rect.position, b = rect.end();
    verts_ = {{to_target(a), c, {u0, v0}},
              {to_target({b.x, a.y}), c, {u1, v0}},
              {to_target(b), c, {u1, v1}},
              {to_target({a.x, b.y}), c, {u0, v1}}};
    idx_ = {0, 1, 2, 0, 2, 3};
    submit(id);
}

} // namespace rw
