/*
 * Switches an area's detection on and off and answers what is inside it. The queries read two
 * lists of node references, which switching off empties while emitting the exit signals, either at
 * once or, during a physics step, through the world.
 */
#include "engine/physics/area_2d.h"

#include "engine/physics/physics_world.h"

namespace rw {

void Area2D::set_monitoring(bool on) {
    if (on == monitoring_) {
        return;
    }
    monitoring_ = on;
    if (on) {
        // A switch-off still waiting is simply undone: detection never changed.
        off_pending_ = false;
        detecting_ = true;
        return;
    }
    // Mid-step the lists must stay as they are, so the world gets the request; until it is carried
    // out monitoring_ is already false while detecting_ is still true.
    if (world() && tree() && tree()->is_in_physics_step()) {
        if (!off_pending_) {
            off_pending_ = true;
            world()->defer_area_off(this);
        }
        return;
    }
    stop_detecting();
}

void Area2D::stop_detecting() {
    detecting_ = false;
    // Emptied before any signal goes out, so a handler asking for overlaps finds none and cannot
    // disturb the loops below.
    auto inside = std::move(inside_);
    inside_.clear();
    auto areas = std::move(areas_inside_);
    areas_inside_.clear();
    // A handler may destroy this area; the reference then turns empty and no further signal is
    // emitted.
    NodeRef<Area2D> self(this);
    for (auto& ref : inside) {
        if (PhysicsBody2D* body = ref.get(); body && self) {
            body_exited.emit(body);
        }
    }
    for (auto& ref : areas) {
        if (Area2D* area = ref.get(); area && self) {
            area_exited.emit(area);
        }
    }
}

std::vector<Node*> Area2D::get_overlapping_areas() const {
    std::vector<Node*> out;
    for (const auto& ref : areas_inside_) {
        if (Area2D* area = ref.get()) {
            out.push_back(area);
        }
    }
    return out;
}

bool Area2D::overlaps_area(const Node* area) const {
    for (const auto& ref : areas_inside_) {
        if (ref.get() == area) {
            return true;
        }
    }
    return false;
}

std::vector<Node*> Area2D::get_overlapping_bodies() const {
    std::vector<Node*> out;
    for (const auto& ref : inside_) {
        if (PhysicsBody2D* body = ref.get()) {
            out.push_back(body);
        }
    }
    return out;
}

bool Area2D::overlaps_body(const Node* body) const {
    for (const auto& ref : inside_) {
        if (ref.get() == body) {
            return true;
        }
    }
    return false;
}

} // namespace rw
