/*
 * Turns parsed Tiled JSON into engine data along two paths. For a tile layer, read_tile_grid finds
 * the layer by name, decodes its cells to gids, picks one tileset from the first used gid and
 * writes the cells into a TileGrid, numbered relative to that tileset. For an object layer, each
 * JSON object becomes a MapObject, and import_object_layer then makes a child node from it and
 * applies its settings. The load_tile_grid overloads differ only in where files come from; each
 * passes its own loader on, so external tilesets are fetched the same way as the map.
 */
#include "engine/resources/tiled_map.h"

#include "engine/core/log.h"
#include "engine/resources/resource_cache.h"
#include "engine/resources/resource_root.h"
#include "engine/resources/scene_instancer.h"
#include "engine/storage/file_io.h"

namespace rw {

namespace {

using json::Json;

// Tiled stores a cell's flips in the top bits of its gid, so a raw cell must be masked with
// kGidMask before it is compared with any firstgid. For example, 0x80000005 is gid 5 flipped
// horizontally.
constexpr uint32_t kFlipHBit = 0x80000000u;
constexpr uint32_t kFlipVBit = 0x40000000u;
constexpr uint32_t kFlipDBit = 0x20000000u;
// Also masks the 120-degree rotation bit of hexagonal maps.
constexpr uint32_t kGidMask = 0x0FFFFFFFu;
// Larger layers are taken for damaged files (300 x 60 is a long level).
constexpr int64_t kMaxLayerCells = int64_t{1} << 24;
// The widest atlas a renderer is asked to hold, in pixels per side.
constexpr int64_t kMaxAtlasSide = 16384;

// A missing key and a value that is not a number both give the fallback, so callers choose one
// that suits their later checks, such as -1 for ids. Reals lose their fraction: 16.9 becomes 16.
int64_t int_of(const Json& obj, const char* key, int64_t fallback = 0) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) {
        return fallback;
    }
    if (it->is_number_float()) {
        // A real outside int64's range has no defined conversion.
        double d = it->get<double>();
        // The bounds sit just inside the int64 range, which ends near 9.22e18. NaN fails both
        // comparisons and so gives the fallback too.
        return d >= -9.2e18 && d <= 9.2e18 ? static_cast<int64_t>(d) : fallback;
    }
    return it->get<int64_t>();
}

double real_of(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Missing, non-string and empty values all come back as an empty string; callers test empty() to
// mean "not given".
std::string text_of(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Depth-first in file order, and the first match wins. The result points into the parsed document,
// so it is valid only while that document lives unchanged.
const Json* find_layer(const Json& layers, std::string_view name, int depth = 0) {
    // Bounds the recursion on deeply nested files: layers inside up to 16 nested groups are
    // searched, and deeper ones count as not found.
    if (!layers.is_array() || depth > 16) {
        return nullptr;
    }
    for (const Json& l : layers) {
        if (!l.is_object()) {
            continue;
        }
        // A group cannot be the result, even when its name matches; it is only searched. Other
        // layer types are not told apart here, so the callers check that they got the kind they
        // need.
        if (text_of(l, "name") == name && text_of(l, "type") != "group") {
            return &l;
        }
        if (text_of(l, "type") == "group") {
            if (auto it = l.find("layers"); it != l.end()) {
                if (const Json* found = find_layer(*it, name, depth + 1)) {
                    return found;
                }
            }
        }
    }
    return nullptr;
}

// A Tiled colour property: "#AARRGGBB" or "#RRGGBB".
Color tiled_color(const std::string& s) {
    // stoi throws when it can read no number from a pair, and the catch below turns that into the
    // default colour.
    auto hex = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16); };
    try {
        // Alpha comes first in the text but last in the call: "#80FF0000" gives red 255, green 0,
        // blue 0, alpha 128.
        if (s.size() == 9 && s[0] == '#') {
            return Color::rgb8(hex(3), hex(5), hex(7), hex(1));
        }
        if (s.size() == 7 && s[0] == '#') {
            return Color::rgb8(hex(1), hex(3), hex(5));
        }
    } catch (...) {
    }
    return Color();
}

