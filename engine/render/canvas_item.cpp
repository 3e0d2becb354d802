#include "engine/render/canvas_item.h"

#include "engine/render/canvas_layer.h"

namespace rw {

void CanvasItem::set_visible(bool v) {
    if (v == visible_) {
        return;
    }
    visible_ = v;
    visibility_changed.emit();
}

bool CanvasItem::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent()) {
        if (auto* layer = dynamic_cast<const CanvasLayer*>(n)) {
            return layer->is_visible();
        }
        if (auto* ci = dynamic_cast<const CanvasItem*>(n); ci && !ci->visible_) {
            return false;
        }
    }
    return true;
}

Color CanvasItem::inherited_modulate() const {
    Color c = modulate_;
    for (const Node* n = parent(); n; n = n->parent()) {
        if (dynamic_cast<const CanvasLayer*>(n)) {
            break;
        }
        if (auto* ci = dynamic_cast<const CanvasItem*>(n)) {
            c = c * ci->modulate_;
        }
    }
    return c;
}

int CanvasItem::absolute_z_index() const {
    int z = z_index_;
    if (!z_relative_) {
        return z;
    }
    for (const Node* n = parent(); n; n = n->parent()) {
        if (dynamic_cast<const CanvasLayer*>(n)) {
            break;
        }
        if (auto* ci = dynamic_cast<const CanvasItem*>(n)) {
            z += ci->z_index_;
            if (!ci->z_relative_) {
                break;
            }
        }
    }
    return z;
}

bool CanvasItem::set_shader_parameter(const std::string& name, float value) {
    ShaderMaterial* m = shader_material();
    if (!m) {
        return false;
    }
    m->set_shader_parameter(name, value);
    return true;
}

} // namespace rw
