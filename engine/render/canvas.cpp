#include "engine/render/canvas.h"

#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

namespace rw {

namespace {

// No rotation other than whole half turns, no skew: rectangles stay rectangles.
bool axis_aligned(const Transform2D& t) {
    float eps = 1e-5f * (std::fabs(t.x.x) + std::fabs(t.y.y));
    return std::fabs(t.x.y) <= eps && std::fabs(t.y.x) <= eps;
}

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
    return std::clamp(int(radius_px * 0.75f), 16, 128);
}

// Where the first line's baseline goes for text `height` high in `box`.
float text_top(const Rect2& box, float height, VAlign v_align) {
    float top = box.position.y;
    if (v_align == VAlign::Center) {
        top += (box.size.y - height) * 0.5f;
    } else if (v_align == VAlign::Bottom) {
        top += box.size.y - height;
    }
    return top;
}

// A line (white on transparent, as the font renders it, so only its alpha
// counts) with an outline: eight copies shifted by `k` pixels each way in
// `outline`, then the line in `fill`, each laid over the ones before as a
// blended blit lays a picture over the frame. The picture is `k` pixels
// larger on every side; blitting it once gives what the nine blits give, but
// for 8-bit rounding.
std::shared_ptr<Texture> outlined_line(const Texture& line, int k, uint32_t fill,
                                       uint32_t outline) {
    const int w = line.width(), h = line.height(), ow = w + 2 * k, oh = h + 2 * k;
    // The line's alpha with 2k empty pixels around it, so every copy of every
    // output pixel reads inside: copy (dx, dy) of output (x, y) is the
    // sample at (x + k - dx * k, y + k - dy * k).
    const int pw = w + 4 * k, ph = h + 4 * k;
    std::vector<uint8_t> cover(size_t(pw) * size_t(ph), 0);
    const std::vector<uint8_t>& src = line.pixels();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            cover[size_t(y + 2 * k) * size_t(pw) + size_t(x + 2 * k)] =
                src[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3];
        }
    }
    auto channel = [](uint32_t c, int i) { return float((c >> (24 - 8 * i)) & 0xFF) / 255.0f; };
    // Copies of one colour piled up are that colour, with the alpha that
    // lets through what none of them covers: the product of what each lets
    // through, looked up by the copy's coverage.
    std::array<float, 256> through;
    for (size_t i = 0; i < through.size(); ++i) {
        through[i] = 1.0f - float(i) / 255.0f * channel(outline, 3);
    }
    const float fill_a = channel(fill, 3) / 255.0f;
    const float fill_rgb[3] = {channel(fill, 0), channel(fill, 1), channel(fill, 2)};
    const float outline_rgb[3] = {channel(outline, 0), channel(outline, 1), channel(outline, 2)};
    std::vector<uint8_t> rgba(size_t(ow) * size_t(oh) * 4, 0);
    const int kk = 2 * k;
    for (int y = 0; y < oh; ++y) {
        const uint8_t* top = &cover[size_t(y) * size_t(pw)];
        const uint8_t* mid = top + size_t(k) * size_t(pw);
        const uint8_t* low = mid + size_t(k) * size_t(pw);
        uint8_t* out = &rgba[size_t(y) * size_t(ow) * 4];
        for (int x = 0; x < ow; ++x, ++top, ++mid, ++low, out += 4) {
            float keep = through[top[0]] * through[top[k]] * through[top[kk]] * through[mid[0]] *
                         through[mid[kk]] * through[low[0]] * through[low[k]] * through[low[kk]];
            float rim = 1.0f - keep, face = float(mid[k]) * fill_a;
            float a = face + rim * (1.0f - face);
            if (a <= 0.0f) {
                continue;
            }
            float f = face / a, o = rim * (1.0f - face) / a;
            for (size_t i = 0; i < 3; ++i) {
                out[i] = Color::to_byte(fill_rgb[i] * f + outline_rgb[i] * o);
            }
            out[3] = Color::to_byte(a);
        }
    }
    return Texture::from_pixels(ow, oh, std::move(rgba));
}

} // namespace

float Canvas::pixel_scale() const {
    float sx = transform_.x.length(), sy = transform_.y.length();
    float s = std::sqrt(std::fabs(sx * sy));
    return s > 1e-6f ? s : 1.0f;
}

Rect2 Canvas::visible_local_rect() const {
    Transform2D inv = transform_.affine_inverse();
    Vec2 a = target_rect_.position, b = target_rect_.end();
    return bounds_of({inv.xform(a), inv.xform({b.x, a.y}), inv.xform(b), inv.xform({a.x, b.y})});
}

