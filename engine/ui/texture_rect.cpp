/*
 * Holds a shared texture and draws it by choosing a destination rectangle in the control and a
 * source rectangle in the texture. Each stretch mode adjusts one or both before a single draw at
 * the end, except tiling, which issues its own draws and returns.
 */
#include "engine/ui/texture_rect.h"

#include "engine/render/canvas.h"

#include <algorithm>
#include <cmath>

namespace rw {

TextureRect::TextureRect(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::Pass);
}

void TextureRect::set_texture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    update_minimum_size();
}

void TextureRect::set_texture_path(const std::string& path) {
    if (path.empty()) {
        set_texture(nullptr);
        return;
    }
    // Loading needs the scene tree, so it is left to when_in_tree; the path is captured by value
    // because the callback may outlive the argument.
    when_in_tree([this, path](SceneTree& tree) { set_texture(load_texture_in(tree, path)); });
}

void TextureRect::set_stretch_mode(StretchMode mode) {
    stretch_ = mode;
    queue_redraw();
}

void TextureRect::set_expand(bool on) {
    expand_ = on;
    update_minimum_size();
}

void TextureRect::set_flip_h(bool on) {
    flip_h_ = on;
    queue_redraw();
}

void TextureRect::set_flip_v(bool on) {
    flip_v_ = on;
    queue_redraw();
}

Vec2 TextureRect::get_minimum_size() const {
    // With expand on, the texture no longer holds the control open and layout may make it smaller.
    return texture_ && !expand_ ? texture_->size() : Vec2();
}

void TextureRect::draw_content(Canvas& canvas) {
    // Zero sizes must stop here: the tile loops would not advance, and the aspect modes would
    // divide by zero.
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) {
        return;
    }
    const Texture& tex = *texture_;
    Vec2 s = size(), ts = tex.size();
    Rect2 dst({}, s);
    Rect2 src({}, ts);
    switch (stretch_) {
    case StretchMode::Scale:
        break;
    case StretchMode::Tile:
        for (float y = 0; y < s.y; y += ts.y) {
            for (float x = 0; x < s.x; x += ts.x) {
                // Tiles at the right and bottom are cut, not squeezed: a width of 100 with 32-wide
                // tiles ends in one 4 wide.
                Vec2 part{std::min(ts.x, s.x - x), std::min(ts.y, s.y - y)};
                canvas.draw_texture_rect_region(tex, Rect2({x, y}, part), Rect2({}, part), {},
                                                flip_h_, flip_v_);
            }
        }
        return;
    case StretchMode::Keep:
        dst.size = ts;
        break;
    case StretchMode::KeepCentered:
        // Rounded so an odd difference does not put the picture on a half unit.
        dst = Rect2({std::round((s.x - ts.x) * 0.5f), std::round((s.y - ts.y) * 0.5f)}, ts);
        break;
    case StretchMode::KeepAspect:
    case StretchMode::KeepAspectCentered: {
        // The smaller factor fits both sides: a 50x50 texture in 200x100 gets min(4, 2) = 2, so
        // 100x100, centred at x = 50.
        float k = std::min(s.x / ts.x, s.y / ts.y);
        dst.size = ts * k;
        if (stretch_ == StretchMode::KeepAspectCentered) {
            dst.position = (s - dst.size) * 0.5f;
        }
        break;
    }
    case StretchMode::KeepAspectCovered: {
        // The larger factor covers both sides, and the excess is cropped from the source: the same
        // case gives 4, showing a 50x25 strip from y = 12.5.
        float k = std::max(s.x / ts.x, s.y / ts.y);
        Vec2 shown = s / k;
        src = Rect2((ts - shown) * 0.5f, shown);
        break;
    }
    }
    canvas.draw_texture_rect_region(tex, dst, src, {}, flip_h_, flip_v_);
}

} // namespace rw
