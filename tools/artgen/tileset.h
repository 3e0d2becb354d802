#pragma once
// The two tileset atlases: the swamp of the past and the trash of the future,
// painted over the shared layout of tile_roles.h.

#include "tools/artgen/image.h"
#include "tools/artgen/tile_roles.h"

#include <string>

namespace rw::art {

enum class Era { Swamp, Trash };

// One 16x16 terrain tile for the given neighbourhood.
Image paint_terrain(Era era, const tiles::Ground& ground, int variant);
// Platforms, liquids and decorations, by role name (a 16x16 tile; tall
// pieces are painted whole by paint_tall_piece and cut in two).
Image paint_piece(Era era, const std::string& role);
Image paint_tall_piece(Era era, char which); // 'a', 'b', 'c' or 's', 16x32
// The 16x32 sprites of the sprite strip (see tiles::kSpriteSlots).
Image paint_strip_sprite(Era era, char which); // 'a', 'b' or 'c'

Image build_atlas(Era era);
// A Tiled tileset (JSON) describing the atlas: tile size, columns and each
// role's name and collision as tile properties. `name` defaults to the era's.
std::string tileset_json(Era era, const std::string& image_name, const std::string& name = "");

} // namespace rw::art
