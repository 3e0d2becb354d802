#pragma once
// The tree's view: the logical screen of 1280x720 pixels that the game lays
// out in, the world camera that looks into it, and the display it is shown
// on. The view's size stays the logical size (the window letterboxes it);
// size_changed fires when the window's drawable size changes, so layouts
// that depend on the safe area can follow.

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/scene/scene_tree.h"

#include <memory>
#include <vector>

namespace rw {

class Camera2D;
class Display;

class View : public TreeSystem {
public:
    static constexpr Vec2 kLogicalSize{1280.0f, 720.0f};

    explicit View(SceneTree& tree);
    ~View() override;
    static View& of(SceneTree& tree) { return tree.system<View>(); }

    Vec2 size() const { return size_; }
    Rect2 visible_rect() const { return {{}, size_}; }
    // Changes the logical size (tests; the game keeps 1280x720).
    void set_size(Vec2 size);
    // Tells layouts that the output changed (the app calls it on resize).
    void notify_size_changed() { size_changed.emit(); }
    Signal<> size_changed;

    // The camera of the world canvas, or nullptr.
    Camera2D* current_camera() const;
    // World to view transform of the current camera (identity without one).
    Transform2D canvas_transform() const;
    Vec2 world_to_screen(Vec2 world) const { return canvas_transform().xform(world); }
    Vec2 screen_to_world(Vec2 screen) const {
        return canvas_transform().affine_inverse().xform(screen);
    }

    // The window's settings. Without a window (tests, headless runs) a
    // display that only remembers its settings answers.
    Display& display() const;
    // The app attaches its window here; nullptr goes back to the stand-in.
    void set_display(Display* display);

    SceneTree& tree() const { return tree_; }

private:
    friend class Camera2D;
    void camera_entered(Camera2D* camera);
    void camera_exited(Camera2D* camera);
    void make_current(Camera2D* camera);

    SceneTree& tree_;
    Vec2 size_ = kLogicalSize;
    std::vector<NodeRef<Camera2D>> cameras_;
    NodeRef<Camera2D> current_;
    Display* display_ = nullptr;
    mutable std::unique_ptr<Display> headless_;
};

} // namespace rw
