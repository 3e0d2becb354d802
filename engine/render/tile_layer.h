#pragma once
// One layer of tiles. Shown: drawn when also enabled. Enabled: takes part in
// the world at all; a disabled layer neither draws nor collides. Its
// processing flag follows the node's own process flag.

#include "engine/render/canvas_item_2d.h"
#include "engine/render/texture.h"
#include "engine/resources/tile_collider.h"
#include "engine/resources/tile_grid.h"

#include <memory>
#include <string>

namespace rw {

class ClassRegistry;

class TileLayer : public CanvasItem2D, public TileCollider {
public:
    using CanvasItem2D::CanvasItem2D;
    // Scene-file type and settings (see render_types.h).
    static void register_type(ClassRegistry& registry);
    const char* type_name() const override { return "TileLayer"; }

    const std::shared_ptr<TileGrid>& grid() const { return grid_; }
    void set_grid(std::shared_ptr<TileGrid> grid) {
        grid_ = std::move(grid);
        ++revision_;
    }
    // Bumped whenever the cells change, so caches (physics, drawing) refresh.
    uint64_t revision() const { return revision_; }
    void mark_changed() { ++revision_; }

    bool is_enabled() const { return enabled_; }
    void set_enabled(bool e) { enabled_ = e; }
    // "Shown" is the canvas item's visibility.
    bool is_shown() const { return is_visible(); }
    void set_shown(bool s) { set_visible(s); }

    Vec2 tile_size() const {
        return grid_ ? Vec2(float(grid_->tileset.tile_width), float(grid_->tileset.tile_height))
                     : Vec2(16, 16);
    }
    // Cell coordinates of a point in this layer's local space.
    std::pair<int, int> local_to_cell(Vec2 local) const;

    // Scene data: the tile layer `layer` of the Tiled map `map` (resource
    // path), loaded once both are known.
    void set_map_path(std::string path);
    void set_layer_name(std::string name);
    const std::string& map_path() const { return map_path_; }
    const std::string& layer_name() const { return layer_name_; }

    // The tileset atlas: loaded from the grid's tileset image on first draw
    // unless one was given.
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }
    void set_atlas(std::shared_ptr<Texture> atlas);

    Rect2 get_draw_rect() const override;
    // Draws only the cells inside the visible part of the target.
    void draw_content(Canvas& canvas) override;
    void for_each_picture(const std::function<void(const Texture&)>& visit) const override {
        if (atlas_) {
            visit(*atlas_);
        }
    }
    // Cells drawn by the last draw_content (tests and benchmarks).
    int last_drawn_cells() const { return last_drawn_; }

    // What physics collides with: the grid while enabled, in global space.
    Node& collider_node() override { return *this; }
    const TileGrid* collision_grid() const override { return enabled_ ? grid_.get() : nullptr; }
    Vec2 collision_cell_size() const override { return tile_size(); }
    Transform2D collision_transform() const override { return get_global_transform(); }

private:
    void load_map();

    std::string map_path_;
    std::string layer_name_;
    std::shared_ptr<Texture> atlas_;
    std::string atlas_source_; // image path the atlas was loaded from
    bool atlas_given_ = false;
    int last_drawn_ = 0;
    std::shared_ptr<TileGrid> grid_;
    uint64_t revision_ = 0;
    bool enabled_ = true;
};

} // namespace rw
