#include "engine/render/sprite_2d.h"

#include "engine/render/canvas.h"

namespace rw {

void Sprite2D::set_frame(int f) {
    int count = hframes_ * vframes_;
    frame_ = f < 0 ? 0 : (f >= count ? count - 1 : f);
}

Rect2 Sprite2D::source_rect() const {
    Rect2 src = region_enabled_ ? region_rect_ : (texture_ ? Rect2({}, texture_->size()) : Rect2());
    if (hframes_ > 1 || vframes_ > 1) {
        Vec2 cell{src.size.x / float(hframes_), src.size.y / float(vframes_)};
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

} // namespace rw
