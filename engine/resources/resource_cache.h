#pragma once
// Loads resources by path and keeps them. Loading has two halves:
//   decode  - read the file and turn its bytes into a Resource; any thread
//             (the background loader runs it on its own thread);
//   finish  - main-thread work on the decoded value, such as uploading an
//             ImageData to a texture; what it returns is what the cache keeps.
// Both are chosen by the file's suffix, the longest registered one winning
// (".scene.json" before ".json"). Built in: ".scene.json" (PackedScene),
// ".png" (ImageData), ".tmj" and ".tsj" (TiledMapFile). Other modules add
// theirs at start, before any loading; afterwards the tables are read-only.

#include "engine/resources/resource.h"
#include "engine/resources/resource_root.h"
#include "engine/scene/scene_tree.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace rw {

class PackedScene;

class ResourceCache {
public:
    using Decoder =
        std::function<std::shared_ptr<Resource>(std::string_view bytes, const std::string& path)>;
    using Finisher = std::function<std::shared_ptr<Resource>(std::shared_ptr<Resource> decoded,
                                                             const std::string& path)>;

    explicit ResourceCache(const ResourceRoot& root);

    // The cache of the resources installed on `tree` (nullptr before); tests
    // may attach one of their own (tree.attach(cache)).
    static ResourceCache* of(const SceneTree& tree) { return tree.find_attached<ResourceCache>(); }

    const ResourceRoot& root() const { return root_; }

    void set_decoder(std::string suffix, Decoder decoder);
    void set_finisher(std::string suffix, Finisher finisher);
    bool can_decode(std::string_view path) const;

    // Reads and decodes without touching the cache; safe on any thread.
    // nullptr and one error line naming the path when the path is outside
    // the root, missing, too large or undecodable.
    std::shared_ptr<Resource> decode(const std::string& path) const;
    // Runs the finisher (if any) on a decoded resource and caches the result.
    // Main thread.
    std::shared_ptr<Resource> finish(const std::string& path, std::shared_ptr<Resource> decoded);

    // Main thread: the cached resource, or decode + finish + cache. "id://"
    // references are resolved first. nullptr when it cannot be loaded; a path
    // that failed is remembered (until clear), so a map read by two layers
    // reports its damage once.
    std::shared_ptr<Resource> load(std::string_view path);
    template <class T> std::shared_ptr<T> load_as(std::string_view path) {
        return std::dynamic_pointer_cast<T>(load(path));
    }
    // A scene by identifier ("scenes/ui/main_menu", "id://...").
    std::shared_ptr<PackedScene> load_scene(std::string_view scene_id);

    std::shared_ptr<Resource> cached(std::string_view path) const;
    bool is_cached(std::string_view path) const { return cached(path) != nullptr; }
    void clear() {
        cache_.clear();
        failed_.clear();
    }

    // The path a reference loads from: "id://x" resolved; otherwise as is.
    std::string normalize(std::string_view path) const;

    // What was finished since the last call, oldest first, held weakly: a
    // renderer prepares these (uploads pictures) ahead of their first draw,
    // such as a scene the loader has finished while its loading screen is up.
    // Main thread. At most kMaxFinishedKept are kept between calls.
    std::vector<std::weak_ptr<Resource>> take_finished() { return std::move(finished_); }
    static constexpr size_t kMaxFinishedKept = 4096;

private:
    template <class F>
    const F* by_suffix(const std::map<std::string, F>& table, std::string_view path) const;

    const ResourceRoot& root_;
    std::map<std::string, Decoder> decoders_;
    std::map<std::string, Finisher> finishers_;
    std::unordered_map<std::string, std::shared_ptr<Resource>> cache_;
    std::unordered_set<std::string> failed_;
    std::vector<std::weak_ptr<Resource>> finished_;
};

} // namespace rw
