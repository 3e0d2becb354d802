#include "engine/render/canvas_item_2d.h"
#include "engine/resources/class_registry.h"

namespace rw {

void CanvasItem2D::register_type(ClassRegistry& r) {
    // The transform settings name Node2D's own setters, so they also reach
    // the plain 2D nodes registered on top of this type (physics bodies).
    r.add<CanvasItem2D>("Node2D", "CanvasItem")
        .setting("position", &Node2D::set_position)
        .setting("rotation", &Node2D::set_rotation)
        .setting("rotation_degrees", &Node2D::set_rotation_degrees)
        .setting("scale", &Node2D::set_scale);
}

} // namespace rw
