#pragma once
// A canvas item with a position, rotation and scale. Its global transform
// chains through 2D ancestors; a non-2D canvas item parent (an interface
// control) contributes its own global transform; any other node ends it.

#include "engine/render/canvas_item.h"

namespace rw {

class ClassRegistry;

class Node2D : public CanvasItem {
public:
    using CanvasItem::CanvasItem;
    // Scene-file type and settings (see render_types.h).
    static void register_type(ClassRegistry& registry);
    const char* type_name() const override { return "Node2D"; }

    Vec2 position() const { return position_; }
    void set_position(Vec2 p) { position_ = p; }
    float rotation() const { return rotation_; }
    void set_rotation(float r) { rotation_ = r; }
    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) { scale_ = s; }

    // Local transform within the parent. Virtual so that engine kinds that
    // move with the view (parallax layers) can add their scroll.
    virtual Transform2D get_transform() const {
        return Transform2D::from_parts(position_, rotation_, scale_);
    }
    Transform2D get_global_transform() const override;
    Vec2 global_position() const { return get_global_transform().origin; }
    void set_global_position(Vec2 p);
    // Converts between this node's local space and its canvas.
    Vec2 to_global(Vec2 local) const { return get_global_transform().xform(local); }
    Vec2 to_local(Vec2 global) const {
        return get_global_transform().affine_inverse().xform(global);
    }

private:
    Vec2 position_;
    float rotation_ = 0.0f;
    Vec2 scale_{1.0f, 1.0f};
};

} // namespace rw
