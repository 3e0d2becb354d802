/*
 * Turns a StyleBox into canvas drawing. For an upright, unflipped transform, draw_style_box
 * converts the box to target pixels and walks it row by row: extent() finds where the outer and
 * inner outlines cross the row, and RowPainter cuts the row into border and fill pieces. Equal
 * neighbouring rows are held and drawn as one rectangle when flush() runs, so the last flush is
 * needed to get the final run on screen. Other transforms go to draw_turned, which fills polygons
 * instead.
 */
#include "engine/render/canvas.h"
#include "engine/ui/theme.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rw {

Rect2 StyleBox::content_rect(const Rect2& rect) const {
    Vec2 p = rect.position + Vec2(content_margin[0], content_margin[1]);
    Vec2 s = rect.size - margin_size();
    // Margins larger than the rectangle give an empty size, not a negative one.
    return {p, {std::max(0.0f, s.x), std::max(0.0f, s.y)}};
}

namespace {

// Shrinks about the centre, so a rectangle too small for the inset collapses to its middle instead
// of turning inside out.
Rect2 shrink(const Rect2& r, float by) {
    Vec2 s{std::max(0.0f, r.size.x - 2 * by), std::max(0.0f, r.size.y - 2 * by)};
    return {r.center() - s * 0.5f, s};
}

// Limits the radius to half the shorter side, where opposite corners meet; a negative radius
// becomes 0.
float clamp_radius(const Rect2& r, float radius) {
    return std::max(0.0f, std::min({radius, r.size.x * 0.5f, r.size.y * 0.5f}));
}

// A horizontal stretch from a to b; the default one counts as empty, which is how extent() reports
// a miss.
struct Span {
    float a = 0, b = 0;
    bool empty() const { return b <= a; }
};

// Where a rounded rectangle crosses the height y.
Span extent(const Rect2& r, float radius, float y) {
    if (r.size.x <= 0 || r.size.y <= 0 || y < r.position.y || y > r.end().y) {
        return {};
    }
    radius = clamp_radius(r, radius);
    float top = r.position.y + radius, bottom = r.end().y - radius;
    float dy = y < top ? top - y : (y > bottom ? y - bottom : 0.0f);
    // How far the corner arc pulls the edge in: with radius 5 and y one below the top, dy is 4 and
    // dx is 5 - sqrt(25 - 16) = 2. In the straight middle dy is 0, so dx is 0.
    float dx = radius - std::sqrt(std::max(0.0f, radius * radius - dy * dy));
    return {r.position.x + dx, r.end().x - dx};
}

struct Piece {
    float x0, x1;
    Color color;
    bool operator==(const Piece&) const = default;
};

// The box as horizontal runs of target pixels: runs never overlap, so
// translucent fills and borders blend exactly once, with no seams between
// triangles, and the curved ends of each run are shaded by how much of the
// pixel they cover.
class RowPainter {
public:
    RowPainter(Canvas& canvas, const Transform2D& xf) : canvas_(canvas), xf_(xf) {}

    void row(int y, float coverage, const Span& out, const Span& in, bool bordered, Color border,
             Color bg) {
        pieces_.clear();
        Color edge = bordered ? border : bg;
        float left = std::floor(out.a), right = std::floor(out.b);
        float start = out.a, end = out.b;
        if (left + 1 > out.a + 1e-3f) {
            // The first pixel is drawn whole but fainter: a left edge at 2.25 fills pixel 2 with
            // 0.75 of the alpha, and the solid part starts at 3.
            add(left, left + 1, edge, (left + 1 - out.a) * coverage);
            start = left + 1;
        }
        // When both ends lie in one pixel, right is below start, so that pixel is not painted
        // twice.
        if (out.b - right > 1e-3f && right >= start) {
            add(right, right + 1, edge, (out.b - right) * coverage);
            end = right;
        }
        if (!bordered) {
            add(start, end, bg, coverage);
        } else if (in.empty()) {
            add(start, end, border, coverage);
        } else {
            // Inner edges go to whole pixels and stay in order between start and end, so border
            // and fill meet without a gap or overlap.
            float c = std::clamp(std::round(in.a), start, end);
            float d = std::clamp(std::round(in.b), c, end);
            add(start, c, border, coverage);
            add(c, d, bg, coverage);
            add(d, end, border, coverage);
        }
        // A fully covered row equal to the held one adds nothing here; the held run simply grows
        // until the next flush. Straight sides thus cost one rectangle per piece, however tall the
        // box is.
        if (pieces_ != held_ || coverage < 1.0f || held_coverage_ < 1.0f) {
            flush(y);
            held_ = pieces_;
            held_coverage_ = coverage;
            held_from_ = y;
        }
    }
    // Draws the held pieces from their first row up to, but not including, y.
    void flush(int y) {
        for (const Piece& p : held_) {
            fill(p.x0, float(held_from_), p.x1, float(y), p.color);
        }
        held_.clear();
    }

private:
    void add(float x0, float x1, Color c, float coverage) {
        // Coverage is folded into the alpha, and pieces with no width or no visible colour are
        // dropped.
        if (x1 > x0 && c.a * coverage > 0.0f) {
            pieces_.push_back({x0, x1, c.with_alpha(c.a * std::min(1.0f, coverage))});
        }
    }
    // A rectangle given in target pixels, drawn through the canvas.
    void fill(float x0, float y0, float x1, float y1, Color c) {
        // Undoes the canvas transform by offset and scale alone, which is valid only because
        // draw_style_box sends turned, skewed and flipped transforms elsewhere.
        Vec2 a{(x0 - xf_.origin.x) / xf_.x.x, (y0 - xf_.origin.y) / xf_.y.y};
        Vec2 b{(x1 - xf_.origin.x) / xf_.x.x, (y1 - xf_.origin.y) / xf_.y.y};
        canvas_.draw_rect(Rect2(a, b - a), c);
    }

