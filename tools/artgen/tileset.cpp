/*
 * Assembles one atlas image per era and writes the tileset description that goes with it.
 * build_atlas and tileset_json both walk kRoles and take a tile's place from the same index, so
 * picture and metadata agree although neither calls the other. A new role needs an entry in that
 * table and a painter that knows its name.
 */
#include "tools/artgen/tileset.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace rw::art {
namespace {

using namespace tiles;

int fill_variant(std::string_view name) {
    if (name == "ground_fill_alt_a") {
        return 1;
    }
    if (name == "ground_fill_alt_b") {
        return 2;
    }
    return 0;
}

// "tall_a_top" -> 'a'; "tall_sign_bottom" -> 's'.
char tall_letter(std::string_view name) {
    // Position 5 is the first character after "tall_". The name must be longer than that prefix,
    // which build_atlas checks by prefix before calling.
    return name.substr(5, 4) == "sign" ? 's' : name[5];
}

const char* collision_name(Collision c) {
    switch (c) {
    case Collision::Solid:
        return "full";
    case Collision::OneWay:
        return "one_way";
    default:
        return "none";
    }
}

} // namespace

Image build_atlas(Era era) {
    Image atlas(kAtlasWidth, kAtlasHeight);
    for (const Role& role : kRoles) {
        std::string_view name = role.name;
        // Turns the index back into pixels: deco_stone has index 103, so column 3 and row 5,
        // painted at (48, 80).
        int x = (role.index % kColumns) * kTile, y = (role.index / kColumns) * kTile;
        if (role.terrain) {
            atlas.blit(paint_terrain(era, role.ground, fill_variant(name)), x, y);
        } else if (name.starts_with("tall_")) {
            Image tall = paint_tall_piece(era, tall_letter(name));
            bool top = name.ends_with("_top");
            // The whole 16x32 piece is painted once for each half, so the painter must give the
            // same picture both times or the halves won't meet.
            atlas.blit(tall.crop(0, top ? 0 : kTile, kTile, kTile), x, y);
        } else {
            atlas.blit(paint_piece(era, std::string(name)), x, y);
        }
    }
    // Slots are pixel positions and need not follow the tile grid: x 264 lies half way across
    // column 16.
    for (const SpriteSlot& slot : kSpriteSlots) {
        atlas.blit(paint_strip_sprite(era, slot.letter), slot.x, slot.y);
    }
    return atlas;
}

std::string tileset_json(Era era, const std::string& image_name, const std::string& name) {
    nlohmann::ordered_json j;
    j["type"] = "tileset";
    j["name"] = !name.empty() ? name : era == Era::Swamp ? "swamp" : "trash";
    j["image"] = image_name;
    j["imagewidth"] = kAtlasWidth;
    j["imageheight"] = kAtlasHeight;
    j["tilewidth"] = kTile;
    j["tileheight"] = kTile;
    j["columns"] = kColumns;
    j["tilecount"] = kColumns * kRows;
    j["margin"] = 0;
    j["spacing"] = 0;
    // Tiles without a role (the sprite strip, unused cells) never collide.
    j["properties"] = nlohmann::ordered_json::array(
        {{{"name", "collision"}, {"type", "string"}, {"value", "none"}}});
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Role& role : kRoles) {
        nlohmann::ordered_json props = nlohmann::ordered_json::array();
        props.push_back(
            {{"name", "collision"}, {"type", "string"}, {"value", collision_name(role.collision)}});
        props.push_back({{"name", "role"}, {"type", "string"}, {"value", role.name}});
        list.push_back({{"id", role.index}, {"properties", props}});
    }
    j["tiles"] = list;
    return j.dump(1) + "\n";
}

} // namespace rw::art
