#pragma once
// The resource side of the app, built once at start: the root, the cache, the
// instancer and the background loader, wired together. The app makes one,
// marks it global and installs it on its tree; tests build their own.

#include "engine/resources/background_loader.h"
#include "engine/resources/class_registry.h"
#include "engine/resources/resource_cache.h"
#include "engine/resources/resource_root.h"
#include "engine/resources/scene_instancer.h"

#include <filesystem>

namespace rw {

class SceneTree;

class ResourceServices {
public:
    // Indexes the scene ids below `root_dir` at once.
    explicit ResourceServices(std::filesystem::path root_dir,
                              const ClassRegistry& registry = ClassRegistry::global());
    ~ResourceServices();
    ResourceServices(const ResourceServices&) = delete;
    ResourceServices& operator=(const ResourceServices&) = delete;

    // The services the app made global (nullptr before).
    static ResourceServices* global();
    // Makes these the global services and sets the global root, cache and loader.
    void make_global();
    // Scene changes and reloads of `tree` instance through these services.
    void install(SceneTree& tree);

    ResourceRoot root;
    ResourceCache cache;
    SceneInstancer instancer;
    BackgroundLoader loader;
};

} // namespace rw
