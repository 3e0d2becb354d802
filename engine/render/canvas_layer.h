#pragma once
// A separate canvas drawn in screen space, ordered by its layer index: the
// world canvas (everything outside any layer, seen through the camera) sits
// at 0; layers below 0 are backgrounds drawn under it at the world's pixel
// resolution; layers at 0 and above are overlays drawn over it at full
// resolution (HUD, loading screen, fades). An overlay can ask to be drawn at
// the world's pixel size instead (`set_world_resolution`): it goes over the
// world before the scale-up, under every full-resolution layer whatever their
// numbers. A full-screen tint costs a quarter as much there at a zoom of 2,
// and looks the same, since a flat colour blended over a pixel and then
// scaled up is that pixel scaled up and then blended. Items inside a layer take neither
// the camera, nor the world's canvas tint, nor the tint and visibility of
// canvas items above the layer.

#include "engine/core/math.h"
#include "engine/scene/node.h"

namespace rw {

class ClassRegistry;

class CanvasLayer : public Node {
public:
    using Node::Node;
    // Scene-file type and settings (see render_types.h).
    static void register_type(ClassRegistry& registry);
    const char* type_name() const override { return "CanvasLayer"; }

    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }

    bool world_resolution() const { return world_resolution_; }
    void set_world_resolution(bool on) { world_resolution_ = on; }

    bool is_visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }

    // The layer's own placement in screen space.
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o) { offset_ = o; }
    float rotation() const { return rotation_; }
    void set_rotation(float r) { rotation_ = r; }
    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) { scale_ = s; }
    Transform2D get_transform() const {
        return Transform2D::from_parts(offset_, rotation_, scale_);
    }

    Signal<> visibility_changed;

protected:
    int layer_ = 1;

private:
    bool visible_ = true;
    bool world_resolution_ = false;
    Vec2 offset_;
    float rotation_ = 0.0f;
    Vec2 scale_{1.0f, 1.0f};
};

// The canvas layer an item belongs to, or nullptr for the world canvas.
CanvasLayer* canvas_layer_of(const Node* node);

} // namespace rw
