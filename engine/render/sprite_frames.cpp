/*
 * Keeps animations by name and builds them from JSON text. load_sprite_frames resolves and reads
 * the file, then from_json parses it and fills a new object through the same setters that code can
 * call by hand, with read_frame turning each listed frame into a pixel rectangle. A bad frame or
 * animation drops the whole object, so a caller gets a complete set or nullptr. The setters create
 * an animation that does not exist yet; the getters do not.
 */
#include "engine/render/sprite_frames.h"

#include "engine/core/log.h"
#include "engine/render/render_files.h"
#include "engine/resources/resource_cache.h"
#include "engine/storage/file_io.h"
#include "engine/storage/json.h"

#include <unordered_map>

namespace rw {

// Names come out in sorted order, not in the order of the file, because anims_ is a std::map.
std::vector<std::string> SpriteFrames::animation_names() const {
    std::vector<std::string> names;
    for (const auto& [name, anim] : anims_) {
        names.push_back(name);
    }
    return names;
}

// The pointer leads into the map: adding other animations leaves it valid, removing this one does
// not.
const SpriteFrames::Animation* SpriteFrames::animation(const std::string& name) const {
    auto it = anims_.find(name);
    return it == anims_.end() ? nullptr : &it->second;
}

void SpriteFrames::add_frame(const std::string& name, std::shared_ptr<Texture> texture,
                             Rect2 region, float duration) {
    // An unknown name creates the animation here with the default speed and loop flag. A zero,
    // negative or NaN duration becomes 1.
    anims_[name].frames.push_back({std::move(texture), region, duration > 0 ? duration : 1.0f});
}

void SpriteFrames::set_animation_speed(const std::string& name, double fps) {
    // A negative or NaN speed is stored as 0.
    anims_[name].fps = fps > 0 ? fps : 0.0;
}

void SpriteFrames::set_animation_loop(const std::string& name, bool loop) {
    anims_[name].loop = loop;
}

int SpriteFrames::frame_count(const std::string& name) const {
    const Animation* a = animation(name);
    // An unknown animation and one without frames both give 0; has_animation tells them apart.
    return a ? int(a->frames.size()) : 0;
}

double SpriteFrames::animation_speed(const std::string& name) const {
    const Animation* a = animation(name);
    return a ? a->fps : 0.0;
}

bool SpriteFrames::animation_loop(const std::string& name) const {
    const Animation* a = animation(name);
    return a ? a->loop : false;
}

namespace {

using Json = json::Json;

// A sprite-frame file lists a few dozen frames.
constexpr size_t kMaxFramesFileBytes = size_t{1} << 20;

bool read_frame(const Json& f, const Texture* sheet, Vec2 frame_size, int given_columns,
                Rect2& out) {
    if (f.is_number_integer()) {
        long long i = f.get<long long>();
        int columns = given_columns;
        // The division drops the fraction: a sheet 100 pixels wide with 32-pixel frames has 3
        // columns, and its last 4 pixels belong to no frame.
        if (columns <= 0) {
            // Frames narrower than a pixel are refused: the column count would
            // not fit in an int.
            columns = sheet && frame_size.x >= 1 ? int(float(sheet->width()) / frame_size.x) : 0;
        }
        // Zero columns must stop here, since the lines below divide by the count.
        if (i < 0 || columns <= 0) {
            return false;
        }
        // With 4 columns of 32x32 frames, index 6 is column 6 % 4 = 2 and row 6 / 4 = 1, so the
        // region is (64, 32, 32, 32).
        out = Rect2(float(i % columns) * frame_size.x, float(i / columns) * frame_size.y,
                    frame_size.x, frame_size.y);
        return true;
    }
    // An explicit region uses neither the frame size nor the column count, so it works without a
    // sheet or a grid.
    if (f.is_array() && f.size() == 4) {
        for (const auto& v : f) {
            if (!v.is_number()) {
                return false;
            }
        }
        out = Rect2(f[0].get<float>(), f[1].get<float>(), f[2].get<float>(), f[3].get<float>());
        return true;
    }
    return false;
}

} // namespace

std::shared_ptr<SpriteFrames> SpriteFrames::from_json(std::string_view json_text,
                                                      std::string_view source,
                                                      ResourceCache* textures) {
    json::ParseError error = json::ParseError::None;
    auto parsed =
        json::parse_file_text(json_text, source, {.max_bytes = kMaxFramesFileBytes}, &error);
    if (!parsed || !parsed->is_object()) {
        // None covers text that parsed but holds something other than an object. Other error codes
        // add no line here.
        if (error == json::ParseError::None || error == json::ParseError::Syntax) {
            log::error("{}: not a sprite-frame file (broken JSON)", source);
        }
        return nullptr;
    }
    const Json& doc = *parsed;
    // A missing key and a value that is not a string both give an empty string, so a "texture" of
    // the wrong type counts as absent.
    auto text_of = [](const Json& j, const char* key) -> std::string {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    Vec2 frame_size;
    if (auto fs = doc.find("frame_size"); fs != doc.end() && fs->is_array() && fs->size() == 2 &&
                                          (*fs)[0].is_number() && (*fs)[1].is_number()) {
        frame_size = Vec2((*fs)[0].get<float>(), (*fs)[1].get<float>());
    }
    int columns = 0;
    // Without a positive count here, read_frame works the columns out from the texture's width.
    if (auto c = doc.find("columns"); c != doc.end() && c->is_number_integer()) {
        columns = c->get<int>();
    }
    std::shared_ptr<Texture> sheet;
    if (std::string tex = text_of(doc, "texture"); !tex.empty()) {
        // A sheet that fails to load does not end the parse. Explicit regions, and indices with
        // "columns" given, are still accepted with a null texture; an index without "columns" is
        // refused, as there is no width to divide.
        sheet = textures ? load_texture(*textures, tex) : nullptr;
    }
    auto frames = std::make_shared<SpriteFrames>();
    auto anims = doc.find("animations");
    if (anims == doc.end() || !anims->is_object()) {
        log::error("{}: no \"animations\" object", source);
        return nullptr;
    }
    for (const auto& [name, a] : anims->items()) {
        if (!a.is_object()) {
            log::error("{}: animation \"{}\" is not an object", source, name);
            return nullptr;
        }
        std::shared_ptr<Texture> tex = sheet;
        if (std::string own = text_of(a, "texture"); !own.empty()) {
            // The animation's own texture replaces the sheet even when it fails to load; there is
            // no fallback to the shared one.
            tex = textures ? load_texture(*textures, own) : nullptr;
        }
        frames->add_animation(name);
        auto fps = a.find("fps");
        frames->set_animation_speed(name,
                                    fps != a.end() && fps->is_number() ? fps->get<double>() : 5.0);
        auto loop = a.find("loop");
        // Only a literal false turns looping off; a 0 or a string still loops.
        frames->set_animation_loop(name,
                                   loop == a.end() || !loop->is_boolean() || loop->get<bool>());
        auto list = a.find("frames");
        if (list == a.end() || !list->is_array()) {
            // The animation stays in the set with no frames.
            continue;
        }
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& f = (*list)[i];
            Rect2 region;
            if (!read_frame(f, tex.get(), frame_size, columns, region)) {
                // The position, not the value: a damaged value may be nested
                // too deeply to print.
                log::error("{}: animation \"{}\": frame {} is not an index or [x, y, w, h]", source,
                           name, i);
                return nullptr;
            }
            // No duration is passed, so frames read from a file all last 1 / fps.
            frames->add_frame(name, tex, region);
        }
    }
    return frames;
}

std::shared_ptr<SpriteFrames> load_sprite_frames(ResourceCache& cache,
                                                 std::string_view resource_path) {
    std::string key(resource_path);
    std::string file = resource_file(cache.root(), resource_path);
    // A path that does not resolve is turned into a read error, so it shares the one report below
    // with files that cannot be read.
    files::ReadResult text = file.empty() ? files::ReadResult{files::ReadError::NotFound, {}}
                                          : files::read(file, kMaxFramesFileBytes);
    if (!text.ok()) {
        log::error("sprite frames not found or too large: {}", resource_path);
        return nullptr;
    }
    auto frames = SpriteFrames::from_json(text.data, resource_path, &cache);
    if (frames) {
        // Only this function sets path_; an object straight from from_json has an empty path. It
        // holds the resource path as given, not the resolved file.
        frames->path_ = key;
    }
    return frames;
}

} // namespace rw
