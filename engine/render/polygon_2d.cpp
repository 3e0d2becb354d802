#include "engine/render/polygon_2d.h"

#include "engine/render/canvas.h"

namespace rw {

void Polygon2D::set_polygon(std::vector<Vec2> points) {
    polygon_ = std::move(points);
    triangles_ = triangulate_polygon(polygon_);
}

Rect2 Polygon2D::get_draw_rect() const {
    if (polygon_.empty()) {
        return {};
    }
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
        bool rect =
            (p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x) ||
            (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y);
        if (rect) {
            Rect2 r = get_draw_rect();
            canvas.draw_rect(r, color_);
            return;
        }
    }
    shifted_.resize(polygon_.size());
    for (size_t i = 0; i < polygon_.size(); ++i) {
        shifted_[i] = polygon_[i] + offset_;
    }
    canvas.draw_triangles(shifted_, triangles_, color_);
}

} // namespace rw
