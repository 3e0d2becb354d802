/*
 * Combines a 2D node's transform with those of its ancestors, and turns a global position back
 * into a local one. Nothing is cached, so a read walks the parents again.
 */
#include "engine/render/node_2d.h"
#include "engine/resources/class_registry.h"

namespace rw {

Transform2D Node2D::get_global_transform() const {
    Transform2D t = get_transform();
    for (const Node* n = parent(); n; n = n->parent()) {
        auto* p2d = dynamic_cast<const Node2D*>(n);
        if (!p2d) {
            if (auto* item = dynamic_cast<const CanvasItem*>(n)) {
                // This transform already includes the item's own ancestors, so walking on would
                // apply them twice.
                t = item->get_global_transform() * t;
            }
            break;
        }
        t = p2d->get_transform() * t;
    }
    return t;
}

void Node2D::set_global_position(Vec2 p) {
    const CanvasItem* item = dynamic_cast<const CanvasItem*>(parent());
    // Under an unrotated, unscaled parent at (100, 0), p = (130, 5) is stored as (30, 5).
    position_ = item ? item->get_global_transform().affine_inverse().xform(p) : p;
}

void Node2D::register_type(ClassRegistry& r) {
    r.add<Node2D>("Node2D", "CanvasItem")
        .setting("position", &Node2D::set_position)
        .setting("rotation", &Node2D::set_rotation)
        .setting_fn<double>("rotation_degrees",
                            [](Node2D& n, double deg) { n.set_rotation(float(deg * kPi / 180.0)); })
        .setting("scale", &Node2D::set_scale);
}

} // namespace rw
