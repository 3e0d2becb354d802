#pragma once
// What the physics world needs of a node to collide with its tiles: the
// grid the resources loaded (each cell's collision kind comes from its
// tileset), the size of a cell and where the grid lies. The render module's
// TileLayer is one; physics knows nothing of how tiles are drawn.

#include "engine/core/math.h"
#include "engine/resources/tile_grid.h"

namespace rw {

class Node;

class TileCollider {
public:
    virtual ~TileCollider() = default;
    // The node reported as the collider of a tile contact.
    virtual Node& collider_node() = 0;
    // The cells to collide with; nullptr while there are none (no map yet,
    // or switched off).
    virtual const TileGrid* collision_grid() const = 0;
    // One cell in the collider's local space.
    virtual Vec2 collision_cell_size() const = 0;
    // Local space to the world.
    virtual Transform2D collision_transform() const = 0;
};

} // namespace rw
