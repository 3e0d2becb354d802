#pragma once
// Base of everything drawn on a canvas: 2D nodes and interface controls.
// Node is a virtual base (see node_2d.h).
// Visibility and tint multiply down the tree; opacity is the tint's alpha.
// `self_modulate` tints this item alone, not its children.

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/scene/node.h"
#include "engine/scene/node_2d.h"

#include <functional>
#include <memory>

namespace rw {

class Texture;

class ClassRegistry;

class Canvas;

class CanvasItem : public virtual Node, public CanvasPlacement {
public:
    CanvasItem() = default;
    explicit CanvasItem(std::string name) { set_name(std::move(name)); }
    // Scene-file type and settings (see render_types.h).
    static void register_type(ClassRegistry& registry);
    const char* type_name() const override { return "CanvasItem"; }

    bool is_visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible and every CanvasItem ancestor up to its canvas layer visible,
    // and that layer visible.
    bool is_visible_in_tree() const;

    Color modulate() const { return modulate_; }
    void set_modulate(Color c) { modulate_ = c; }
    Color self_modulate() const { return self_modulate_; }
    void set_self_modulate(Color c) { self_modulate_ = c; }
    // Product of `modulate` of this item and every CanvasItem ancestor up to
    // its canvas layer (a layer starts a fresh tint and visibility).
    Color inherited_modulate() const;

    int z_index() const { return z_index_; }
    void set_z_index(int z) { z_index_ = z; }
    bool is_z_relative() const { return z_relative_; }
    void set_z_as_relative(bool r) { z_relative_ = r; }
    int absolute_z_index() const;

    // Transform from this item's local space to its canvas.
    Transform2D get_global_transform() const override { return {}; }

    // Asks for the draw callback to run again before the next frame is drawn.
    void queue_redraw() { redraw_queued_ = true; }
    bool is_redraw_queued() const { return redraw_queued_; }
    void clear_redraw() { redraw_queued_ = false; }

    // Custom drawing in local coordinates; called by the renderer each frame
    // it draws this item, after draw_content. The base version, once called,
    // marks the class as drawing nothing of its own (an override must not
    // call it).
    virtual void _draw(Canvas& /*canvas*/) { found_drawing_nothing(own_draw_); }
    // Whether the item may draw outside get_draw_rect(): true for kinds that
    // draw anywhere and, until it is first drawn, for any class with its own
    // _draw. The renderer skips items that do not, and whose rectangle is
    // out of sight, before it collects them.
    bool may_draw_outside_rect() const { return own_draw_ || !content_inside_rect(); }
    // Whether the item itself draws nothing (a plain group of children):
    // known once it has been drawn with neither callback overridden.
    bool draws_nothing() const { return !own_draw_ && !own_content_; }
    // The engine node kinds' own drawing (sprite, polygon, tiles, controls).
    // The base version, once called, marks the kind as drawing no content.
    virtual void draw_content(Canvas& /*canvas*/) { found_drawing_nothing(own_content_); }
    // The pictures this item draws, for the renderer to upload before the
    // item first shows (a hidden era's backgrounds, say), so showing it never
    // stalls a frame.
    virtual void for_each_picture(const std::function<void(const Texture&)>& /*visit*/) const {}
    // Local rectangle the item covers (a screen effect works inside it). An
    // empty rectangle means the whole target.
    virtual Rect2 get_draw_rect() const { return {}; }

protected:
    // Kinds whose draw_content stays inside get_draw_rect() say so, and
    // call draw_rect_changed() whenever that rectangle may have changed.
    virtual bool content_inside_rect() const { return false; }
    void draw_rect_changed() { mark_subtree_changed(); }

public:
    const std::shared_ptr<Material>& material() const { return material_; }
    void set_material(std::shared_ptr<Material> m) {
        material_ = std::move(m);
        mark_subtree_changed(); // an item with a material is never passed over
    }
    // The material as a shader material, or nullptr.
    ShaderMaterial* shader_material() const {
        return dynamic_cast<ShaderMaterial*>(material_.get());
    }
    // Sets a parameter of this item's shader material; ignored (returns
    // false) when the item has no shader material.
    bool set_shader_parameter(const std::string& name, float value);

    Signal<> visibility_changed;

private:
    // What is known of what the item may draw changed: its bounds are stale.
    void found_drawing_nothing(bool& flag) {
        if (flag) {
            flag = false;
            mark_subtree_changed();
        }
    }

    bool visible_ = true;
    bool own_draw_ = true;    // cleared by the base _draw
    bool own_content_ = true; // cleared by the base draw_content
    bool z_relative_ = true;
    bool redraw_queued_ = true;
    int z_index_ = 0;
    Color modulate_;
    Color self_modulate_;
    std::shared_ptr<Material> material_;
};

} // namespace rw