void Canvas::fill(const Rect2& r, Color c) {
    c = Color(clampf(c.r, 0, 1), clampf(c.g, 0, 1), clampf(c.b, 0, 1), clampf(c.a, 0, 1));
    if (c.a <= 0.0f || r.size.x <= 0 || r.size.y <= 0) {
        return;
    }
    if (fill_pending_ && r == fill_rect_) {
        // `c` over the pending colour, as one colour.
        Color b = fill_color_;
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
    bool opaque = fill_color_.a >= 0.999f;
    renderer_.fill_rect(fill_rect_, opaque ? fill_color_.with_alpha(1) : fill_color_,
                        opaque ? BlendMode::None : BlendMode::Blend);
}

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
    if (point_count < 2) {
        return;
    }
    // A full turn: join the ends without a seam.
    bool closed = std::fabs(end_angle - start_angle) >= float(2 * kPi) - 1e-4f;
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
        if (!has_prev) {
            n0 = n1;
        }
        if (!has_next) {
            n1 = n0;
        }
        Vec2 m = (n0 + n1).normalized();
        float cosang = m.dot(n1);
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
        int a = int(s * nb), bidx = int(((s + 1) % n) * nb);
        for (int k = 0; k + 1 < int(nb); ++k) {
            idx_.insert(idx_.end(),
                        {a + k, a + k + 1, bidx + k, a + k + 1, bidx + k + 1, bidx + k});
        }
    }
}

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

bool Canvas::draw_kept(const ShapeKey& key) {
    for (KeptShape& k : kept_) {
        if (k.key == key) {
            k.last_used = ++shape_clock_;
            flush();
            if (!k.idx.empty()) {
                renderer_.geometry(0, k.verts, k.idx, BlendMode::Blend);
            }
            return true;
        }
    }
    return false;
}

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
        stroke(pts, true, color, width, false);
        return;
    }
    if (axis_aligned(transform_)) {
        Vec2 a = to_target(rect.position), b = to_target(rect.end());
        fill(bounds_of({a, b}), tinted(color));
        return;
    }
    Vec2 a = rect.position, b = rect.end();
    Vec2 pts[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    draw_triangles(pts, idx, color);
}

