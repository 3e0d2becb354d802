#pragma once
// A prop that can tell what of it would be solid in the other era, so the
// robot can look before it switches (EraPeek asks every member of
// `time_objects` that offers it).

#include "engine/core/math.h"

#include <vector>

namespace rw {
class CollisionObject2D;
class CollisionShapeBase;
} // namespace rw

namespace rewild {

class EraPeekSource {
public:
    virtual ~EraPeekSource() = default;
    // Appends, in world space, the boxes that would collide once the level
    // switches away from `is_future`.
    virtual void other_era_solids(bool is_future, std::vector<rw::Rect2>& out) const = 0;
};

// The world-space bounds of every convex piece of a shape, or of all of a
// body's shapes, whether they are switched on or not.
void append_shape_bounds(const rw::CollisionShapeBase& shape, std::vector<rw::Rect2>& out);
void append_shape_bounds(const rw::CollisionObject2D& body, std::vector<rw::Rect2>& out);

} // namespace rewild
