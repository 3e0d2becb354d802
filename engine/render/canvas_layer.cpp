/*
 * Switches a layer's visibility, finds the layer around a node and registers the layer's
 * scene-file settings. Visibility is kept on the layer alone and announced by signal; nothing is
 * passed on to its children.
 */
#include "engine/render/canvas_layer.h"
#include "engine/resources/class_registry.h"

namespace rw {

void CanvasLayer::set_visible(bool v) {
    if (v == visible_) {
        return;
    }
    visible_ = v;
    visibility_changed.emit();
}

// The search starts at the parent, so a layer given here yields the layer around it, not itself.
// Null in gives null out.
CanvasLayer* canvas_layer_of(const Node* node) {
    for (Node* n = node ? node->parent() : nullptr; n; n = n->parent()) {
        if (auto* layer = dynamic_cast<CanvasLayer*>(n)) {
            return layer;
        }
    }
    return nullptr;
}

void CanvasLayer::register_type(ClassRegistry& r) {
    r.add<CanvasLayer>("CanvasLayer", "Node")
        .setting("layer", &CanvasLayer::set_layer)
        .setting("visible", &CanvasLayer::set_visible)
        .setting("world_resolution", &CanvasLayer::set_world_resolution)
        .setting("offset", &CanvasLayer::set_offset)
        .setting("rotation", &CanvasLayer::set_rotation)
        .setting("scale", &CanvasLayer::set_scale)
        .signal("visibility_changed", &CanvasLayer::visibility_changed)
        .handler("show", &CanvasLayer::show)
        .handler("hide", &CanvasLayer::hide);
}

} // namespace rw
