#pragma once
// The world canvas's camera. It sits on its parent (the player, usually) and
// centres the view on its global position, magnified by `zoom` (2 shows
// everything twice as big) and kept inside the limits (world pixels; when the
// limits are narrower than the view, the left and top ones win), then moves
// it by `offset` (world pixels), which may go past the limits: a shake or a
// lean shows at the level's edges too.
// The current camera is the one made current last, else the first enabled
// camera in tree order.

#include "engine/render/canvas_item_2d.h"

namespace rw {

class ClassRegistry;

class Camera2D : public CanvasItem2D {
public:
    using CanvasItem2D::CanvasItem2D;
    // Scene-file type and settings (see render_types.h).
    static void register_type(ClassRegistry& registry);
    const char* type_name() const override { return "Camera2D"; }

    static constexpr int kNoLimit = 10000000;

    Vec2 zoom() const { return zoom_; }
    void set_zoom(Vec2 z);
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o) { offset_ = o; }

    int limit_left() const { return limit_left_; }
    void set_limit_left(int v) { limit_left_ = v; }
    int limit_top() const { return limit_top_; }
    void set_limit_top(int v) { limit_top_ = v; }
    int limit_right() const { return limit_right_; }
    void set_limit_right(int v) { limit_right_ = v; }
    int limit_bottom() const { return limit_bottom_; }
    void set_limit_bottom(int v) { limit_bottom_ = v; }

    bool is_enabled() const { return enabled_; }
    void set_enabled(bool e) { enabled_ = e; }
    void make_current();
    bool is_current() const;
    // Scene data: becomes the current camera when it enters the tree.
    void set_current(bool current);

    // World point at the middle of the view, after offset and limits, for a
    // view of `view_size` logical pixels.
    Vec2 screen_center(Vec2 view_size) const;
    // World to view transform: a world point p lands at xform(p).
    Transform2D canvas_transform(Vec2 view_size) const;

protected:
    void _enter_tree() override;
    void _exit_tree() override;

private:
    Vec2 zoom_{1.0f, 1.0f};
    Vec2 offset_;
    int limit_left_ = -kNoLimit;
    int limit_top_ = -kNoLimit;
    int limit_right_ = kNoLimit;
    int limit_bottom_ = kNoLimit;
    bool enabled_ = true;
    bool wants_current_ = false;
};

} // namespace rw
