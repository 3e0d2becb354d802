#pragma once
// Tile data shared by the Tiled importer, the tile layer node that draws it
// and the physics that collides with it. Cells hold tile ids local to the
// layer's tileset (0 = empty, n = the tileset's tile n-1); flip bits are
// already masked off by the importer.

#include "engine/core/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rw {

enum class TileCollision : uint8_t { None, Full, OneWay };

struct TileSetInfo {
    std::string name;
    std::string image; // resource path of the atlas image
    int tile_width = 16;
    int tile_height = 16;
    int columns = 1;
    int tile_count = 0;
    // Per-tile collision kind, indexed by local tile index (id - 1). Tiles
    // beyond the vector are Full when `solid_by_default`, else None.
    std::vector<TileCollision> collision;
    bool solid_by_default = true;

    TileCollision collision_of(uint32_t id) const {
        if (id == 0) {
            return TileCollision::None;
        }
        size_t i = id - 1;
        if (i < collision.size()) {
            return collision[i];
        }
        return solid_by_default ? TileCollision::Full : TileCollision::None;
    }
    // Atlas region of a tile id (id >= 1). Wide arithmetic: a cell may hold
    // any id the map file gave, even one past the tileset's last tile.
    Rect2 region_of(uint32_t id) const {
        int64_t i = int64_t{id} - 1;
        int64_t c = columns > 0 ? columns : 1;
        return Rect2(float((i % c) * tile_width), float((i / c) * tile_height), float(tile_width),
                     float(tile_height));
    }
};

struct TileGrid {
    std::string name;
    int width = 0;               // in cells
    int height = 0;              // in cells
    std::vector<uint32_t> cells; // row-major, width * height
    // Flip flags per cell, parallel to `cells`; empty when no tile is flipped.
    std::vector<uint8_t> flips;
    TileSetInfo tileset;

    static constexpr uint8_t kFlipH = 1; // mirrored left to right
    static constexpr uint8_t kFlipV = 2; // mirrored top to bottom
    static constexpr uint8_t kFlipD = 4; // mirrored on the diagonal (with H/V: rotations)

    uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0;
        }
        return cells[static_cast<size_t>(y) * width + x];
    }
    uint8_t flip_at(int x, int y) const {
        if (flips.empty() || x < 0 || y < 0 || x >= width || y >= height) {
            return 0;
        }
        return flips[static_cast<size_t>(y) * width + x];
    }
    void set(int x, int y, uint32_t id) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            cells[static_cast<size_t>(y) * width + x] = id;
        }
    }
    void resize(int w, int h) {
        width = w;
        height = h;
        cells.assign(static_cast<size_t>(w) * h, 0);
        flips.clear();
    }
};

} // namespace rw
