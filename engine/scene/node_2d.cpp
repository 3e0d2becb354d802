/*
 * Builds a 2D node's global transform by walking up its parents, and inverts the parent's frame to
 * turn a global point into a local position.
 */
#include "engine/scene/node_2d.h"

namespace rw {

namespace {

// The global transform a 2D child of `n` starts from.
Transform2D frame_of(const Node* n) {
    if (auto* p2d = dynamic_cast<const Node2D*>(n)) {
        return p2d->get_global_transform();
    }
    if (auto* placement = dynamic_cast<const CanvasPlacement*>(n)) {
        return placement->get_global_transform();
    }
    return {};
}

} // namespace

Transform2D Node2D::get_global_transform() const {
    Transform2D t = get_transform();
    for (const Node* n = parent(); n; n = n->parent()) {
        auto* p2d = dynamic_cast<const Node2D*>(n);
        if (!p2d) {
            return frame_of(n) * t;
        }
        t = p2d->get_transform() * t;
    }
    return t;
}

void Node2D::set_global_position(Vec2 p) {
    const Node* up = parent();
    // With no parent, or one that gives no frame, local and global positions are the same, so p is
    // stored unchanged.
    bool framed = dynamic_cast<const Node2D*>(up) || dynamic_cast<const CanvasPlacement*>(up);
    set_position(framed ? frame_of(up).affine_inverse().xform(p) : p);
}

} // namespace rw
