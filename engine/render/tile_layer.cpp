#include "engine/render/tile_layer.h"

#include <cmath>

namespace rw {

std::pair<int, int> TileLayer::local_to_cell(Vec2 local) const {
    Vec2 ts = tile_size();
    return {static_cast<int>(std::floor(local.x / ts.x)), static_cast<int>(std::floor(local.y / ts.y))};
}

} // namespace rw
