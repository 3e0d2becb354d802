/*
 * Loads Tiled maps written as JSON text and checks the tile grids and scene nodes made from them.
 * map_text and write_map supply one valid map with an external and an embedded tileset, a grouped
 * layer and an object layer. load_tile_grid is tested on it and on a row of damaged maps, each of
 * which must give null and one error line. import_object_layer turns the objects into children of
 * a parent node, skips those it cannot make and returns how many it made.
 */
#include "engine/resources/tiled_map.h"

#include "engine/core/log.h"
#include "tests/engine/resources/fixture.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

using testing::Prop;
using testing::ResourceFolder;
using testing::SubProp;

// Tiled keeps the flips of a tile in the top bits of its gid: horizontal, vertical and diagonal.
// The bits below them hold the tile number.
constexpr uint32_t kH = 0x80000000u, kV = 0x40000000u, kD = 0x20000000u;

std::string map_text(const std::string& extra_layer = "") {
    // 4 x 2 nature layer: gids 1..3 of the external tileset, some flipped.
    std::string nature =
        fmt::format("[1, 0, {}, {}, 0, 3, {}, 2]", 2u | kH, 3u | kV, 1u | kH | kV | kD);
    // Passed through fmt::format, so each literal brace is doubled. The two single pairs are
    // slots, for the nature data and for extra layers. Flipped gids are printed as plain decimals,
    // for example 2 with kH as 2147483650, which does not fit a signed 32-bit integer.
    return fmt::format(R"({{
      "type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
      "renderorder": "right-down", "width": 4, "height": 2, "tilewidth": 16, "tileheight": 16,
      "infinite": false, "nextlayerid": 5, "nextobjectid": 9,
      "tilesets": [{{"firstgid": 1, "source": "../tilesets/nature.tsj"}},
                   {{"firstgid": 50, "name": "trash", "image": "trash.png", "tilewidth": 16,
                    "tileheight": 16, "columns": 2, "tilecount": 4, "margin": 0, "spacing": 0}}],
      "layers": [
        {{"type": "tilelayer", "id": 1, "name": "nature", "width": 4, "height": 2, "x": 0, "y": 0,
          "opacity": 1, "visible": true, "data": {}}},
        {{"type": "group", "id": 2, "name": "future", "layers": [
          {{"type": "tilelayer", "id": 3, "name": "trash", "width": 2, "height": 1, "x": 0, "y": 0,
            "opacity": 1, "visible": true, "encoding": "base64", "data": "MwAAAAAAAAA="}}]}},
        {{"type": "objectgroup", "id": 4, "name": "objects", "draworder": "topdown", "objects": [
          {{"id": 1, "name": "Spot", "class": "Prop", "x": 10, "y": 20, "width": 0, "height": 0,
            "rotation": 0, "visible": true, "properties": [
              {{"name": "count", "type": "int", "value": 7}},
              {{"name": "tint", "type": "color", "value": "#80ff0000"}},
              {{"name": "speed", "type": "float", "value": 2}},
              {{"name": "label", "type": "string", "value": "oil_01"}}]}},
          {{"id": 2, "name": "", "type": "crate", "x": 32, "y": 48, "width": 16, "height": 16,
            "rotation": 0, "visible": true, "gid": 1}},
          {{"id": 3, "name": "Ghost", "class": "Nothing", "x": 0, "y": 0, "width": 0, "height": 0,
            "rotation": 0, "visible": true}},
          {{"id": 4, "name": "Wrong", "class": "Prop", "x": 0, "y": 0, "width": 0, "height": 0,
            "rotation": 0, "visible": true, "properties": [
              {{"name": "count", "type": "string", "value": "lots"}}]}}
        ]}}{}
      ]
    }})",
                       nature, extra_layer);
}

void write_map(ResourceFolder& dir) {
    dir.write("maps/level.tmj", map_text());
    // Tile ids in a tileset count from 0, while the map's gids here start at 1, so id 1 is gid 2
    // and id 2 is gid 3. The first tile has no entry on purpose of the default.
    dir.write("tilesets/nature.tsj", R"({
      "type": "tileset", "version": "1.10", "name": "nature", "image": "../art/nature.png",
      "imagewidth": 48, "imageheight": 16, "tilewidth": 16, "tileheight": 16, "columns": 3,
      "tilecount": 3, "margin": 0, "spacing": 0,
      "tiles": [
        {"id": 1, "properties": [{"name": "collision", "type": "string", "value": "one_way"}]},
        {"id": 2, "properties": [{"name": "collision", "type": "string", "value": "none"}]}
      ]})");
    dir.write("scenes/crate.scene.json", R"({"root": {"type": "SubProp", "name": "Crate"}})");
}

