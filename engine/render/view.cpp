/*
 * Chooses the camera that maps the world into the view, and the display that answers for the
 * window. Cameras are held by NodeRef and checked at each query, so no choice is cached.
 */
#include "engine/render/view.h"

#include "engine/render/camera_2d.h"
#include "engine/render/display.h"

#include <algorithm>

namespace rw {

View::View(SceneTree& tree) : tree_(tree) {}

View::~View() = default;

void View::set_size(Vec2 size) {
    // An unchanged or non-positive size is ignored without a signal.
    if (size == size_ || size.x <= 0 || size.y <= 0) {
        return;
    }
    size_ = size;
    size_changed.emit();
}

Camera2D* View::current_camera() const {
    auto usable = [](Camera2D* c) { return c && c->is_inside_tree() && c->is_enabled(); };
    if (Camera2D* c = current_.get(); usable(c)) {
        return c;
    }
    // Falls back to the usable camera that entered first. current_ is kept, so a disabled choice
    // takes over again once enabled.
    for (const auto& ref : cameras_) {
        if (Camera2D* c = ref.get(); usable(c)) {
            return c;
        }
    }
    return nullptr;
}

Transform2D View::canvas_transform() const {
    Camera2D* cam = current_camera();
    return cam ? cam->canvas_transform(size_) : Transform2D();
}

Display& View::display() const {
    if (display_) {
        return *display_;
    }
    if (!headless_) {
        // Made on first use and then kept, so its settings outlast an attached window.
        headless_ = std::make_unique<Display>();
    }
    return *headless_;
}

void View::set_display(Display* display) {
    // Not owned: detach it with nullptr before it is destroyed.
    display_ = display;
}

void View::camera_entered(Camera2D* camera) {
    std::erase_if(cameras_, [](const NodeRef<Camera2D>& r) { return !r; });
    cameras_.emplace_back(camera);
}

void View::camera_exited(Camera2D* camera) {
    std::erase_if(cameras_, [camera](const NodeRef<Camera2D>& r) { return !r || r == camera; });
}

void View::make_current(Camera2D* camera) {
    current_ = NodeRef<Camera2D>(camera);
}

} // namespace rw
