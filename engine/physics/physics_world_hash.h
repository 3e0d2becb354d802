#pragma once
// PhysicsWorld's spatial hash seen from its queries: the cell of a
// coordinate and the walk over the bodies and areas whose bounds meet a
// region. Internal to engine/physics/physics_world*.cpp.

#include "engine/physics/collision_object_2d.h"
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

namespace rw::physics {

// Queries spanning more cells than this walk the bodies instead.
constexpr int64_t kMaxQueryCells = 1024;

inline int cell_of(float v) {
    float c = std::floor(v / PhysicsWorld::kCellSize);
    return std::isfinite(c) ? static_cast<int>(std::clamp(c, -1e8f, 1e8f)) : 0;
}

inline bool is_finite(const Rect2& r) {
    return std::isfinite(r.position.x) && std::isfinite(r.position.y) && std::isfinite(r.size.x) &&
           std::isfinite(r.size.y);
}

} // namespace rw::physics

namespace rw {

// Calls fn once for each object in the hash whose bounds meet region.
template <class F> void PhysicsWorld::hash_query(Rect2 region, F&& fn) {
    if (++stamp_ == 0) {
        for (CollisionObject2D* obj : objects_) {
            obj->query_stamp_ = 0;
        }
        stamp_ = 1;
    }
    auto visit = [&](CollisionObject2D* obj) {
        if (obj->query_stamp_ != stamp_) {
            obj->query_stamp_ = stamp_;
            if (obj->bounds_.intersects(region)) {
                fn(*obj);
            }
        }
    };
    for (CollisionObject2D* obj : large_) {
        visit(obj);
    }
    int x0 = physics::cell_of(region.position.x), y0 = physics::cell_of(region.position.y);
    int x1 = physics::cell_of(region.end().x), y1 = physics::cell_of(region.end().y);
    if (static_cast<int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > physics::kMaxQueryCells) {
        for (PhysicsBody2D* body : bodies_) {
            if (body->in_hash_) {
                visit(body);
            }
        }
        return;
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // The callbacks never change the hash, so the list can be walked as it is.
            if (const auto* list = cells_.find(x, y)) {
                for (CollisionObject2D* obj : *list) {
                    visit(obj);
                }
            }
        }
    }
}

} // namespace rw