Variant property_value(const Json& p) {
    std::string type = text_of(p, "type");
    auto it = p.find("value");
    if (it == p.end()) {
        return {};
    }
    if (type == "color" && it->is_string()) {
        return tiled_color(it->get<std::string>());
    }
    // JSON may write a float property with a whole value as plain 2. Reading it as a double keeps
    // the property real, whichever way the number was written.
    if (type == "float" && it->is_number()) {
        return it->get<double>();
    }
    return json::to_variant(*it);
}

// Anything but an array gives an empty dictionary, and entries without a name are skipped, so
// callers need no check of their own.
Dictionary properties_of(const Json& obj) {
    Dictionary out;
    auto it = obj.find("properties");
    if (it == obj.end() || !it->is_array()) {
        return out;
    }
    for (const Json& p : *it) {
        if (p.is_object() && !text_of(p, "name").empty()) {
            out.set(text_of(p, "name"), property_value(p));
        }
    }
    return out;
}

// The match is exact, so "Full" is refused. On an unknown word `out` is left as it was.
bool collision_kind(const Variant& v, TileCollision& out) {
    std::string s = v.as_text();
    if (s == "full") {
        out = TileCollision::Full;
    } else if (s == "one_way") {
        out = TileCollision::OneWay;
    } else if (s == "none") {
        out = TileCollision::None;
    } else {
        return false;
    }
    return true;
}

// Appends to `out`, which may already hold some bytes when false is returned for a bad character.
bool decode_base64(std::string_view in, std::string& out) {
    auto val = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        // Padding and line breaks carry no data and are skipped wherever they stand. Bits left
        // over at the end, fewer than 8, are dropped: "AQAAAA==" has 6 letters, 36 bits, giving
        // the 4 bytes 1, 0, 0, 0 and 4 spare bits.
        if (c == '=' || c == '\n' || c == '\r' || c == ' ') {
            continue;
        }
        int v = val(c);
        if (v < 0) {
            return false;
        }
        // At most 6 bits are carried over from earlier letters, so 12 are in use at once. Older
        // bits fall off the top of the unsigned value without harm.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return true;
}

// Holds the names for the error line. fail() returns nullptr so that a reader can log and leave in
// one return statement.
struct LayerReader {
    std::string map_path;
    std::string layer;

    std::nullptr_t fail(const std::string& why) const {
        log::error("Map '{}', layer '{}': {}", map_path, layer, why);
        return nullptr;
    }
};

// Fills `info` from a tileset object; `base_dir` is the folder its paths are
// relative to.
bool read_tileset(const Json& ts, const std::string& base_dir, TileSetInfo& info,
                  std::string& why) {
    info.name = text_of(ts, "name");
    int64_t tw = int_of(ts, "tilewidth", 16), th = int_of(ts, "tileheight", 16);
    int64_t columns = int_of(ts, "columns", 1), count = int_of(ts, "tilecount", 0);
    // Every tile region must lie inside an atlas the renderer can hold, so
    // the region arithmetic stays far from int's range.
    int64_t rows = columns > 0 ? (count + columns - 1) / columns : count;
    // The row count is rounded up: 10 tiles in 4 columns need (10 + 3) / 4 = 3 rows, so 16-pixel
    // tiles take 64 by 48 pixels. Zero columns is accepted and counted as one tile per row. The
    // cap on count also limits the collision table allocated below.
    if (tw <= 0 || th <= 0 || columns < 0 || count < 0 || count > (1 << 20) || tw > kMaxAtlasSide ||
        th > kMaxAtlasSide || columns * tw > kMaxAtlasSide || rows * th > kMaxAtlasSide) {
        why = "the tileset '" + info.name + "' has impossible sizes";
        return false;
    }
    info.tile_width = static_cast<int>(tw);
    info.tile_height = static_cast<int>(th);
    info.columns = static_cast<int>(columns);
    info.tile_count = static_cast<int>(count);
    if (int_of(ts, "margin") != 0 || int_of(ts, "spacing") != 0) {
        why = "the tileset '" + info.name + "' uses margin or spacing, which is not supported";
        return false;
    }
    std::string image = text_of(ts, "image");
    // A tileset without an image is not an error here; info.image just stays unset.
    if (!image.empty()) {
        auto joined = ResourceRoot::join(base_dir, image);
        if (!joined) {
            why = "the tileset image '" + image + "' lies outside the resources";
            return false;
        }
        info.image = *joined;
    }
    TileCollision fallback = TileCollision::Full;
    Dictionary props = properties_of(ts);
    // collision_kind runs inside the condition and sets `fallback` as a side effect. Without the
    // property it stays Full.
    if (const Variant* c = props.find("collision"); c && !collision_kind(*c, fallback)) {
        why = "unknown collision kind '" + c->as_text() + "' on the tileset";
        return false;
    }
    info.solid_by_default = fallback == TileCollision::Full;
    // Every tile gets the tileset's kind first; the loop below then overwrites the tiles that
    // state their own.
    info.collision.assign(static_cast<size_t>(info.tile_count), fallback);
    if (auto tiles = ts.find("tiles"); tiles != ts.end() && tiles->is_array()) {
        for (const Json& t : *tiles) {
            // These ids count from 0 within the tileset; they are not gids, so no firstgid is
            // subtracted.
            int64_t id = t.is_object() ? int_of(t, "id", -1) : -1;
            Dictionary tp = t.is_object() ? properties_of(t) : Dictionary();
            const Variant* c = tp.find("collision");
            if (!c) {
                continue;
            }
            TileCollision kind;
            // The word is checked before the id, so an unknown kind refuses the tileset even on a
            // tile outside its range. A known kind on such a tile is ignored.
            if (!collision_kind(*c, kind)) {
                why = fmt::format("unknown collision kind '{}' on tile {}", c->as_text(), id);
                return false;
            }
            if (id >= 0 && id < info.tile_count) {
                info.collision[static_cast<size_t>(id)] = kind;
            }
        }
    }
    return true;
}

