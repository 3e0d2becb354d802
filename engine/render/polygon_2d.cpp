/*
 * Takes an outline as points or text, cuts it into triangles once per change, and draws it in one
 * colour with the offset added. The triangles are indices into the stored points, so both are
 * replaced together in set_polygon, which the text parser also ends in.
 */
#include "engine/render/polygon_2d.h"

#include "engine/core/compat/charconv.h"
#include "engine/core/log.h"
#include "engine/render/canvas.h"
#include "engine/resources/class_registry.h"

#include <cmath>

namespace rw {

void Polygon2D::set_polygon(std::vector<Vec2> points) {
    polygon_ = std::move(points);
    triangles_ = triangulate_polygon(polygon_);
}

Rect2 Polygon2D::get_draw_rect() const {
    if (polygon_.empty()) {
        return {};
    }
    // Starts from the first point, so the box grows from the polygon itself.
    Rect2 r(polygon_[0] + offset_, {});
    for (Vec2 p : polygon_) {
        r = r.merge(Rect2(p + offset_, {}));
    }
    return r;
}

void Polygon2D::draw_content(Canvas& canvas) {
    if (triangles_.empty()) {
        return;
    }
    // An axis-aligned rectangle (a wash, a flash) fills faster than triangles.
    if (polygon_.size() == 4) {
        const auto& p = polygon_;
        // The two cases are outlines whose first edge is horizontal or vertical. (0,0) (4,0) (4,3)
        // (0,3) meets the first; comparisons are exact, so a slightly slanted side goes to the
        // triangles.
        bool rect =
            (p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x) ||
            (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y);
        if (rect) {
            Rect2 r = get_draw_rect();
            canvas.draw_rect(r, color_);
            return;
        }
    }
    // Keeps the point order, so the triangle indices still apply.
    shifted_.resize(polygon_.size());
    for (size_t i = 0; i < polygon_.size(); ++i) {
        shifted_[i] = polygon_[i] + offset_;
    }
    canvas.draw_triangles(shifted_, triangles_, color_);
}

void Polygon2D::set_polygon_text(const std::string& text) {
    std::vector<Vec2> pts;
    const char* p = text.data();
    const char* end = p + text.size();
    auto skip_space = [&] {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n')) {
            ++p;
        }
    };
    auto number = [&](float& out) {
        skip_space();
        // from_chars does not skip leading spaces itself, and it accepts "inf" and "nan", hence
        // the finite test.
        auto [next, ec] = std::from_chars(p, end, out);
        bool ok = ec == std::errc() && std::isfinite(out);
        p = next;
        return ok;
    };
    skip_space();
    while (p < end) {
        Vec2 v;
        bool ok = number(v.x);
        skip_space();
        ok = ok && p < end && *p == ',';
        ++p;
        ok = ok && p <= end && number(v.y);
        if (!ok) {
            log::error("Polygon2D {}: polygon \"{}\" is not \"x,y x,y ...\"", name(), text);
            return;
        }
        pts.push_back(v);
        skip_space();
    }
    // Blank text also arrives here, with no points, and empties the polygon.
    set_polygon(std::move(pts));
}

void Polygon2D::register_type(ClassRegistry& r) {
    r.add<Polygon2D>("Polygon2D", "Node2D")
        .setting("polygon", &Polygon2D::set_polygon)
        .setting("color", &Polygon2D::set_color)
        .setting("offset", &Polygon2D::set_offset);
}

} // namespace rw
