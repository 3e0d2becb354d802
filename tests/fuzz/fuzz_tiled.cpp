// Tiled maps (with their tilesets, inline or from the game's files): every
// tile layer read as the tile layers read it, every object layer imported as
// the levels import theirs.
#include "engine/resources/tiled_map.h"
#include "engine/scene/node.h"
#include "engine/storage/file_io.h"
#include "tests/fuzz/fuzz_resources.h"

#include <set>

// Parses the input as a map, then sends each collected layer name through both the tile-grid
// loader and the object-layer importer, whatever kind of layer it names. Input that does not parse
// returns before the map file is written.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::InputScope scope;
    rw::fuzz::GameResources& env = rw::fuzz::GameResources::get();
    constexpr const char* kPath = "maps/fuzz.tmj";
    std::string_view bytes = rw::fuzz::bytes_of(data, size);
    auto map = rw::TiledMapFile::parse(bytes, kPath);
    if (!map) {
        return 0;
    }
    // Both loaders take the path rather than the parsed map, so the file must be there first. The
    // path is the same for every input, hence the cache clear.
    rw::files::write_atomic(env.root_dir / kPath, bytes);
    env.services->cache.clear();
    // These three are tried even when the map lacks them; it can add at most nine more before the
    // set reaches 12.
    std::set<std::string> names{"nature", "trash", "objects"};
    if (auto layers = map->doc.find("layers"); layers != map->doc.end() && layers->is_array()) {
        for (const rw::json::Json& layer : *layers) {
            if (names.size() < 12 && layer.is_object() && layer.contains("name") &&
                layer["name"].is_string()) {
                names.insert(layer["name"].get<std::string>());
            }
        }
    }
    for (const std::string& name : names) {
        if (auto grid = rw::load_tile_grid(env.services->cache, kPath, name)) {
            for (uint32_t id : grid->cells) {
                if (id != 0) {
                    grid->tileset.region_of(id);
                    grid->tileset.collision_of(id);
                }
            }
        }
        rw::Node parent("Objects");
        rw::import_object_layer(env.services->instancer, kPath, name, parent);
    }
    return 0;
}
