/*
 * Works out where parallax layers sit on screen from the camera's scroll, or from the scroll set
 * by code when no camera is current. A layer's get_transform walks up to its background, asks it
 * for the scroll and zoom in effect, and wraps the resulting place by the screen period. These
 * values are computed on demand, so a changed setting shows in the next transform read.
 */
#include "engine/render/parallax_background.h"
#include "engine/resources/class_registry.h"

#include "engine/render/camera_2d.h"
#include "engine/render/view.h"

#include <cmath>

namespace rw {

Vec2 ParallaxBackground::effective_scroll() const {
    Vec2 scroll = scroll_offset_;
    if (tree()) {
        View& view = View::of(*tree());
        if (view.current_camera()) {
            // The camera's scroll replaces scroll_offset_ and is not added to it; the base offset
            // and scale apply either way.
            scroll = view.canvas_transform().origin;
        }
    }
    return base_offset_ + scroll * base_scale_;
}

Vec2 ParallaxBackground::effective_zoom() const {
    if (ignore_camera_zoom_ || !tree()) {
        return {1.0f, 1.0f};
    }
    Camera2D* cam = View::of(*tree()).current_camera();
    return cam ? cam->zoom() : Vec2(1.0f, 1.0f);
}

const ParallaxBackground* ParallaxLayer::background() const {
    // Layers may sit in plain 2D groups inside the background (one group per
    // set of layers that fade together); the group's own transform still applies.
    for (const Node* n = parent(); n; n = n->parent()) {
        if (auto* bg = dynamic_cast<const ParallaxBackground*>(n)) {
            return bg;
        }
        // Another ParallaxLayer on the way up ends the search, so a nested layer takes its plain
        // 2D transform and is not scrolled a second time.
        if (!dynamic_cast<const Node2D*>(n) || dynamic_cast<const ParallaxLayer*>(n)) {
            return nullptr;
        }
    }
    return nullptr;
}

Vec2 ParallaxLayer::screen_period() const {
    const ParallaxBackground* bg = background();
    Vec2 zoom = bg ? bg->effective_zoom() : Vec2(1.0f, 1.0f);
    return {mirroring_.x > 0 ? mirroring_.x * zoom.x * scale().x : 0.0f,
            mirroring_.y > 0 ? mirroring_.y * zoom.y * scale().y : 0.0f};
}

Transform2D ParallaxLayer::get_transform() const {
    const ParallaxBackground* bg = background();
    if (!bg) {
        return Node2D::get_transform();
    }
    Vec2 zoom = bg->effective_zoom();
    Vec2 place = bg->effective_scroll() * motion_scale_ + (motion_offset_ + position()) * zoom;
    Vec2 period = screen_period();
    // With a period of 100, a place of 30 becomes -70, 250 becomes -50 and 200 becomes 0. The
    // check also avoids dividing by a zero period.
    if (period.x > 0) {
        place.x -= period.x * std::ceil(place.x / period.x);
    }
    if (period.y > 0) {
        place.y -= period.y * std::ceil(place.y / period.y);
    }
    Transform2D local = Transform2D::from_parts({}, rotation(), scale() * zoom);
    // The zoom is already in `place`, so the origin is set directly.
    local.origin = place;
    return local;
}

void ParallaxBackground::register_type(ClassRegistry& r) {
    r.add<ParallaxBackground>("ParallaxBackground", "CanvasLayer")
        .setting("scroll_offset", &ParallaxBackground::set_scroll_offset)
        .setting("scroll_base_offset", &ParallaxBackground::set_scroll_base_offset)
        .setting("scroll_base_scale", &ParallaxBackground::set_scroll_base_scale)
        .setting("scroll_ignore_camera_zoom", &ParallaxBackground::set_ignore_camera_zoom);
}

void ParallaxLayer::register_type(ClassRegistry& r) {
    r.add<ParallaxLayer>("ParallaxLayer", "Node2D")
        .setting("motion_scale", &ParallaxLayer::set_motion_scale)
        .setting("motion_offset", &ParallaxLayer::set_motion_offset)
        .setting("motion_mirroring", &ParallaxLayer::set_motion_mirroring);
}

} // namespace rw