TEST(TiledMap, TileLayerWithExternalTilesetAndFlippedTiles) {
    ResourceFolder dir;
    write_map(dir);
    auto grid = load_tile_grid(dir.services().root, "maps/level.tmj", "nature");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->width, 4);
    EXPECT_EQ(grid->height, 2);
    // The flip bits are gone from the cells, which run row by row; 0 is an empty cell.
    EXPECT_EQ(grid->cells, (std::vector<uint32_t>{1, 0, 2, 3, 0, 3, 1, 2}));
    EXPECT_EQ(grid->flip_at(2, 0), TileGrid::kFlipH);
    EXPECT_EQ(grid->flip_at(3, 0), TileGrid::kFlipV);
    // Column 2 of row 1 is index 1 * 4 + 2 = 6, the gid 1 that was written with all three flags.
    EXPECT_EQ(grid->flip_at(2, 1), TileGrid::kFlipH | TileGrid::kFlipV | TileGrid::kFlipD);
    EXPECT_EQ(grid->flip_at(0, 0), 0);

    const TileSetInfo& ts = grid->tileset;
    EXPECT_EQ(ts.name, "nature");
    // The image path is relative to the tileset file, so "../art/nature.png" seen from tilesets/
    // becomes art/nature.png.
    EXPECT_EQ(ts.image, "art/nature.png");
    EXPECT_EQ(ts.columns, 3);
    // A tile without a collision property counts as full.
    EXPECT_EQ(ts.collision_of(1), TileCollision::Full);
    EXPECT_EQ(ts.collision_of(2), TileCollision::OneWay);
    EXPECT_EQ(ts.collision_of(3), TileCollision::None);

    // A base64 layer inside a group, on the embedded tileset; same through the cache.
    auto trash = load_tile_grid(dir.services().cache, "maps/level.tmj", "trash");
    ASSERT_TRUE(trash);
    // Cells are numbered within their tileset, starting at 1. With a firstgid of 50, a cell of 2
    // stands for gid 51, since 51 - 50 + 1 = 2.
    EXPECT_EQ(trash->cells, (std::vector<uint32_t>{2, 0}));
    EXPECT_EQ(trash->tileset.image, "maps/trash.png");
}