// The layer's cells as they are stored (gids with flip bits), CSV or
// uncompressed base64; false with `why` when they cannot be read.
bool read_gids(const Json& layer, std::vector<uint32_t>& gids, std::string& why) {
    auto fail = [&why](std::string text) {
        why = std::move(text);
        return false;
    };
    auto data = layer.find("data");
    if (data == layer.end()) {
        return fail("the layer has no data");
    }
    std::string encoding = text_of(layer, "encoding");
    if (data->is_array() && (encoding.empty() || encoding == "csv")) {
        for (const Json& g : *data) {
            if (!g.is_number_unsigned() && !g.is_number_integer()) {
                return fail("tile data must be whole numbers");
            }
            // A horizontal flip sets bit 31, so such a cell does not fit a signed 32-bit number.
            // It is read as 64 bits and narrowed, which keeps the bit pattern: 2147483649 is
            // 0x80000001, gid 1 flipped.
            gids.push_back(static_cast<uint32_t>(g.get<uint64_t>()));
        }
    } else if (data->is_string() && encoding == "base64") {
        if (!text_of(layer, "compression").empty()) {
            return fail("compressed tile data is not supported; save the layer as CSV");
        }
        std::string bytes;
        if (!decode_base64(data->get<std::string>(), bytes) || bytes.size() % 4 != 0) {
            return fail("damaged base64 tile data");
        }
        // Each cell is 4 bytes, lowest first: 05 00 00 80 gives 0x80000005. The size check above
        // keeps i + 3 inside the buffer.
        for (size_t i = 0; i < bytes.size(); i += 4) {
            auto b = [&](size_t k) {
                // The step through uint8_t matters where char is signed: byte 0x80 would otherwise
                // widen to 0xFFFFFF80 and overwrite the other three bytes.
                return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + k]));
            };
            gids.push_back(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
        }
    } else {
        return fail("unsupported tile data encoding");
    }
    return true;
}

// The tileset whose range holds gid `first_used` (the one with the largest
// firstgid not above it), and the firstgid where the next one starts
// (INT64_MAX when none does); nullptr when no tileset holds it.
const Json* pick_tileset(const Json& doc, uint32_t first_used, int64_t& firstgid,
                         int64_t& next_firstgid) {
    const Json* chosen = nullptr;
    auto tilesets = doc.find("tilesets");
    if (tilesets != doc.end() && tilesets->is_array()) {
        for (const Json& ts : *tilesets) {
            int64_t fg = ts.is_object() ? int_of(ts, "firstgid", -1) : -1;
            // The order of tilesets in the file does not matter. With firstgids 1, 101 and 257 and
            // first_used 120, the choice is 101, and the second loop finds 257. Until something is
            // chosen, the incoming firstgid is ignored.
            if (fg >= 1 && fg <= first_used && (!chosen || fg > firstgid)) {
                chosen = &ts;
                firstgid = fg;
            }
        }
        // Needs a pass of its own, because firstgid is final only after the first loop.
        // next_firstgid is only ever lowered, so the caller must pass it in as INT64_MAX.
        for (const Json& ts : *tilesets) {
            int64_t fg = ts.is_object() ? int_of(ts, "firstgid", -1) : -1;
            if (fg > firstgid && fg < next_firstgid) {
                next_firstgid = fg;
            }
        }
    }
    return chosen;
}

