#pragma once
// A picture: the whole texture, one atlas region of it, or one cell of a
// sheet cut into hframes x vframes. Drawn centred on the node by default.

#include "engine/render/canvas_item_2d.h"
#include "engine/render/texture.h"

#include <memory>

namespace rw {

class ClassRegistry;

class Sprite2D : public CanvasItem2D {
public:
    using CanvasItem2D::CanvasItem2D;
    // Scene-file type and settings (see render_types.h).
    static void register_type(ClassRegistry& registry);
    const char* type_name() const override { return "Sprite2D"; }

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void set_texture(std::shared_ptr<Texture> t) {
        texture_ = std::move(t);
        draw_rect_changed();
    }
    // Loads the texture by resource path (scene data); empty clears it.
    void set_texture_path(const std::string& path);

    bool is_region_enabled() const { return region_enabled_; }
    void set_region_enabled(bool on) {
        region_enabled_ = on;
        draw_rect_changed();
    }
    Rect2 region_rect() const { return region_rect_; }
    // Also enables the region (what scene data means by giving one).
    void set_region_rect(const Rect2& r) {
        region_rect_ = r;
        region_enabled_ = true;
        draw_rect_changed();
    }

    int hframes() const { return hframes_; }
    void set_hframes(int n) {
        hframes_ = n > 0 ? n : 1;
        draw_rect_changed();
    }
    int vframes() const { return vframes_; }
    void set_vframes(int n) {
        vframes_ = n > 0 ? n : 1;
        draw_rect_changed();
    }
    int frame() const { return frame_; }
    void set_frame(int f);

    bool is_centered() const { return centered_; }
    void set_centered(bool c) {
        centered_ = c;
        draw_rect_changed();
    }
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o) {
        offset_ = o;
        draw_rect_changed();
    }
    bool is_flipped_h() const { return flip_h_; }
    void set_flip_h(bool f) { flip_h_ = f; }
    bool is_flipped_v() const { return flip_v_; }
    void set_flip_v(bool f) { flip_v_ = f; }

    // Texture pixels shown, and the local rectangle they cover.
    Rect2 source_rect() const;
    Rect2 get_rect() const;
    Rect2 get_draw_rect() const override { return get_rect(); }

    void draw_content(Canvas& canvas) override;
    void for_each_picture(const std::function<void(const Texture&)>& visit) const override {
        if (texture_) {
            visit(*texture_);
        }
    }

protected:
    bool content_inside_rect() const override { return true; }

private:
    std::shared_ptr<Texture> texture_;
    Rect2 region_rect_;
    Vec2 offset_;
    int hframes_ = 1;
    int vframes_ = 1;
    int frame_ = 0;
    bool region_enabled_ = false;
    bool centered_ = true;
    bool flip_h_ = false;
    bool flip_v_ = false;
};

} // namespace rw