TEST(TiledMap, UnsupportedOrDamagedMapsAreRefusedWithOneLine) {
    ResourceFolder dir;
    write_map(dir);
    dir.write("maps/infinite.tmj", R"({"infinite": true, "layers": []})");
    dir.write("maps/chunks.tmj", R"({"layers": [{"type": "tilelayer", "name": "nature",
        "chunks": [], "width": 16, "height": 16}]})");
    // A 4 x 4 layer needs 16 entries and gets 2.
    dir.write("maps/short.tmj", R"({"layers": [{"type": "tilelayer", "name": "nature",
        "width": 4, "height": 4, "data": [1, 2]}], "tilesets": [{"firstgid": 1, "name": "x"}]})");
    dir.write("maps/zlib.tmj", R"({"layers": [{"type": "tilelayer", "name": "nature", "width": 1,
        "height": 1, "encoding": "base64", "compression": "zlib", "data": "eJw="}]})");
    // Starting from maps/, the first ".." reaches the resource root and the second climbs out of
    // it.
    dir.write("maps/escape.tmj", R"({"layers": [{"type": "tilelayer", "name": "nature", "width": 1,
        "height": 1, "data": [1]}], "tilesets": [{"firstgid": 1, "source": "../../etc/x.tsj"}]})");
    dir.write("maps/garbage.tmj", "\x01\x02 not json");
    dir.write("maps/deep.tmj", "{\"layers\": " + std::string(100000, '['));
    // Sides whose product overflows 64 bits, and an "infinite" that is not a bool.
    dir.write("maps/huge.tmj", R"({"layers": [{"type": "tilelayer", "name": "nature",
        "width": 4294967296, "height": 4294967296, "data": []}]})");
    // The number 0 does not make the map infinite and must not break the reading either: loading
    // goes on to the layer search, which fails in the empty list.
    dir.write("maps/odd_infinite.tmj", R"({"infinite": 0, "layers": []})");
    // A legal JSON number, but far beyond the range of an integer type.
    dir.write("maps/real_size.tmj", R"({"layers": [{"type": "tilelayer", "name": "nature",
        "width": 1e300, "height": 1, "data": [0]}]})");
    // Tiles that cannot lie inside an atlas: one too wide, a row too wide,
    // a column too tall.
    auto tileset_map = [&](const char* name, const char* tileset) {
        // The argument supplies the rest of the tileset's fields, and the closing brackets are
        // added after it.
        dir.write(std::string("maps/") + name,
                  std::string(R"({"layers": [{"type": "tilelayer", "name": "nature", "width": 1,
            "height": 1, "data": [1]}], "tilesets": [{"firstgid": 1, "name": "t", )") +
                      tileset + "}]}");
    };
    // Four of these tiles side by side would overflow a 32-bit width.
    tileset_map("wide_tile.tmj", R"("tilewidth": 2147483647, "columns": 4, "tilecount": 8)");
    // A row would be 16 * 100000 = 1600000 pixels wide.
    tileset_map("wide_row.tmj", R"("tilewidth": 16, "columns": 100000, "tilecount": 8)");
    // Five tiles in one column make five rows, 5 * 4096 = 20480 pixels high.
    tileset_map("tall.tmj", R"("tileheight": 4096, "columns": 1, "tilecount": 5)");
    struct Case {
        const char* map;
        const char* layer;
        const char* expected;
    };
    // The last three cases need no damaged file: they ask the valid map for an object layer and an
    // unknown layer, and then name a map that does not exist.
    const Case cases[] = {
        {"maps/wide_tile.tmj", "nature", "impossible sizes"},
        {"maps/wide_row.tmj", "nature", "impossible sizes"},
        {"maps/tall.tmj", "nature", "impossible sizes"},
        {"maps/infinite.tmj", "nature", "infinite"},
        {"maps/chunks.tmj", "nature", "chunks"},
        {"maps/short.tmj", "nature", "expected 16"},
        {"maps/zlib.tmj", "nature", "compressed"},
        {"maps/escape.tmj", "nature", "outside"},
        {"maps/garbage.tmj", "nature", "not valid JSON"},
        {"maps/deep.tmj", "nature", "nests too deep"},
        {"maps/huge.tmj", "nature", "impossible layer size"},
        {"maps/odd_infinite.tmj", "nature", "no such layer"},
        {"maps/real_size.tmj", "nature", "impossible layer size"},
        {"maps/level.tmj", "objects", "not a tile layer"},
        {"maps/level.tmj", "sky", "no such layer"},
        {"maps/none.tmj", "nature", "No such resource"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(load_tile_grid(dir.services().root, c.map, c.layer), nullptr) << c.map;
        auto errors = log.texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.map;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}

TEST(TiledMap, ObjectLayerInstancesAScenePerObject) {
    ResourceFolder dir;
    write_map(dir);
    Node parent("Props");
    LogCapture log;
    // The table sends the class "crate" to a scene. Spot's class has no entry in it and is found
    // as a registered type instead.
    int made = import_object_layer(dir.services().instancer, "maps/level.tmj", "objects", parent,
                                   {{"crate", "scenes/crate"}});
    // Four objects are listed, but the third has an unknown class and the fourth a bad property;
    // both are left out of the count and of the parent.
    EXPECT_EQ(made, 2);
    ASSERT_EQ(parent.child_count(), 2u);

    auto* spot = parent.get_node_as<Prop>("Spot");
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->count, 7);
    // Tiled writes alpha first, so "#80ff0000" is red with an alpha of 128. Scene files put alpha
    // last, and the importer has to tell the two apart.
    EXPECT_TRUE(spot->tint.is_equal_approx(Color(1, 0, 0, 128 / 255.0f)));
    EXPECT_DOUBLE_EQ(spot->speed, 2.0);
    EXPECT_EQ(spot->label, "oil_01");

    // The tile object (origin bottom-left) lands centred on its tile.
    auto* crate = dynamic_cast<SubProp*>(parent.child(1));
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->name(), "Crate");
    EXPECT_EQ(crate->scene_file_path(), "scenes/crate");
    // Half the size of 16 is added to x and taken from y: 32 + 8 = 40 and 48 - 8 = 40.
    EXPECT_EQ(crate->position, Vec2(40, 40));

    auto errors = log.texts(LogLevel::Error);
    // One line for each skipped object, in the order of the layer.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("object 3: no scene or type for the class 'Nothing'"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("object 4"), std::string::npos) << errors[1];

    // A layer of the wrong kind gives -1, which a caller can tell from a count of 0.
    EXPECT_EQ(import_object_layer(dir.services().instancer, "maps/level.tmj", "nature", parent),
              -1);
}

} // namespace
} // namespace rw