void Canvas::draw_colored_polygon(std::span<const Vec2> points, Color color) {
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
    if (id == 0) {
        return;
    }
    flush();
    if (axis_aligned(transform_)) {
        Vec2 a = to_target(rect.position), b = to_target(rect.end());
        // A negative scale mirrors; the renderer takes negative sizes as flips.
        renderer_.copy(id, src, Rect2(a, b - a), c, BlendMode::Blend, flip_h, flip_v);
        return;
    }
    Vec2 ts = texture.size();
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

Vec2 Canvas::get_string_size(std::string_view text, int font_size, bool bold) {
    Font& font = bold ? Font::bold_font() : Font::default_font();
    return font.measure(text, font_size);
}

int Canvas::text_pixel_size(int font_size) const {
    // Rasterise at the target's pixel size so scaled-up text stays sharp.
    return std::max(1, int(std::lround(float(font_size) * pixel_scale())));
}

void Canvas::place_lines(Vec2 position, std::span<const std::shared_ptr<Texture>> lines,
                         const FontMetrics& pm, Color color, HAlign align, float width, int pad) {
    float ps = pixel_scale();
    float line_h = pm.line_height / ps;
    float ascent = pm.ascent / ps;
    float margin = float(pad) / ps;
    Vec2 base = position;
    for (const std::shared_ptr<Texture>& tex : lines) {
        if (tex) {
            Vec2 size = tex->size() / ps;
            float x = base.x - margin, line_w = size.x - 2.0f * margin;
            if (width > 0 && align != HAlign::Left) {
                x += align == HAlign::Center ? (width - line_w) * 0.5f : width - line_w;
            }
            draw_texture_rect(*tex, Rect2({x, base.y - ascent - margin}, size), color);
        }
        base.y += line_h;
    }
}

void Canvas::draw_string(Vec2 position, std::string_view text, int font_size, Color color,
                         HAlign align, float width, bool bold) {
    if (text.empty() || font_size <= 0) {
        return;
    }
    Font& font = bold ? Font::bold_font() : Font::default_font();
    int px_size = text_pixel_size(font_size);
    text_lines_.clear();
    for_each_line(text, [&](std::string_view line) {
        text_lines_.push_back(font.render_line(line, px_size));
    });
    place_lines(position, text_lines_, font.metrics(px_size), color, align, width);
    // The font's cache decides how long a line's texture lives, not this scratch list.
    text_lines_.clear();
}

void Canvas::draw_text_box(const Rect2& box, std::string_view text, int font_size, Color color,
                           HAlign h_align, VAlign v_align, bool bold) {
    Font& font = bold ? Font::bold_font() : Font::default_font();
    Vec2 size = font.measure(text, font_size);
    FontMetrics m = font.metrics(font_size);
    float top = text_top(box, size.y, v_align);
    draw_string({box.position.x, top + m.ascent}, text, font_size, color, h_align, box.size.x,
                bold);
}

bool Canvas::prepare_block(const Rect2& box, TextBlock& block, VAlign v_align, float& top) {
    top = text_top(box, block.size_.y, v_align);
    if (block.text_.empty() || block.font_size_ <= 0) {
        return false;
    }
    int px_size = text_pixel_size(block.font_size_);
    if (px_size != block.px_size_) {
        Font& font = block.font();
        block.lines_.clear();
        for_each_line(block.text_, [&](std::string_view line) {
            block.lines_.push_back(font.render_line(line, px_size));
        });
        block.px_metrics_ = font.metrics(px_size);
        block.px_size_ = px_size;
    }
    return true;
}

void Canvas::draw_text_block(const Rect2& box, TextBlock& block, Color color, HAlign h_align,
                             VAlign v_align) {
    float top = 0;
    if (prepare_block(box, block, v_align, top)) {
        place_lines({box.position.x, top + block.ascent_}, block.lines_, block.px_metrics_, color,
                    h_align, box.size.x);
    }
}

void Canvas::draw_outlined_text_block(const Rect2& box, TextBlock& block, Color color,
                                      Color outline, int outline_size, HAlign h_align,
                                      VAlign v_align) {
    if (outline_size <= 0) {
        draw_text_block(box, block, color, h_align, v_align);
        return;
    }
    float top = 0;
    if (modulate_.a * canvas_tint_.a <= 0.0f || !prepare_block(box, block, v_align, top)) {
        return;
    }
    // The shifted copies land whole target pixels away from the text.
    float wanted = std::min(float(outline_size) * pixel_scale(), float(kMaxOutlinePixels));
    int k = std::max(1, int(std::lround(wanted)));
    // The item's tint is composed in: its opacity thins every copy, as it
    // would thin nine blits (the outline still shows through a faded fill),
    // and an unmodulated picture blits fastest.
    TextBlock::OutlineKey key{block.px_size_, k, (color * modulate_).to_rgba8(),
                              (outline * modulate_).to_rgba8()};
    if (block.outlined_.empty() || !(block.outlined_key_ == key)) {
        block.outlined_.clear();
        for (const std::shared_ptr<Texture>& line : block.lines_) {
            block.outlined_.push_back(line ? outlined_line(*line, k, key.fill, key.outline)
                                           : nullptr);
        }
        block.outlined_key_ = key;
    }
    Color item = modulate_;
    modulate_ = Color();
    place_lines({box.position.x, top + block.ascent_}, block.outlined_, block.px_metrics_, {},
                h_align, box.size.x, k);
    modulate_ = item;
}

void TextBlock::set(std::string_view text, int font_size, bool bold) {
    if (measured_ && text == text_ && font_size == font_size_ && bold == bold_) {
        return;
    }
    text_.assign(text);
    font_size_ = font_size;
    bold_ = bold;
    Font& f = font();
    size_ = f.measure(text_, font_size_);
    ascent_ = f.metrics(font_size_).ascent;
    measured_ = true;
    px_size_ = 0;
    lines_.clear();
    outlined_.clear();
}

std::vector<int> triangulate_polygon(std::span<const Vec2> pts) {
    std::vector<int> out;
    int n = int(pts.size());
    if (n < 3) {
        return out;
    }
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 &a = pts[size_t(i)], &b = pts[size_t((i + 1) % n)];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    if (std::fabs(area) < 1e-9) {
        return out;
    }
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
                    v.erase(v.begin() + i);
                    clipped = true;
                    break;
                }
                continue;
            }
            bool ear = true;
            for (int j = 0; j < m && ear; ++j) {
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
    if (v.size() == 3 && cross(v[0], v[1], v[2]) > 0) {
        out.insert(out.end(), {v[0], v[1], v[2]});
    }
    return out;
}

} // namespace rw
