// PhysicsWorld after each step: which bodies and areas each detecting
// area now overlaps, reported as entered and exited, then the switch-offs
// that were put off to the end of the step.

#include "engine/physics/physics_world.h"

#include "engine/physics/area_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_world_hash.h"

namespace rw {

using physics::is_finite;

namespace {

// The sorts and the binary search in report_difference must share this order, or the search would
// miss entries.
bool by_creation(const CollisionObject2D* a, const CollisionObject2D* b) {
    return a->object_id() < b->object_id();
}

// Makes `inside` what `now` (sorted by creation) holds and reports the
// difference: those that left, then those that entered, while `area` lives.
template <class T>
void report_difference(const NodeRef<Area2D>& area, std::vector<NodeRef<T>>& inside,
                       const std::vector<T*>& now, Signal<Node*>& exited, Signal<Node*>& entered) {
    // With A and B inside and B and C now, A goes to left and C to arrived. The list becomes B and
    // C, then A is reported as exited and C as entered. An object freed meanwhile reads as null
    // and gets no exit report.
    std::vector<NodeRef<T>> left, arrived;
    for (const auto& r : inside) {
        T* o = r.get();
        if (o && !std::binary_search(now.begin(), now.end(), o, by_creation)) {
            left.push_back(r);
        }
    }
    for (T* o : now) {
        bool known = std::any_of(inside.begin(), inside.end(),
                                 [o](const NodeRef<T>& r) { return r.get() == o; });
        if (!known) {
            arrived.emplace_back(o);
        }
    }
    if (left.empty() && arrived.empty()) {
        return;
    }
    // Updated before any signal, so handlers see the new state. Nothing touches the list
    // afterwards, because it belongs to the area and a handler may free that.
    inside.assign(now.begin(), now.end());
    for (auto& r : left) {
        // The area is tested before each emit because the signal is a member of it. The object is
        // looked up again too, since an earlier handler may have freed it.
        if (T* o = r.get(); o && area) {
            exited.emit(o);
        }
    }
    for (auto& r : arrived) {
        if (T* o = r.get(); o && area) {
            entered.emit(o);
        }
    }
}

} // namespace

// Bounds are compared first, for the whole objects and then for each pair of pieces, so the exact
// test runs only on close pairs. It passes null for the details, as only yes or no is wanted.
bool PhysicsWorld::overlaps(const CollisionObject2D& a, const CollisionObject2D& b) const {
    if (!a.bounds_.intersects(b.bounds_)) {
        return false;
    }
    for (const auto& pa : a.pieces_) {
        for (const auto& pb : b.pieces_) {
            if (pa.view.bounds.intersects(pb.view.bounds) &&
                physics::penetration(pa.view, {}, pb.view, 0.0f, nullptr)) {
                return true;
            }
        }
    }
    return false;
}

void PhysicsWorld::report_areas() {
    ensure_synced();
    // A copy made of refs, because handlers run inside the loop below and may add, remove or free
    // areas.
    std::vector<NodeRef<Area2D>> areas(areas_.begin(), areas_.end());
    // The areas others may see, by left edge: each detecting area looks only
    // at those whose left edge is within the widest one's width of its own.
    struct Detectable {
        float left;
        NodeRef<Area2D> area;
    };
    std::vector<Detectable> detectable;
    float widest = 0.0f;
    for (Area2D* a : areas_) {
        if (a->monitorable_ && a->is_inside_tree() && !a->pieces_.empty() &&
            is_finite(a->bounds_)) {
            detectable.push_back({a->bounds_.position.x, NodeRef<Area2D>(a)});
            widest = std::max(widest, a->bounds_.size.x);
        }
    }
    std::sort(detectable.begin(), detectable.end(),
              [](const Detectable& x, const Detectable& y) { return x.left < y.left; });
    std::vector<PhysicsBody2D*> bodies_now;
    std::vector<Area2D*> areas_now;
    for (auto& ref : areas) {
        Area2D* area = ref.get();
        // Checked on each turn rather than when copying, since handlers of an earlier area may
        // have changed this one.
        if (!area || !area->detecting_ || !area->is_inside_tree() || area->world_ != this) {
            continue;
        }
        bodies_now.clear();
        // An area without pieces keeps an empty list, so everything it held is reported as exited.
        if (!area->pieces_.empty()) {
            hash_query(area->bounds_, [&](CollisionObject2D& other) {
                if ((area->mask_ & other.layer_) != 0 && overlaps(*area, other)) {
                    // The cast holds because hash_update keeps areas out of the hash. The callback
                    // only collects; signals wait until the query is over, as handlers could
                    // change the lists being walked.
                    bodies_now.push_back(static_cast<PhysicsBody2D*>(&other));
                }
            });
        }
        std::sort(bodies_now.begin(), bodies_now.end(), by_creation);
        report_difference(ref, area->inside_, bodies_now, area->body_exited, area->body_entered);
        // The body handlers may have freed the area or switched it off, so it is checked again
        // before its area list is used.
        if (!ref || !area->detecting_) {
            continue;
        }
        areas_now.clear();
        if (!area->pieces_.empty() && is_finite(area->bounds_)) {
            // With a widest area of 100 and this one spanning 300 to 350, only left edges from 200
            // up to 350 are tried. One starting at 190 ends at 290 at the latest and cannot reach.
            const float from = area->bounds_.position.x - widest;
            const float to = area->bounds_.end().x;
            auto it = std::lower_bound(detectable.begin(), detectable.end(), from,
                                       [](const Detectable& d, float x) { return d.left < x; });
            for (; it != detectable.end() && it->left < to; ++it) {
                // Handlers may have freed it, taken it out or hidden it since.
                Area2D* other = it->area.get();
                if (other && other != area && other->world_ == this && other->monitorable_ &&
                    other->is_inside_tree() && (area->mask_ & other->layer_) != 0 &&
                    overlaps(*area, *other)) {
                    areas_now.push_back(other);
                }
            }
        }
        std::sort(areas_now.begin(), areas_now.end(), by_creation);
        report_difference(ref, area->areas_inside_, areas_now, area->area_exited,
                          area->area_entered);
    }
}

void PhysicsWorld::defer_shape_off(CollisionShapeBase* shape) {
    shapes_off_.emplace_back(shape);
}

void PhysicsWorld::defer_area_off(Area2D* area) {
    areas_off_.emplace_back(area);
}

// Whatever is still queued after 16 rounds stays in the lists for the next call, so handlers that
// keep switching things off cannot hang the frame.
void PhysicsWorld::apply_deferred() {
    // Exits reported here may switch more things off; those go in this round too.
    for (int round = 0; round < 16 && (!shapes_off_.empty() || !areas_off_.empty()); ++round) {
        // The queue is moved to a local first, because the calls below may append to it while the
        // loop runs.
        auto shapes = std::move(shapes_off_);
        shapes_off_.clear();
        for (auto& ref : shapes) {
            CollisionShapeBase* shape = ref.get();
            // The flag decides, not the queue entry: a shape queued twice is handled once, and one
            // whose flag was cleared in the meantime is left as it is.
            if (!shape || !shape->off_pending_) {
                continue;
            }
            shape->off_pending_ = false;
            shape->active_ = false;
            CollisionObject2D* obj = shape->collision_object();
            if (obj && obj->world_ == this) {
                shapes_changed(*obj);
            }
        }
        auto areas = std::move(areas_off_);
        areas_off_.clear();
        for (auto& ref : areas) {
            Area2D* area = ref.get();
            if (area && area->off_pending_) {
                area->off_pending_ = false;
                area->stop_detecting();
            }
        }
    }
}

} // namespace rw
