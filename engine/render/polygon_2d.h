#pragma once
// A filled polygon of one colour. Any simple outline works, concave included;
// it is cut into triangles (ear clipping) when the points change.

#include "engine/render/canvas_item_2d.h"

#include <vector>

namespace rw {

class ClassRegistry;

class Polygon2D : public CanvasItem2D {
public:
    using CanvasItem2D::CanvasItem2D;
    // Scene-file type and settings (see render_types.h).
    static void register_type(ClassRegistry& registry);
    const char* type_name() const override { return "Polygon2D"; }

    const std::vector<Vec2>& polygon() const { return polygon_; }
    void set_polygon(std::vector<Vec2> points);
    // Points as text, "x,y x,y x,y" (commas between the two
    // numbers of a point, spaces between points). Bad text logs an error and
    // leaves the polygon as it was.
    void set_polygon_text(const std::string& text);
    Color color() const { return color_; }
    void set_color(Color c) { color_ = c; }
    // Added to every point.
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o) { offset_ = o; }

    // Three indices per triangle into polygon().
    const std::vector<int>& triangles() const { return triangles_; }

    Rect2 get_draw_rect() const override;
    void draw_content(Canvas& canvas) override;

private:
    std::vector<Vec2> polygon_;
    std::vector<Vec2> shifted_;
    std::vector<int> triangles_;
    Color color_;
    Vec2 offset_;
};

} // namespace rw
