#include "engine/render/canvas.h"
#include "engine/ui/theme.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rw {

Rect2 StyleBox::content_rect(const Rect2& rect) const {
    Vec2 p = rect.position + Vec2(content_margin[0], content_margin[1]);
    Vec2 s = rect.size - margin_size();
    return {p, {std::max(0.0f, s.x), std::max(0.0f, s.y)}};
}

namespace {

// The outline of a rounded rectangle, clockwise from the top-left corner's
// arc; every outline drawn for one box has the same number of points, so
// rings between two outlines pair them one to one.
void outline(std::vector<Vec2>& out, const Rect2& r, float radius, int segs) {
    out.clear();
    radius = std::max(0.0f, std::min({radius, r.size.x * 0.5f, r.size.y * 0.5f}));
    const Vec2 centres[4] = {r.position + Vec2(radius, radius),
                             {r.end().x - radius, r.position.y + radius},
                             r.end() - Vec2(radius, radius),
                             {r.position.x + radius, r.end().y - radius}};
    for (int corner = 0; corner < 4; ++corner) {
        float start = float(kPi) * (1.0f + 0.5f * float(corner));
        for (int i = 0; i <= segs; ++i) {
            float a = start + float(kPi) * 0.5f * float(i) / float(segs);
            out.push_back(centres[corner] + Vec2(std::cos(a), std::sin(a)) * radius);
        }
    }
}

Rect2 shrink(const Rect2& r, float by) {
    Vec2 s{std::max(0.0f, r.size.x - 2 * by), std::max(0.0f, r.size.y - 2 * by)};
    return {r.center() - s * 0.5f, s};
}

class BoxMesh {
public:
    BoxMesh(const Transform2D& xf, Color tint) : xf_(xf), tint_(tint) {}

    void fan(const std::vector<Vec2>& pts, Color c) {
        int base = int(verts_.size());
        Vec2 centre;
        for (Vec2 p : pts) {
            centre += p;
        }
        centre = centre / float(pts.size());
        add(centre, c);
        for (Vec2 p : pts) {
            add(p, c);
        }
        int n = int(pts.size());
        for (int i = 0; i < n; ++i) {
            idx_.insert(idx_.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
        }
    }
    // A band between two outlines of equal length, each with its own colour.
    void ring(const std::vector<Vec2>& a, Color ca, const std::vector<Vec2>& b, Color cb) {
        int base = int(verts_.size());
        int n = int(a.size());
        for (int i = 0; i < n; ++i) {
            add(a[size_t(i)], ca);
            add(b[size_t(i)], cb);
        }
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            int a0 = base + 2 * i, b0 = a0 + 1, a1 = base + 2 * j, b1 = a1 + 1;
            idx_.insert(idx_.end(), {a0, b0, a1, a1, b0, b1});
        }
    }
    void submit(Renderer& r) {
        if (!idx_.empty()) {
            r.geometry(0, verts_, idx_, BlendMode::Blend);
        }
    }

private:
    void add(Vec2 p, Color c) { verts_.push_back({xf_.xform(p), c * tint_, {}}); }
    Transform2D xf_;
    Color tint_;
    std::vector<Vertex> verts_;
    std::vector<int> idx_;
};

} // namespace

void draw_style_box(Canvas& canvas, const Rect2& rect, const StyleBox& style) {
    if (style.is_empty() || canvas.modulate().a <= 0.0f) {
        return;
    }
    const Transform2D& xf = canvas.transform();
    float scale = std::sqrt(std::fabs(xf.determinant()));
    float px = scale > 1e-6f ? 1.0f / scale : 1.0f; // one target pixel in local units
    Rect2 outer = rect.grow(style.expand);
    float radius = style.corner_radius + style.expand;
    int segs = std::clamp(int(std::ceil(radius * scale / 2.0f)), 1, 12);
    bool bordered = style.border_width > 0 && style.border.a > 0;
    Color edge = bordered ? style.border : style.bg;
    float bw = bordered ? style.border_width : 0.0f;

    std::vector<Vec2> feather, edge_line, inner_feather, inner;
    outline(feather, outer.grow(px * 0.5f), radius + px * 0.5f, segs);
    outline(edge_line, shrink(outer, px * 0.5f), radius - px * 0.5f, segs);
    BoxMesh mesh(xf, canvas.modulate());
    mesh.ring(edge_line, edge, feather, edge.with_alpha(0));
    if (bordered) {
        Rect2 in = shrink(outer, bw);
        float r_in = std::max(0.0f, radius - bw);
        outline(inner_feather, in.grow(px * 0.5f), r_in + px * 0.5f, segs);
        outline(inner, shrink(in, px * 0.5f), r_in - px * 0.5f, segs);
        mesh.ring(inner_feather, style.border, edge_line, style.border);
        if (style.bg.a > 0) {
            mesh.ring(inner, style.bg, inner_feather, style.border);
            mesh.fan(inner, style.bg);
        } else {
            mesh.ring(inner, style.border.with_alpha(0), inner_feather, style.border);
        }
    } else {
        mesh.fan(edge_line, style.bg);
    }
    mesh.submit(canvas.renderer());
}

} // namespace rw