// Puts the cells of the layer's tileset, [firstgid, next_firstgid), into the
// grid with their flips; returns how many cells use another tileset.
size_t place_cells(const std::vector<uint32_t>& gids, int64_t firstgid, int64_t next_firstgid,
                   TileGrid& grid) {
    // Cells are matched by index, so the grid must already be sized to the layer and hold as many
    // cells as `gids`.
    size_t foreign = 0;
    for (size_t i = 0; i < gids.size(); ++i) {
        uint32_t raw = gids[i];
        uint32_t gid = raw & kGidMask;
        if (gid == 0) {
            continue;
        }
        if (gid < firstgid || gid >= next_firstgid) {
            ++foreign;
            continue;
        }
        // Stored one above the tileset's own tile id, so that the first tile does not look like
        // gid 0, an empty cell. With firstgid 101, gid 120 is tile 19 and is stored as 20.
        grid.cells[i] = static_cast<uint32_t>(gid - firstgid + 1);
        uint8_t f = ((raw & kFlipHBit) ? TileGrid::kFlipH : 0) |
                    ((raw & kFlipVBit) ? TileGrid::kFlipV : 0) |
                    ((raw & kFlipDBit) ? TileGrid::kFlipD : 0);
        if (f) {
            // The flip table is made at the first flipped cell, so a layer without flips leaves it
            // as it was.
            if (grid.flips.empty()) {
                grid.flips.assign(grid.cells.size(), 0);
            }
            grid.flips[i] = f;
        }
    }
    return foreign;
}

} // namespace

std::shared_ptr<TiledMapFile> TiledMapFile::parse(std::string_view bytes, std::string_view path) {
    json::ParseError error = json::ParseError::None;
    auto j = json::parse_file_text(bytes, path, {.max_bytes = kMaxMapFileBytes}, &error);
    if (!j || !j->is_object()) {
        // None is tested as well because text that parses but is not an object, such as a bare
        // array, leaves no parse error behind.
        if (error == json::ParseError::None || error == json::ParseError::Syntax) {
            log::error("Map file '{}' is not valid JSON", path);
        }
        return nullptr;
    }
    auto file = std::make_shared<TiledMapFile>();
    file->doc = std::move(*j);
    file->set_resource_path(std::string(path));
    return file;
}

