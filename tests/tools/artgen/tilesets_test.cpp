// The two tileset atlases: one layout for both eras, the trash sprites where
// pollution spots cut them out, and tileset files the map importer reads.

#include "tests/tools/artgen/art_fixture.h"
#include "tools/artgen/tile_roles.h"

#include "engine/resources/tiled_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace rw::art::testing {
namespace {

using namespace rw::art::tiles;

TEST(Tilesets, TrashAtlasHoldsTwoDistinctSpritesAtThePollutionRegions) {
    Picture p = load_picture("textures/tilesets/trash.png");
    ASSERT_TRUE(p.loaded());
    // At least this size, not exactly: the check keeps the atlas from being cut short, since
    // pixels past the edge would silently read as clear.
    ASSERT_GE(p.w, 320);
    ASSERT_GE(p.h, 512);
    for (const SpriteSlot& s : {kSpriteA, kSpriteB}) {
        SCOPED_TRACE(s.x);
        EXPECT_GT(p.opaque_share(s.x, s.y, s.w, s.h), 0.25);
        EXPECT_GE(p.colours(s.x, s.y, s.w, s.h), 5u);
    }
    int same = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Compares the same offset inside each slot; places where both are clear count as the
            // same too.
            same += p.at(kSpriteA.x + x, kSpriteA.y + y) == p.at(kSpriteB.x + x, kSpriteB.y + y);
        }
    }
    // The limit is 384 of 512 pixels, so at least 129 must differ for the two sprites to count as
    // distinct.
    EXPECT_LT(same, 16 * 32 * 3 / 4);
}

TEST(Tilesets, SameIndexHasTheSameShapeInBothErasButADifferentLook) {
    Picture swamp = load_picture("textures/tilesets/swamp.png");
    Picture trash = load_picture("textures/tilesets/trash.png");
    ASSERT_TRUE(swamp.loaded());
    ASSERT_TRUE(trash.loaded());
    for (const Role& role : kRoles) {
        bool platform = role.collision == Collision::OneWay;
        if (!role.terrain && !platform) {
            continue; // decorations only need to stand in the same place
        }
        SCOPED_TRACE(role.name);
        // Tiles are numbered row by row: index kColumns is the first tile of the second row, so x0
        // is 0 and y0 is kTile.
        int x0 = (role.index % kColumns) * kTile, y0 = (role.index / kColumns) * kTile;
        // For platforms only the walkable plank or girder counts, not what hangs below.
        int rows = platform ? 8 : kTile;
        int agree = 0, same_colour = 0;
        for (int y = y0; y < y0 + rows; ++y) {
            for (int x = x0; x < x0 + kTile; ++x) {
                // Compares only clear against not clear, so two clear pixels agree and colours
                // play no part.
                agree += (swamp.at(x, y).a != 0) == (trash.at(x, y).a != 0);
                same_colour += swamp.at(x, y).a != 0 && swamp.at(x, y) == trash.at(x, y);
            }
        }
        // Not every pixel has to agree, which leaves room for ragged edges. A full tile of 16x16
        // pixels needs 256 * 85 / 100 = 217 that agree.
        EXPECT_GE(agree, kTile * rows * 85 / 100);
        // The colours must differ even though the shapes match: for 256 pixels fewer than 85 may
        // be equal and visible.
        EXPECT_LT(same_colour, kTile * rows / 3);
        // Without this, two empty tiles would pass both checks above. Testing one era is enough
        // because the shapes have just been compared.
        EXPECT_GT(swamp.opaque_share(x0, y0, kTile, rows), 0.4);
    }
}

// A file that cannot be opened gives an empty string, so the failure shows up in the parsing that
// follows.
std::string read_text(const std::string& rel) {
    std::ifstream in(asset_path(rel), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Tilesets, MapImporterReadsTheCollisionOfEveryRole) {
    // A one-cell map pointing at each tileset file, as a level maker would.
    for (const char* era : {"swamp", "trash"}) {
        SCOPED_TRACE(era);
        // The first tile number is 1, so the single cell's 1 means tile index 0 of the tileset.
        // The source path is written relative to the map's folder.
        std::string map_text = std::string(R"({"type":"map","orientation":"orthogonal",
            "width":1,"height":1,"tilewidth":16,"tileheight":16,"infinite":false,
            "tilesets":[{"firstgid":1,"source":"../textures/tilesets/)") +
                               era + R"(.tsj"}],
            "layers":[{"type":"tilelayer","name":"ground","width":1,"height":1,"data":[1]}]})";
        // No such map file is needed: the name only gives the text a place, from which
        // "../textures" leads to the textures folder.
        auto map = TiledMapFile::parse(map_text, "maps/check.tmj");
        ASSERT_TRUE(map);
        // Stands in for the importer's file access: it is handed a path below the asset folder,
        // and read_text puts that folder in front.
        auto load = [](const std::string& path) -> std::shared_ptr<const TiledMapFile> {
            return TiledMapFile::parse(read_text(path), path);
        };
        auto grid = read_tile_grid(*map, "maps/check.tmj", "ground", load);
        ASSERT_TRUE(grid);
        const TileSetInfo& ts = grid->tileset;
        EXPECT_EQ(ts.image, std::string("textures/tilesets/") + era + ".png");
        EXPECT_EQ(ts.columns, kColumns);
        EXPECT_EQ(ts.tile_count, kColumns * kRows);
        for (const Role& role : kRoles) {
            SCOPED_TRACE(role.name);
            // Spells out how the art tool's collision kinds map to the engine's; a kind that is
            // neither solid nor one-way is expected to give no collision.
            TileCollision want = role.collision == Collision::Solid    ? TileCollision::Full
                                 : role.collision == Collision::OneWay ? TileCollision::OneWay
                                                                       : TileCollision::None;
            // The lookup takes map tile numbers, which start at 1 here, so role index 0 is asked
            // for as 1.
            EXPECT_EQ(ts.collision_of(uint32_t(role.index) + 1), want);
        }
        // The sprite strip is not ground.
        EXPECT_EQ(ts.collision_of(uint32_t(at(18, 30)) + 1), TileCollision::None);
    }
}

} // namespace
} // namespace rw::art::testing
