#pragma once
// The pixel-trash look of a pollution spot: sprites cut from two regions of
// the trash tileset atlas and an optional extra polygon, chosen by substrings
// of the spot's id (case-sensitive, first matching row wins).

#include "engine/core/math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {
class Node2D;
}

namespace rewild {

inline constexpr const char* kTrashAtlas = "textures/tilesets/trash.png";

struct PixelTrashSprite {
    rw::Rect2 region;
    rw::Vec2 position;
    rw::Vec2 scale;
    rw::Color tint;
};

struct PixelTrashPolygon {
    rw::Vec2 position;
    std::vector<rw::Vec2> points;
    rw::Color color;
};

struct PixelTrashVariant {
    std::string name; // "toxic", "oil", "scrap" or "default"
    std::vector<PixelTrashSprite> sprites;
    std::vector<PixelTrashPolygon> polygons; // none or one
};

const PixelTrashVariant& pixel_trash_variant(std::string_view eco_id);

// A node `PixelTrashCluster` with the variant's sprites (z 5 above it, over
// the polygon) and then its polygon, in table order.
std::unique_ptr<rw::Node2D> build_pixel_trash_cluster(std::string_view eco_id);

// The mark over a spot that wants the interact key: a key cap with an arrow
// pointing down at the trash, bobbing gently, so it reads apart from the
// spots that clean at a touch. Named `InteractMarker`.
inline constexpr const char* kInteractMarker = "InteractMarker";
std::unique_ptr<rw::Node2D> build_interact_marker();

} // namespace rewild