// Cheap refusals come first, then decoding, then the tileset, which may mean loading another file.
// `map_path` is used for more than messages: tileset and image paths are resolved against its
// folder.
std::shared_ptr<TileGrid> read_tile_grid(const TiledMapFile& map, std::string_view map_path,
                                         std::string_view layer_name,
                                         const TiledFileLoader& load_file) {
    LayerReader r{std::string(map_path), std::string(layer_name)};
    const Json& doc = map.doc;
    if (auto inf = doc.find("infinite");
        inf != doc.end() && inf->is_boolean() && inf->get<bool>()) {
        return r.fail("infinite maps are not supported; save the map as a fixed-size map");
    }
    // text_of gives an empty string for a missing key, hence the second test: a map that states no
    // orientation is read as orthogonal.
    if (text_of(doc, "orientation") != "orthogonal" && doc.contains("orientation")) {
        return r.fail("only orthogonal maps are supported");
    }
    const Json* layer = doc.contains("layers") ? find_layer(doc["layers"], layer_name) : nullptr;
    if (!layer) {
        return r.fail("no such layer");
    }
    if (text_of(*layer, "type") != "tilelayer") {
        return r.fail("not a tile layer");
    }
    if (layer->contains("chunks")) {
        return r.fail("the layer is stored in chunks (an infinite map); not supported");
    }
    int64_t w = int_of(*layer, "width"), h = int_of(*layer, "height");
    // Each side is bounded first so that the product cannot overflow.
    if (w <= 0 || h <= 0 || w > kMaxLayerCells || h > kMaxLayerCells || w * h > kMaxLayerCells) {
        return r.fail("impossible layer size");
    }
    std::vector<uint32_t> gids;
    gids.reserve(static_cast<size_t>(w * h));
    if (std::string why; !read_gids(*layer, gids, why)) {
        return r.fail(why);
    }
    // place_cells relies on this match, as it indexes the grid by position in `gids`.
    if (gids.size() != static_cast<size_t>(w * h)) {
        return r.fail(fmt::format("the layer has {} cells, expected {}", gids.size(), w * h));
    }

    // The layer's tileset: the one the first used tile belongs to.
    uint32_t first_used = 0;
    // One grid holds one tileset, and the first non-empty cell in storage order decides which.
    // Cells of other tilesets are counted later and skipped.
    for (uint32_t g : gids) {
        if ((g & kGidMask) != 0) {
            first_used = g & kGidMask;
            break;
        }
    }
    auto grid = std::make_shared<TileGrid>();
    grid->name = std::string(layer_name);
    grid->resize(static_cast<int>(w), static_cast<int>(h));
    // For a layer with no used cells these defaults stand, no tileset is read, and place_cells
    // finds nothing to place. The result is an empty grid, not an error.
    int64_t firstgid = 1, next_firstgid = INT64_MAX;
    if (first_used != 0) {
        const Json* chosen = pick_tileset(doc, first_used, firstgid, next_firstgid);
        if (!chosen) {
            return r.fail("the layer uses tiles of no tileset");
        }
        std::string why;
        std::string base_dir = ResourceRoot::dir_of(map_path);
        // The firstgid stands in the map's own entry even when the rest is in a separate file, so
        // the choice above needs no file loaded.
        if (std::string source = text_of(*chosen, "source"); !source.empty()) {
            auto ts_path = ResourceRoot::join(base_dir, source);
            if (!ts_path) {
                return r.fail("the tileset '" + source + "' lies outside the resources");
            }
            auto ts_file = load_file(*ts_path);
            if (!ts_file) {
                return nullptr; // the loader said why
            }
            // Image paths inside an external tileset are relative to the tileset's folder, not the
            // map's; an embedded tileset uses the map's.
            if (!read_tileset(ts_file->doc, ResourceRoot::dir_of(*ts_path), grid->tileset, why)) {
                return r.fail(why);
            }
        } else if (!read_tileset(*chosen, base_dir, grid->tileset, why)) {
            return r.fail(why);
        }
    }

    size_t foreign = place_cells(gids, firstgid, next_firstgid, *grid);
    if (foreign > 0) {
        log::warning("Map '{}', layer '{}': {} cells use a second tileset and are left empty",
                     map_path, layer_name, foreign);
    }
    return grid;
}

std::shared_ptr<TileGrid> load_tile_grid(const ResourceRoot& root, std::string_view map_path,
                                         std::string_view layer_name) {
    // Serves for the map and again, as the TiledFileLoader, for an external tileset. Capturing the
    // root by reference is enough because read_tile_grid uses the loader only during the call.
    auto load = [&root](const std::string& path) -> std::shared_ptr<const TiledMapFile> {
        auto file = root.resolve(path);
        files::ReadResult r;
        if (file) {
            r = files::read(*file);
        }
        // A path that does not resolve and a file that cannot be read are reported by the same
        // line. Parse failures are left to TiledMapFile::parse.
        if (!file || !r.ok()) {
            log::error("No such resource: '{}'", path);
            return nullptr;
        }
        return TiledMapFile::parse(r.data, path);
    };
    auto map = load(std::string(map_path));
    if (!map) {
        return nullptr; // the loader said why
    }
    return read_tile_grid(*map, map_path, layer_name, load);
}

std::shared_ptr<TileGrid> load_tile_grid(ResourceCache& cache, std::string_view map_path,
                                         std::string_view layer_name) {
    auto load = [&cache](const std::string& path) -> std::shared_ptr<const TiledMapFile> {
        return cache.load_as<TiledMapFile>(path);
    };
    auto map = load(std::string(map_path));
    if (!map) {
        return nullptr; // the loader said why
    }
    return read_tile_grid(*map, map_path, layer_name, load);
}

