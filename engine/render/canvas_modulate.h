#pragma once
// The global tint of the canvas it stands in (the world canvas, usually):
// every item of that canvas is multiplied by `color`. Background and overlay
// layers keep their colours. Only the first visible one of a canvas counts.
// Components above 1 act as 1 (the tint darkens and colours, never brightens).

#include "engine/render/canvas_item_2d.h"

namespace rw {

class ClassRegistry;

class CanvasModulate : public CanvasItem2D {
public:
    using CanvasItem2D::CanvasItem2D;
    // Scene-file type and settings (see render_types.h).
    static void register_type(ClassRegistry& registry);
    const char* type_name() const override { return "CanvasModulate"; }

    Color color() const { return color_; }
    void set_color(Color c) { color_ = c; }

private:
    Color color_;
};

} // namespace rw
