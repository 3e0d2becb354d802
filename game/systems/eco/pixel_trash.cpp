/*
 * Builds the node trees that make up a spot's trash look and its interact marker. The id picks a
 * row from a fixed table, and the cluster builder turns that row into sprites and polygons. The
 * caller receives each finished tree and owns it until it is added to a parent. The marker moves
 * by itself once it is processed.
 */
#include "game/systems/eco/pixel_trash.h"

#include "engine/render/polygon_2d.h"
#include "engine/render/sprite_2d.h"

#include <cmath>

namespace rewild {

namespace {

constexpr rw::Rect2 kRegionA{296, 480, 16, 32};
constexpr rw::Rect2 kRegionB{264, 480, 16, 32};
// Sprites sit above the cluster so they cover its polygon.
constexpr int kSpriteZ = 5;

// pixel_trash_variant picks rows by position, 0 to 3, so a new row belongs at the end or the
// indices there must change too.
const std::vector<PixelTrashVariant>& variants() {
    static const std::vector<PixelTrashVariant> table = {
        {"toxic",
         {{kRegionA, {-8, -6}, {1.35f, 1.35f}, {0.62f, 1.0f, 0.32f, 1.0f}},
          {kRegionB, {11, -2}, {1.2f, 1.2f}, {0.74f, 1.0f, 0.42f, 1.0f}}},
         {{{0, 16}, {{-30, -6}, {30, -7}, {38, 8}, {-36, 9}}, {0.44f, 0.9f, 0.12f, 0.34f}}}},
        {"oil",
         {{kRegionB, {-10, 1}, {1.25f, 0.95f}, {0.16f, 0.17f, 0.18f, 1.0f}},
          {kRegionA, {10, 3}, {1.1f, 0.9f}, {0.05f, 0.06f, 0.07f, 1.0f}}},
         {{{0, 18},
           {{-34, -6}, {24, -9}, {39, 2}, {18, 10}, {-28, 8}},
           {0.02f, 0.025f, 0.03f, 0.86f}}}},
        {"scrap",
         {{kRegionB, {-18, 2}, {1.15f, 1.05f}, {0.86f, 0.76f, 0.62f, 1.0f}},
          {kRegionA, {2, -3}, {1.2f, 1.2f}, {0.72f, 0.74f, 0.75f, 1.0f}},
          {kRegionB, {21, 4}, {0.95f, 0.9f}, {0.42f, 0.48f, 0.55f, 1.0f}}},
         {{{0, 8},
           {{-34, 8}, {-18, -18}, {2, 2}, {28, -14}, {36, 9}},
           {0.22f, 0.24f, 0.26f, 1.0f}}}},
        {"default",
         {{kRegionB, {-9, 1}, {1.25f, 1.15f}, {0.92f, 0.84f, 0.72f, 1.0f}},
          {kRegionA, {10, 3}, {1.05f, 1.0f}, {0.78f, 0.78f, 0.72f, 1.0f}}},
         {}},
    };
    return table;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Bobs its drawing up and down by two pixels, once a second or so.
class Bobbing : public rw::CanvasItem2D {
public:
    Bobbing() : rw::CanvasItem2D(kInteractMarker) {}

protected:
    void _process(double delta) override {
        time_ += delta;
        // The height swings between -36 and -32 around kMarkerY. A full cycle takes 2 pi / 3.2,
        // about 1.96 s.
        set_position({0.0f, kMarkerY + 2.0f * float(std::sin(time_ * 3.2))});
    }

public:
    static constexpr float kMarkerY = -34.0f;

private:
    double time_ = 0.0;
};

} // namespace

std::unique_ptr<rw::Node2D> build_interact_marker() {
    auto marker = std::make_unique<Bobbing>();
    // Puts the marker at its resting height before the first _process call.
    marker->set_position({0.0f, Bobbing::kMarkerY});
    auto add = [&](const char* name, std::vector<rw::Vec2> points, rw::Color colour) {
        auto* poly = marker->add_new<rw::Polygon2D>(name);
        poly->set_polygon(std::move(points));
        poly->set_color(colour);
    };
    const rw::Color ink{0.13f, 0.11f, 0.09f, 1.0f};
    // Rim surrounds Cap and Edge, leaving an ink border two pixels wide at the sides and one pixel
    // at top and bottom.
    add("Rim", {{-9, -9}, {9, -9}, {10, -8}, {10, 7}, {9, 8}, {-9, 8}, {-10, 7}, {-10, -8}}, ink);
    add("Cap", {{-8, -8}, {8, -8}, {8, 4}, {-8, 4}}, {0.99f, 0.95f, 0.8f, 1.0f});
    add("Edge", {{-8, 4}, {8, 4}, {8, 7}, {-8, 7}}, {0.78f, 0.72f, 0.58f, 1.0f});
    add("Dot", {{-2, -4}, {2, -4}, {2, 0}, {-2, 0}}, ink);
    add("Arrow", {{-5, 11}, {5, 11}, {0, 17}}, {0.99f, 0.95f, 0.8f, 1.0f});
    return marker;
}

// The order of the tests decides when several words match: "toxic_platform" gets the toxic row.
// Matches inside longer words count, so "soil_02" gets the oil row. An id without a match, even an
// empty one, gets the default row. The reference points into a static table and stays valid.
const PixelTrashVariant& pixel_trash_variant(std::string_view eco_id) {
    const auto& table = variants();
    if (contains(eco_id, "toxic")) {
        return table[0];
    }
    if (contains(eco_id, "oil") || contains(eco_id, "platform")) {
        return table[1];
    }
    if (contains(eco_id, "scrap") || contains(eco_id, "machine") || contains(eco_id, "landfill")) {
        return table[2];
    }
    return table[3];
}

std::unique_ptr<rw::Node2D> build_pixel_trash_cluster(std::string_view eco_id) {
    const PixelTrashVariant& variant = pixel_trash_variant(eco_id);
    auto cluster = std::make_unique<rw::CanvasItem2D>("PixelTrashCluster");
    int n = 0;
    for (const PixelTrashSprite& s : variant.sprites) {
        // The counter goes up before use, so the names start at Trash1.
        auto sprite = std::make_unique<rw::Sprite2D>("Trash" + std::to_string(++n));
        sprite->set_texture_path(kTrashAtlas);
        sprite->set_region_rect(s.region);
        sprite->set_position(s.position);
        sprite->set_scale(s.scale);
        sprite->set_modulate(s.tint);
        sprite->set_z_index(kSpriteZ);
        cluster->add_child(std::move(sprite));
    }
    // The default row has no polygons, so its cluster holds sprites only.
    for (const PixelTrashPolygon& p : variant.polygons) {
        auto polygon = std::make_unique<rw::Polygon2D>("ExtraPolygon");
        polygon->set_position(p.position);
        polygon->set_polygon(p.points);
        polygon->set_color(p.color);
        cluster->add_child(std::move(polygon));
    }
    return cluster;
}

} // namespace rewild
