/*
 * Loads one layer of a map into a grid and draws the cells that are in view. Either name setter
 * calls load_map, which waits for both names and for a tree, then passes the result to set_grid.
 * The atlas is fetched later, in draw_content, when the tileset's image differs from the last one
 * tried. Cell sizes come from tile_size throughout, so drawing and point lookup agree.
 */
#include "engine/render/tile_layer.h"

#include "engine/core/index_cast.h"
#include "engine/core/log.h"
#include "engine/render/canvas.h"
#include "engine/resources/class_registry.h"
#include "engine/resources/resource_cache.h"
#include "engine/resources/resource_root.h"
#include "engine/resources/tiled_map.h"

#include <algorithm>
#include <cmath>

namespace rw {

std::pair<int, int> TileLayer::local_to_cell(Vec2 local) const {
    Vec2 ts = tile_size();
    // Rounding goes down, not towards zero: with 16-pixel tiles an x of -1 is in cell -1, not 0.
    // The result is not limited to the grid.
    return {floor_to_index(double(local.x) / ts.x), floor_to_index(double(local.y) / ts.y)};
}

void TileLayer::set_map_path(std::string path) {
    map_path_ = std::move(path);
    load_map();
}

void TileLayer::set_layer_name(std::string name) {
    layer_name_ = std::move(name);
    load_map();
}

void TileLayer::load_map() {
    // The names arrive one at a time, so the first setter stops here. Clearing a name also stops
    // here and keeps the current grid.
    if (map_path_.empty() || layer_name_.empty()) {
        return;
    }
    // The map is read once the layer is in a tree: its resources hold it.
    when_in_tree([this, map = map_path_, layer = layer_name_](SceneTree& tree) {
        // Each setter call may leave its own callback waiting. The copies taken then are compared
        // with the current names, so outdated requests load nothing.
        if (map != map_path_ || layer != layer_name_) {
            return; // changed again since
        }
        ResourceCache* cache = ResourceCache::of(tree);
        if (!cache) {
            log::error("TileLayer {}: no resources to load {} from", name(), map_path_);
            return;
        }
        // A failed load keeps the previous grid.
        if (std::shared_ptr<TileGrid> grid = load_tile_grid(*cache, map_path_, layer_name_)) {
            set_grid(std::move(grid));
        }
    });
}

void TileLayer::set_atlas(std::shared_ptr<Texture> atlas) {
    atlas_ = std::move(atlas);
    atlas_given_ = atlas_ != nullptr;
}

Rect2 TileLayer::get_draw_rect() const {
    if (!grid_) {
        return {};
    }
    Vec2 ts = tile_size();
    return Rect2({}, {ts.x * float(grid_->width), ts.y * float(grid_->height)});
}

void TileLayer::draw_content(Canvas& canvas) {
    // Reset before the early returns, so a skipped draw reports 0.
    last_drawn_ = 0;
    // Too few cells for the stated size would make the row pointers below run past the end.
    if (!enabled_ || !grid_ || grid_->width <= 0 || grid_->height <= 0 ||
        grid_->cells.size() < size_t(grid_->width) * size_t(grid_->height)) {
        return;
    }
    const TileSetInfo& ts = grid_->tileset;
    if (!atlas_given_ && atlas_source_ != ts.image) {
        // Recorded before loading, so an image that fails is not tried again on every draw.
        atlas_source_ = ts.image;
        atlas_ = ts.image.empty() || !tree() ? nullptr : load_texture_in(*tree(), ts.image);
    }
    if (!atlas_) {
        return;
    }
    Vec2 cell = tile_size();
    Rect2 view = canvas.visible_local_rect();
    // With 16-pixel cells, a view from x = 40 to 100 covers columns 2 to 6. When the view lies
    // wholly outside the grid, the first index exceeds the last and the loops do nothing.
    int x0 = std::max(0, floor_to_index(double(view.position.x) / cell.x));
    int y0 = std::max(0, floor_to_index(double(view.position.y) / cell.y));
    int x1 = std::min(grid_->width - 1, floor_to_index(double(view.end().x) / cell.x));
    int y1 = std::min(grid_->height - 1, floor_to_index(double(view.end().y) / cell.y));
    int drawn = 0;
    for (int y = y0; y <= y1; ++y) {
        const uint32_t* row = &grid_->cells[size_t(y) * size_t(grid_->width)];
        for (int x = x0; x <= x1; ++x) {
            uint32_t id = row[x];
            // Id 0 is an empty cell and is not counted as drawn.
            if (id == 0) {
                continue;
            }
            canvas.draw_texture_rect_region(
                *atlas_, Rect2(float(x) * cell.x, float(y) * cell.y, cell.x, cell.y),
                ts.region_of(id));
            ++drawn;
        }
    }
    last_drawn_ = drawn;
}

void TileLayer::register_type(ClassRegistry& r) {
    r.add<TileLayer>("TileLayer", "Node2D")
        .resource("map", &TileLayer::set_map_path)
        .setting("layer", &TileLayer::set_layer_name)
        .setting("enabled", &TileLayer::set_enabled)
        .setting("shown", &TileLayer::set_shown);
}

} // namespace rw
