#pragma once
// A trigger area: reports bodies (static or character) and other areas whose
// shapes overlap its own. Reports are made during the physics step, after
// every body has moved: first the bodies that left, then those that entered,
// then the same for areas, each list in the order the objects were created.
// Touching the edge is not inside. Layers and masks filter both kinds.
//
// Switching `monitoring` off reports every body and area inside as exited at
// once (if asked during a physics step, at the end of that step); switching it
// on reports those inside as entered at the next report. A switch undone
// before it took effect reports nothing. A body or area leaving the tree is
// reported as exited when it leaves.
//
// An area that is not `monitorable` is not seen by other areas: switching it
// off makes the areas holding it report it exited at their next report, and
// switching it on makes them report it entered at their next report.

#include "engine/physics/collision_object_2d.h"

#include <vector>

namespace rw {

class Area2D : public CollisionObject2D {
public:
    using CollisionObject2D::CollisionObject2D;
    const char* type_name() const override { return "Area2D"; }

    bool is_monitoring() const { return monitoring_; }
    void set_monitoring(bool on);
    bool is_monitorable() const { return monitorable_; }
    void set_monitorable(bool on) { monitorable_ = on; }

    // The bodies inside as of the last report, in creation order.
    std::vector<Node*> get_overlapping_bodies() const;
    bool overlaps_body(const Node* body) const;
    bool has_overlapping_bodies() const { return !get_overlapping_bodies().empty(); }
    // The detectable areas inside as of the last report, in creation order.
    std::vector<Node*> get_overlapping_areas() const;
    bool overlaps_area(const Node* area) const;

    Signal<Node*> body_entered;
    Signal<Node*> body_exited;
    Signal<Node*> area_entered;
    Signal<Node*> area_exited;

private:
    friend class PhysicsWorld;
    // Stops detecting now: forgets what is inside and reports it exited.
    void stop_detecting();

    bool monitoring_ = true;
    bool monitorable_ = true;
    bool detecting_ = true; // monitoring as it applies to reports
    bool off_pending_ = false;
    // Sorted by object id (creation order).
    std::vector<NodeRef<PhysicsBody2D>> inside_;
    std::vector<NodeRef<Area2D>> areas_inside_;
};

} // namespace rw
