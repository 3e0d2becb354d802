#pragma once
// A drawable 2D node: a Node2D (position, rotation, scale) that is also a
// canvas item (visibility, tint, z, drawing). Scene files know it as
// "Node2D"; sprites, tile layers, cameras and the other 2D canvas kinds
// derive from it. Nodes that only need a place (physics bodies) are plain
// Node2Ds and pass their transform to drawn children; `Drawn2D` below makes
// a drawn kind of one.

#include "engine/render/canvas_item.h"
#include "engine/scene/node_2d.h"

namespace rw {

class ClassRegistry;

class CanvasItem2D : public Node2D, public CanvasItem {
public:
    CanvasItem2D() = default;
    explicit CanvasItem2D(std::string name) : Node2D(std::move(name)) {}
    // Scene-file type "Node2D" and its settings (see render_types.h).
    static void register_type(ClassRegistry& registry);
    const char* type_name() const override { return "Node2D"; }

    Transform2D get_global_transform() const override { return Node2D::get_global_transform(); }
};

// A 2D node kind that is also drawn: `Drawn2D<StaticBody2D>` is a static body
// with visibility, tint and z for itself and its drawn children. Scene files'
// bodies and areas are made this way (see engine/app/engine_types.cpp).
template <class Placed> class Drawn2D : public Placed, public CanvasItem {
public:
    using Placed::Placed;
    const char* type_name() const override { return Placed::type_name(); }
    Transform2D get_global_transform() const override { return Placed::get_global_transform(); }
};

} // namespace rw
