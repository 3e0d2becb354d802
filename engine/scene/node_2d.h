#pragma once
// A node placed in 2D: a position, rotation and scale within its parent,
// and nothing else (drawing, visibility and tint belong to canvas items).
// Its global transform chains through 2D ancestors; a parent that places 2D
// children without being 2D itself (an interface control) contributes its
// own global transform; any other node ends the chain.
//
// Node is a virtual base, so a drawable 2D node can be both a Node2D and a
// canvas item over one node.

#include "engine/core/math.h"
#include "engine/scene/node.h"

namespace rw {

// Implemented by nodes that give their 2D children a frame without being a
// Node2D (interface controls).
class CanvasPlacement {
public:
    virtual Transform2D get_global_transform() const = 0;

protected:
    ~CanvasPlacement() = default;
};

class Node2D : public virtual Node {
public:
    Node2D() = default;
    explicit Node2D(std::string name) { set_name(std::move(name)); }
    const char* type_name() const override { return "Node2D"; }

    // Every change of place tells the parent's cached bounds (node.h).
    Vec2 position() const { return position_; }
    void set_position(Vec2 p) { place(position_, p); }
    float rotation() const { return rotation_; }
    void set_rotation(float r) { place(rotation_, r); }
    void set_rotation_degrees(double degrees) { set_rotation(float(degrees * kPi / 180.0)); }
    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) { place(scale_, s); }

    // Local transform within the parent. Virtual so that engine kinds that
    // move with the view (parallax layers) can add their scroll.
    virtual Transform2D get_transform() const {
        return Transform2D::from_parts(position_, rotation_, scale_);
    }
    virtual Transform2D get_global_transform() const;
    Vec2 global_position() const { return get_global_transform().origin; }
    void set_global_position(Vec2 p);
    // Converts between this node's local space and its canvas.
    Vec2 to_global(Vec2 local) const { return get_global_transform().xform(local); }
    Vec2 to_local(Vec2 global) const {
        return get_global_transform().affine_inverse().xform(global);
    }

private:
    template <class T> void place(T& field, T value) {
        if (!(field == value)) {
            field = value;
            mark_place_changed();
        }
    }

    Vec2 position_;
    float rotation_ = 0.0f;
    Vec2 scale_{1.0f, 1.0f};
};

} // namespace rw