    Canvas& canvas_;
    Transform2D xf_;
    std::vector<Piece> pieces_, held_;
    float held_coverage_ = 1.0f;
    int held_from_ = 0;
};

// Turned or skewed canvases: plain filled outlines, border under the fill.
void draw_turned(Canvas& canvas, const Rect2& outer, float radius, const StyleBox& style,
                 bool bordered) {
    auto outline = [](const Rect2& r, float rad) {
        rad = clamp_radius(r, rad);
        std::vector<Vec2> pts;
        const Vec2 centres[4] = {r.position + Vec2(rad, rad),
                                 {r.end().x - rad, r.position.y + rad},
                                 r.end() - Vec2(rad, rad),
                                 {r.position.x + rad, r.end().y - rad}};
        for (int corner = 0; corner < 4; ++corner) {
            for (int i = 0; i <= 4; ++i) {
                // Corners run from top-left clockwise, each a quarter turn in four steps of 22.5
                // degrees, beginning at the leftmost point.
                float a = float(kPi) * (1.0f + 0.5f * float(corner) + 0.125f * float(i));
                pts.push_back(centres[corner] + Vec2(std::cos(a), std::sin(a)) * rad);
            }
        }
        return pts;
    };
    float bw = bordered ? style.border_width : 0.0f;
    if (bordered) {
        canvas.draw_colored_polygon(outline(outer, radius), style.border);
    }
    if (style.bg.a > 0) {
        canvas.draw_colored_polygon(outline(shrink(outer, bw), radius - bw), style.bg);
    }
}

} // namespace

void draw_style_box(Canvas& canvas, const Rect2& rect, const StyleBox& style) {
    if (style.is_empty()) {
        return;
    }
    Rect2 outer = rect.grow(style.expand);
    // The radius grows with the box so the expanded outline stays parallel to the original: 9 with
    // expand 3 gives 12.
    float radius = style.corner_radius + style.expand;
    bool bordered = style.border_width > 0 && style.border.a > 0;
    const Transform2D& xf = canvas.transform();
    if (xf.x.y != 0 || xf.y.x != 0 || xf.x.x <= 0 || xf.y.y <= 0) {
        draw_turned(canvas, outer, radius, style, bordered);
        return;
    }
    // Work in target pixels.
    float scale = std::min(xf.x.x, xf.y.y);
    Rect2 o(xf.xform(outer.position), {outer.size.x * xf.x.x, outer.size.y * xf.y.y});
    float r = radius * scale;
    // Whole pixels, and at least one, so a border does not vanish on a small scale: 2 * 0.2 = 0.4
    // still draws 1.
    float bw = bordered ? std::max(1.0f, std::round(style.border_width * scale)) : 0.0f;
    Rect2 in = shrink(o, bw);
    float r_in = std::max(0.0f, r - bw);
    Color bg = style.bg;
    if (!bordered && bg.a <= 0) {
        return;
    }

    RowPainter painter(canvas, xf);
    int y0 = int(std::floor(o.position.y)), y1 = int(std::ceil(o.end().y));
    for (int y = y0; y < y1; ++y) {
        // The share of this pixel row inside the box: a top edge at 10.25 covers 0.75 of row 10.
        float coverage = std::min(float(y + 1), o.end().y) - std::max(float(y), o.position.y);
        // Keeps the sample inside the box. With the bottom at 20.3, the centre of row 20 is 20.5,
        // which extent() would report as a miss.
        float yc = std::clamp(float(y) + 0.5f, o.position.y, o.end().y);
        Span out = extent(o, r, yc);
        if (out.empty() || coverage <= 0) {
            painter.flush(y);
            continue;
        }
        Span inner = bordered ? extent(in, r_in, yc) : Span{};
        painter.row(y, coverage, out, inner, bordered, style.border, bg);
    }
    painter.flush(y1);
}

} // namespace rw