bool read_object_layer(const TiledMapFile& map, std::string_view map_path,
                       std::string_view layer_name, std::vector<MapObject>& out) {
    const Json& doc = map.doc;
    const Json* layer = doc.contains("layers") ? find_layer(doc["layers"], layer_name) : nullptr;
    if (!layer || text_of(*layer, "type") != "objectgroup") {
        log::error("Map '{}', layer '{}': no such object layer", map_path, layer_name);
        return false;
    }
    auto objects = layer->find("objects");
    // A layer without an object array counts as an empty layer, so the call still succeeds.
    // Objects are appended to `out`, which is not cleared first.
    if (objects == layer->end() || !objects->is_array()) {
        return true;
    }
    for (const Json& o : *objects) {
        if (!o.is_object()) {
            continue;
        }
        MapObject m;
        m.id = int_of(o, "id");
        m.name = text_of(o, "name");
        m.cls = text_of(o, "class");
        if (m.cls.empty()) {
            m.cls = text_of(o, "type");
        }
        m.size = Vec2(float(real_of(o, "width")), float(real_of(o, "height")));
        m.position = Vec2(float(real_of(o, "x")), float(real_of(o, "y")));
        // With y pointing down, the centre lies half a width right of the stored point and half a
        // height above it: a 16 by 16 tile object at (32, 64) gets position (40, 56). Other
        // objects keep x and y as stored.
        if (o.contains("gid")) {
            // Tile objects hang from their bottom-left corner; nodes are centred.
            m.position = m.position + Vec2(m.size.x * 0.5f, -m.size.y * 0.5f);
        }
        m.properties = properties_of(o);
        out.push_back(std::move(m));
    }
    return true;
}

int import_object_layer(SceneInstancer& instancer, std::string_view map_path,
                        std::string_view layer_name, Node& parent,
                        const std::map<std::string, std::string, std::less<>>& class_scenes) {
    auto map = instancer.cache().load_as<TiledMapFile>(map_path);
    std::vector<MapObject> objects;
    if (!map) {
        return -1; // the cache said why
    }
    if (!read_object_layer(*map, map_path, layer_name, objects)) {
        return -1;
    }
    const ResourceRoot& root = instancer.cache().root();
    const ClassRegistry& registry = instancer.registry();
    int made = 0;
    for (const MapObject& o : objects) {
        std::string where =
            fmt::format("Map '{}', layer '{}', object {}", map_path, layer_name, o.id);
        std::unique_ptr<Node> node;
        // The order decides on a clash: an entry in `class_scenes` hides a scene of the same name,
        // and a scene hides a registered type.
        if (auto it = class_scenes.find(o.cls); it != class_scenes.end()) {
            node = instancer.instance(it->second);
        } else if (!o.cls.empty() && root.scene_exists(o.cls)) {
            node = instancer.instance(o.cls);
        } else if (registry.has(o.cls)) {
            node = registry.create(o.cls);
            if (!node) {
                log::error("{}: type '{}' cannot be created", where, o.cls);
            }
        } else {
            log::error("{}: no scene or type for the class '{}'", where, o.cls);
        }
        if (!node) {
            continue;
        }
        // Done before add_child, while the node has no parent, so the name is made unique just
        // once, among its new siblings: a second "Coin" becomes "Coin2".
        if (!o.name.empty()) {
            node->set_name(o.name);
        }
        Dictionary settings;
        // Only set when the type knows the setting, so an object of a type without a position does
        // not fail for it.
        if (registry.find_setting(node->type_name(), "position")) {
            settings.set("position", o.position);
        }
        for (const auto& [key, value] : o.properties) {
            settings.set(key, value);
        }
        // Added first so that node paths in the properties can reach siblings.
        Node* added = parent.add_child(std::move(node));
        // If `parent` is in a tree, add_child has already run the node's enter and ready
        // callbacks, so they see it without these settings.
        if (!instancer.apply_settings(*added, settings, where)) {
            // remove_child hands back ownership, and dropping the result destroys the node, so a
            // failed object leaves no half-configured child.
            parent.remove_child(added);
            continue;
        }
        ++made;
    }
    return made;
}

} // namespace rw
