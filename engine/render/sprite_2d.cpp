/*
 * Works out which texels a sprite shows and where they lie around its node. source_rect picks the
 * texels, get_rect places a rectangle of that same size, and draw_content hands both to the
 * canvas, so nothing is scaled here. Scene settings go through the ordinary setters, by the names
 * bound in register_type.
 */
#include "engine/render/sprite_2d.h"

#include "engine/render/canvas.h"
#include "engine/resources/class_registry.h"

namespace rw {

// Clamps against the grid as it stands now, so hframes and vframes must be set first: on 4 x 2,
// frame 9 becomes 7, but on the default 1 x 1 it becomes 0.
void Sprite2D::set_frame(int f) {
    int count = hframes_ * vframes_;
    frame_ = f < 0 ? 0 : (f >= count ? count - 1 : f);
    draw_rect_changed();
}

Rect2 Sprite2D::source_rect() const {
    Rect2 src = region_enabled_ ? region_rect_ : (texture_ ? Rect2({}, texture_->size()) : Rect2());
    if (hframes_ > 1 || vframes_ > 1) {
        Vec2 cell{src.size.x / float(hframes_), src.size.y / float(vframes_)};
        // Frames run row by row: in a 64 x 32 sheet cut 4 x 2, frame 5 is column 1, row 1, at (16,
        // 16).
        src = Rect2(src.position +
                        Vec2(float(frame_ % hframes_) * cell.x, float(frame_ / hframes_) * cell.y),
                    cell);
    }
    return src;
}

Rect2 Sprite2D::get_rect() const {
    Vec2 size = source_rect().size;
    Vec2 pos = offset_;
    if (centered_) {
        pos -= size * 0.5f;
    }
    return {pos, size};
}

void Sprite2D::draw_content(Canvas& canvas) {
    if (!texture_) {
        return;
    }
    canvas.draw_texture_rect_region(*texture_, get_rect(), source_rect(), {}, flip_h_, flip_v_);
}

void Sprite2D::set_texture_path(const std::string& path) {
    if (path.empty()) {
        set_texture(nullptr);
        return;
    }
    // The path is captured by value, since the load may run after this call returns.
    when_in_tree([this, path](SceneTree& tree) { set_texture(load_texture_in(tree, path)); });
}

void Sprite2D::register_type(ClassRegistry& r) {
    r.add<Sprite2D>("Sprite2D", "Node2D")
        .resource("texture", &Sprite2D::set_texture_path)
        .setting("centered", &Sprite2D::set_centered)
        .setting("offset", &Sprite2D::set_offset)
        .setting("flip_h", &Sprite2D::set_flip_h)
        .setting("flip_v", &Sprite2D::set_flip_v)
        .setting("region_enabled", &Sprite2D::set_region_enabled)
        .setting_fn<Vec2>("region_position",
                          [](Sprite2D& s, Vec2 p) {
                              // Keeps the size already set, so position and size may come in
                              // either order; each also enables the region.
                              s.set_region_rect({p, s.region_rect().size});
                          })
        .setting_fn<Vec2>("region_size",
                          [](Sprite2D& s, Vec2 z) {
                              s.set_region_rect({s.region_rect().position, z});
                          })
        .setting("hframes", &Sprite2D::set_hframes)
        .setting("vframes", &Sprite2D::set_vframes)
        .setting("frame", &Sprite2D::set_frame);
}

} // namespace rw
