#pragma once
// Each level of the journey has its own look within the one palette: its
// tilesets repaint the shared atlases colour for colour (same layout, same
// shapes, same collisions, so any map reads with any of them), its past is a
// swamp of its own mood and its future the junkyard under other colours.

#include "tools/artgen/backgrounds.h"
#include "tools/artgen/image.h"

#include <string>
#include <utility>
#include <vector>

namespace rw::art {

// Palette colour pairs, applied all at once (a colour is never remapped twice).
using Recolour = std::vector<std::pair<Rgba, Rgba>>;

struct LevelLook {
    std::string name; // "level1": textures/tilesets/swamp_level1.png, ...
    Recolour swamp;   // the past's tiles
    Recolour trash;   // the future's tiles and backdrops
    SwampMood past;   // the past's backdrops
};

const std::vector<LevelLook>& level_looks();

Image recoloured(const Image& img, const Recolour& table);

} // namespace rw::art
