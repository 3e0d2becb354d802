/*
 * Maps a resource path to a shared loaded object, reading the file on first use. load looks in the
 * cache, then among the paths that failed, and only then runs decode followed by finish, which
 * stores the result. decode changes no member, while finish and load write the cache and the lists
 * beside it, so those belong to one thread. Decoders and finishers sit in two tables keyed by
 * suffix and searched by the same longest-match rule.
 */
#include "engine/resources/resource_cache.h"

#include "engine/core/log.h"
#include "engine/resources/image_data.h"
#include "engine/resources/packed_scene.h"
#include "engine/resources/tiled_map.h"
#include "engine/storage/file_io.h"

namespace rw {

namespace {
// Pictures, maps and sounds stay well below this.
constexpr size_t kMaxResourceBytes = size_t{64} << 20;
} // namespace

// root is kept by reference and must outlive the cache. Registering one of these suffixes again
// later replaces the decoder set here.
ResourceCache::ResourceCache(const ResourceRoot& root) : root_(root) {
    set_decoder(std::string(kSceneSuffix), [](std::string_view bytes, const std::string& path) {
        return std::static_pointer_cast<Resource>(PackedScene::parse(bytes, path));
    });
    set_decoder(".png", [](std::string_view bytes, const std::string& path) {
        return std::static_pointer_cast<Resource>(ImageData::decode(bytes, path));
    });
    auto tiled = [](std::string_view bytes, const std::string& path) {
        return std::static_pointer_cast<Resource>(TiledMapFile::parse(bytes, path));
    };
    set_decoder(".tmj", tiled);
    set_decoder(".tsj", tiled);
}

void ResourceCache::set_decoder(std::string suffix, Decoder decoder) {
    decoders_[std::move(suffix)] = std::move(decoder);
}

void ResourceCache::set_finisher(std::string suffix, Finisher finisher) {
    finishers_[std::move(suffix)] = std::move(finisher);
}

// For "a.scene.json", ".json" matches with length 5 and ".scene.json" with 11, so the latter wins.
// The comparison is strict, so an empty suffix, of length 0, is never chosen. The result points
// into the table and does not own the function.
template <class F>
const F* ResourceCache::by_suffix(const std::map<std::string, F>& table,
                                  std::string_view path) const {
    const F* best = nullptr;
    size_t best_len = 0;
    for (const auto& [suffix, f] : table) {
        if (path.ends_with(suffix) && suffix.size() > best_len) {
            best = &f;
            best_len = suffix.size();
        }
    }
    return best;
}

bool ResourceCache::can_decode(std::string_view path) const {
    return by_suffix(decoders_, path) != nullptr;
}

std::string ResourceCache::normalize(std::string_view path) const {
    if (path.starts_with(kIdScheme)) {
        return root_.scene_path(path);
    }
    return std::string(path);
}

std::shared_ptr<Resource> ResourceCache::decode(const std::string& path) const {
    auto file = root_.resolve(path);
    // An empty path resolves to the root folder itself, which is no file to read.
    if (!file || path.empty()) {
        log::error("No such resource: '{}'", path.substr(0, 200));
        return nullptr;
    }
    const Decoder* decoder = by_suffix(decoders_, path);
    if (!decoder) {
        log::error("No loader for resource '{}'", path);
        return nullptr;
    }
    files::ReadResult r = files::read(*file, kMaxResourceBytes);
    if (!r.ok()) {
        if (r.error == files::ReadError::TooLarge) {
            log::error("Resource '{}' is too large", path);
        } else {
            log::error("No such resource: '{}'", path);
        }
        return nullptr;
    }
    auto res = (*decoder)(r.data, path);
    if (res && res->resource_path().empty()) {
        res->set_resource_path(path);
    }
    return res;
}

std::shared_ptr<Resource> ResourceCache::finish(const std::string& path,
                                                std::shared_ptr<Resource> decoded) {
    if (!decoded) {
        return nullptr;
    }
    if (const Finisher* f = by_suffix(finishers_, path)) {
        decoded = (*f)(std::move(decoded), path);
        if (!decoded) {
            return nullptr;
        }
        // A finisher may return a new object, which has no path yet.
        if (decoded->resource_path().empty()) {
            decoded->set_resource_path(path);
        }
    }
    cache_[path] = decoded;
    // Dropping the oldest keeps the list bounded when take_finished is not called; the resources
    // themselves stay in cache_.
    if (finished_.size() >= kMaxFinishedKept) {
        finished_.erase(finished_.begin()); // nobody is preparing them
    }
    finished_.push_back(decoded);
    return decoded;
}

std::shared_ptr<Resource> ResourceCache::load(std::string_view path) {
    std::string p = normalize(path);
    if (auto hit = cached(p)) {
        return hit;
    }
    // The message shows the reference as given, since the normalized text is empty. Nothing is
    // added to failed_, so this is reported on each call.
    if (p.empty()) {
        log::error("No such resource: '{}'", std::string(path.substr(0, 200)));
        return nullptr;
    }
    if (failed_.contains(p)) {
        return nullptr; // reported when it first failed
    }
    auto loaded = finish(p, decode(p));
    if (!loaded) {
        failed_.insert(p);
    }
    return loaded;
}

std::shared_ptr<PackedScene> ResourceCache::load_scene(std::string_view scene_id) {
    std::string p = root_.scene_path(scene_id);
    if (p.empty()) {
        log::error("No such scene: '{}'", std::string(scene_id.substr(0, 200)));
        return nullptr;
    }
    // Null as well when the loaded object is not a PackedScene.
    return std::dynamic_pointer_cast<PackedScene>(load(p));
}

std::shared_ptr<Resource> ResourceCache::cached(std::string_view path) const {
    auto it = cache_.find(std::string(path));
    return it == cache_.end() ? nullptr : it->second;
}

} // namespace rw
