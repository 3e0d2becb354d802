#pragma once
// Tiled maps (JSON: .tmj maps, .tsj tilesets) read into engine data. Only
// orthogonal, finite maps; tile layer data as a JSON array or uncompressed
// base64. Infinite maps (chunks) and compressed layers are refused with a
// clear error.
//
// Tile collision comes from a custom text property "collision" ("full",
// "one_way" or "none"): on a tile it decides for that tile; on the tileset it
// decides for the tiles that have none of their own; without either, tiles
// are "full". See docs/scene-format.md.

#include "engine/resources/resource.h"
#include "engine/resources/tile_grid.h"
#include "engine/storage/json.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class Node;
class ResourceCache;
class ResourceRoot;
class SceneInstancer;

// Map and tileset files larger than this are refused: the game's largest
// map is a few tens of kilobytes.
inline constexpr size_t kMaxMapFileBytes = size_t{2} << 20;

// A map or tileset file, parsed. Safe to parse on the loader thread.
class TiledMapFile : public Resource {
public:
    const char* resource_kind() const override { return "TiledMapFile"; }
    json::Json doc;
    // nullptr and one error line when the bytes are not a JSON object.
    static std::shared_ptr<TiledMapFile> parse(std::string_view bytes, std::string_view path);
};

// One object of an object layer.
struct MapObject {
    int64_t id = 0;
    std::string name;
    std::string cls; // Tiled 1.9+ "class", or the older "type"
    Vec2 position;   // x, y; for tile objects the centre of the tile
    Vec2 size;
    Dictionary properties; // custom properties in file order, typed
};

// Reads a tile layer (searched by name, also inside group layers). Tilesets
// are loaded through `load_file`, given resource paths, which reports its own
// failures. nullptr and one error line naming the map and layer on any problem.
using TiledFileLoader = std::function<std::shared_ptr<const TiledMapFile>(const std::string& path)>;
std::shared_ptr<TileGrid> read_tile_grid(const TiledMapFile& map, std::string_view map_path,
                                         std::string_view layer_name,
                                         const TiledFileLoader& load_file);

// The tile layer `layer_name` of the map at `map_path` (a resource path).
std::shared_ptr<TileGrid> load_tile_grid(const ResourceRoot& root, std::string_view map_path,
                                         std::string_view layer_name);
// The same, with the map and tileset files taken from (and kept in) a cache.
std::shared_ptr<TileGrid> load_tile_grid(ResourceCache& cache, std::string_view map_path,
                                         std::string_view layer_name);

// The objects of an object layer; false and one error line when the layer is
// missing or is not an object layer.
bool read_object_layer(const TiledMapFile& map, std::string_view map_path,
                       std::string_view layer_name, std::vector<MapObject>& out);

// Makes one node per object of the layer, as a child of `parent`: the
// object's class names a scene through `class_scenes`, or is itself a scene
// identifier, or a registered type. The node takes the object's name (if it
// has one), its position as the setting "position" (when the type has one)
// and its custom properties as settings. An object that fails is reported
// (one line) and skipped. Returns how many nodes were made, or -1 when the
// map or layer cannot be read.
int import_object_layer(SceneInstancer& instancer, std::string_view map_path,
                        std::string_view layer_name, Node& parent,
                        const std::map<std::string, std::string, std::less<>>& class_scenes = {});

} // namespace rw
