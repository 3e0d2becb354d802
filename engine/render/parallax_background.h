#pragma once
// A background canvas layer (layer -100 by default) whose ParallaxLayer
// children (directly, or inside plain Node2D groups) scroll at their own rates. The scroll is
// `scroll_offset` (set by code: the main menu drifts it) or, while the world has a camera, the
// camera's own scroll, so layers with motion scale 1 move exactly with the
// world and layers with motion scale 0 stay fixed on screen.
//
// In screen space a layer is placed at
//   scroll * motion_scale + (motion_offset + its own position) * zoom
// where scroll = scroll_base_offset + offset * scroll_base_scale and zoom is
// the camera's zoom (1 when ignored or without a camera). With mirroring, the
// placement wraps into (-period, 0] and the layer's content repeats every
// `motion_mirroring` pixels (times zoom) across the screen.

#include "engine/render/canvas_layer.h"
#include "engine/render/canvas_item_2d.h"

namespace rw {

class ClassRegistry;

class ParallaxBackground : public CanvasLayer {
public:
    ParallaxBackground() { layer_ = -100; }
    explicit ParallaxBackground(std::string name) : CanvasLayer(std::move(name)) { layer_ = -100; }
    const char* type_name() const override { return "ParallaxBackground"; }
    // Scene-file type and settings (see render_types.h).
    static void register_type(ClassRegistry& registry);

    Vec2 scroll_offset() const { return scroll_offset_; }
    void set_scroll_offset(Vec2 o) { scroll_offset_ = o; }
    Vec2 scroll_base_offset() const { return base_offset_; }
    void set_scroll_base_offset(Vec2 o) { base_offset_ = o; }
    Vec2 scroll_base_scale() const { return base_scale_; }
    void set_scroll_base_scale(Vec2 s) { base_scale_ = s; }
    bool is_ignore_camera_zoom() const { return ignore_camera_zoom_; }
    void set_ignore_camera_zoom(bool on) { ignore_camera_zoom_ = on; }

    // The scroll now in effect (camera scroll while a camera is current) and
    // the zoom that layers are drawn at.
    Vec2 effective_scroll() const;
    Vec2 effective_zoom() const;

private:
    Vec2 scroll_offset_;
    Vec2 base_offset_;
    Vec2 base_scale_{1.0f, 1.0f};
    bool ignore_camera_zoom_ = false;
};

class ParallaxLayer : public CanvasItem2D {
public:
    using CanvasItem2D::CanvasItem2D;
    // Scene-file type and settings (see render_types.h).
    static void register_type(ClassRegistry& registry);
    const char* type_name() const override { return "ParallaxLayer"; }

    Vec2 motion_scale() const { return motion_scale_; }
    void set_motion_scale(Vec2 s) { motion_scale_ = s; }
    Vec2 motion_offset() const { return motion_offset_; }
    void set_motion_offset(Vec2 o) { motion_offset_ = o; }
    // Repeat period in the layer's pixels per axis; 0 does not repeat.
    Vec2 motion_mirroring() const { return mirroring_; }
    void set_motion_mirroring(Vec2 m) { mirroring_ = m; }

    // Position and zoom from the parent ParallaxBackground's scroll.
    Transform2D get_transform() const override;
    // The repeat period in screen pixels (0 on an axis that does not repeat).
    Vec2 screen_period() const;

private:
    const ParallaxBackground* background() const;

    Vec2 motion_scale_{1.0f, 1.0f};
    Vec2 motion_offset_;
    Vec2 mirroring_;
};

} // namespace rw
