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
    shifted_.resize(polygon_.size());
    for (size_t i = 0; i < polygon_.size(); ++i) {
        shifted_[i] = polygon_[i] + offset_;
    }
    canvas.draw_triangles(shifted_, triangles_, color_);
}

} // namespace rw
