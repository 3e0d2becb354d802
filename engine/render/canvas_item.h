#pragma once
// Base of everything drawn on a canvas: 2D nodes and interface controls.
// Visibility and tint multiply down the tree; opacity is the tint's alpha.
// `self_modulate` tints this item alone, not its children.

#include "engine/core/math.h"
#include "engine/scene/node.h"

namespace rw {

class Canvas;

class CanvasItem : public Node {
public:
    using Node::Node;
    const char* type_name() const override { return "CanvasItem"; }

    bool is_visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible and every CanvasItem ancestor visible.
    bool is_visible_in_tree() const;

    Color modulate() const { return modulate_; }
    void set_modulate(Color c) { modulate_ = c; }
    Color self_modulate() const { return self_modulate_; }
    void set_self_modulate(Color c) { self_modulate_ = c; }
    // Product of `modulate` of this item and every CanvasItem ancestor.
    Color inherited_modulate() const;

    int z_index() const { return z_index_; }
    void set_z_index(int z) { z_index_ = z; }
    bool is_z_relative() const { return z_relative_; }
    void set_z_as_relative(bool r) { z_relative_ = r; }
    int absolute_z_index() const;

    // Transform from this item's local space to its canvas.
    virtual Transform2D get_global_transform() const { return {}; }

    // Asks for the draw callback to run again before the next frame is drawn.
    void queue_redraw() { redraw_queued_ = true; }
    bool is_redraw_queued() const { return redraw_queued_; }
    void clear_redraw() { redraw_queued_ = false; }

    // Custom drawing in local coordinates; called by the renderer each frame
    // it draws this item.
    virtual void _draw(Canvas& /*canvas*/) {}

    Signal<> visibility_changed;

private:
    bool visible_ = true;
    bool z_relative_ = true;
    bool redraw_queued_ = true;
    int z_index_ = 0;
    Color modulate_;
    Color self_modulate_;
};

} // namespace rw
