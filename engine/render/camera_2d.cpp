/*
 * Works out which part of the world is seen and the transform that shows it. screen_center()
 * applies zoom, limits and offset, and canvas_transform() builds on its result, so both agree. The
 * View found through the tree holds the current camera.
 */
#include "engine/render/camera_2d.h"
#include "engine/resources/class_registry.h"

#include "engine/render/view.h"

#include <algorithm>

namespace rw {

void Camera2D::set_zoom(Vec2 z) {
    // A zero or negative zoom would turn the view inside out.
    zoom_ = Vec2(z.x > 0.001f ? z.x : 0.001f, z.y > 0.001f ? z.y : 0.001f);
}

void Camera2D::make_current() {
    if (tree()) {
        View::of(*tree()).make_current(this);
    }
}

bool Camera2D::is_current() const {
    return tree() && View::of(*tree()).current_camera() == this;
}

Vec2 Camera2D::screen_center(Vec2 view_size) const {
    Vec2 half{view_size.x * 0.5f / zoom_.x, view_size.y * 0.5f / zoom_.y};
    Vec2 top_left = global_position() - half;
    // The low limit is checked last, so it wins. With limits 0 to 200 and an extent of 320, a
    // start of -60 becomes -120, then 0.
    auto clamp_axis = [](float start, float extent, float lo, float hi) {
        if (start + extent > hi) {
            start = hi - extent;
        }
        if (start < lo) {
            start = lo;
        }
        return start;
    };
    top_left.x = clamp_axis(top_left.x, half.x * 2, float(limit_left_), float(limit_right_));
    top_left.y = clamp_axis(top_left.y, half.y * 2, float(limit_top_), float(limit_bottom_));
    // The offset comes after the limits, so a shake or a lean still moves a
    // view that stands against them.
    return top_left + half + offset_;
}

Transform2D Camera2D::canvas_transform(Vec2 view_size) const {
    Vec2 center = screen_center(view_size);
    Vec2 half{view_size.x * 0.5f / zoom_.x, view_size.y * 0.5f / zoom_.y};
    Vec2 top_left = center - half;
    // Sends top_left to the view's origin: at zoom 2, a 640-wide view centred on x = 160 puts that
    // point at 320.
    return Transform2D({zoom_.x, 0}, {0, zoom_.y}, {-top_left.x * zoom_.x, -top_left.y * zoom_.y});
}

void Camera2D::set_current(bool current) {
    // Remembered for _enter_tree(), since make_current() does nothing outside a tree. Passing
    // false only clears this wish.
    wants_current_ = current;
    if (current) {
        make_current();
    }
}

void Camera2D::_enter_tree() {
    View& view = View::of(*tree());
    view.camera_entered(this);
    if (wants_current_) {
        view.make_current(this);
    }
}

void Camera2D::_exit_tree() {
    View::of(*tree()).camera_exited(this);
}

void Camera2D::register_type(ClassRegistry& r) {
    r.add<Camera2D>("Camera2D", "Node2D")
        .setting("zoom", &Camera2D::set_zoom)
        .setting("offset", &Camera2D::set_offset)
        .setting("limit_left", &Camera2D::set_limit_left)
        .setting("limit_top", &Camera2D::set_limit_top)
        .setting("limit_right", &Camera2D::set_limit_right)
        .setting("limit_bottom", &Camera2D::set_limit_bottom)
        .setting("enabled", &Camera2D::set_enabled)
        .setting("current", &Camera2D::set_current);
}

} // namespace rw
