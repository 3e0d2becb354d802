#pragma once
// The resource side of the app, built once at start: the root, the cache, the
// instancer and the background loader, wired together. The app makes one and
// installs it on its tree, where ResourceServices::of(tree) finds it; tests
// build their own. The services must outlive every tree they are installed on.

#include "engine/resources/background_loader.h"
#include "engine/resources/class_registry.h"
#include "engine/resources/resource_cache.h"
#include "engine/resources/resource_root.h"
#include "engine/resources/scene_instancer.h"

#include "engine/scene/scene_tree.h"

#include <filesystem>

namespace rw {

class ResourceServices {
public:
    // Indexes the scene ids below `root_dir` at once.
    ResourceServices(std::filesystem::path root_dir, const ClassRegistry& registry);
    ~ResourceServices();
    ResourceServices(const ResourceServices&) = delete;
    ResourceServices& operator=(const ResourceServices&) = delete;

    // The services installed on `tree` (nullptr before).
    static ResourceServices* of(const SceneTree& tree);
    // Makes these the tree's services: scene changes and reloads of `tree`
    // instance through them.
    void install(SceneTree& tree);

    ResourceRoot root;
    ResourceCache cache;
    SceneInstancer instancer;
    BackgroundLoader loader;
};

} // namespace rw
