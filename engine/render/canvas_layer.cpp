#include "engine/render/canvas_layer.h"

namespace rw {

void CanvasLayer::set_visible(bool v) {
    if (v == visible_) {
        return;
    }
    visible_ = v;
    visibility_changed.emit();
}

CanvasLayer* canvas_layer_of(const Node* node) {
    for (Node* n = node ? node->parent() : nullptr; n; n = n->parent()) {
        if (auto* layer = dynamic_cast<CanvasLayer*>(n)) {
            return layer;
        }
    }
    return nullptr;
}

} // namespace rw
