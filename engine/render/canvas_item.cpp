/*
 * Visibility, tint and z are stored on each item and combined only when asked for, by climbing the
 * parent chain until a canvas layer ends it. A change of visibility also marks the cached bounds
 * stale before its signal goes out. The registration at the end gives scene files their names for
 * the settings, the signal and the handlers.
 */
#include "engine/render/canvas_item.h"
#include "engine/resources/class_registry.h"

#include "engine/render/canvas_layer.h"

namespace rw {

// Setting the value it already has does nothing, so the signal stands for a real change.
void CanvasItem::set_visible(bool v) {
    if (v == visible_) {
        return;
    }
    visible_ = v;
    // A hidden item is left out of its parent's bounds, whatever its own
    // mark says: the parent is told on its own.
    mark_subtree_changed();
    mark_place_changed();
    // Emitted last, so handlers already find the new value and the marks in place.
    visibility_changed.emit();
}

// The climb starts at this item itself. The first layer met decides alone; parents that are
// neither layer nor canvas item are passed through.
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

// Example: index 2 under a relative parent of 3 under an absolute grandparent of 10 gives 15, and
// nothing above the grandparent counts.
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
            // Added before the check below, because an absolute ancestor still contributes its own
            // index.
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

void CanvasItem::register_type(ClassRegistry& r) {
    r.add<CanvasItem>("CanvasItem", "Node")
        .setting("visible", &CanvasItem::set_visible)
        .setting("modulate", &CanvasItem::set_modulate)
        .setting("self_modulate", &CanvasItem::set_self_modulate)
        .setting("z_index", &CanvasItem::set_z_index)
        .setting("z_as_relative", &CanvasItem::set_z_as_relative)
        // A screen effect by name ("screen_glitch", "time_tunnel"), its
        // parameters starting at 0; an empty name removes the material.
        .setting_fn<std::string>("material",
                                 [](CanvasItem& item, const std::string& effect) {
                                     item.set_material(
                                         effect.empty() ? nullptr
                                                        : std::make_shared<ShaderMaterial>(effect));
                                 })
        .signal("visibility_changed", &CanvasItem::visibility_changed)
        .handler("show", &CanvasItem::show)
        .handler("hide", &CanvasItem::hide)
        .handler("queue_redraw", &CanvasItem::queue_redraw);
}

} // namespace rw
