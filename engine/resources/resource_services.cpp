/*
 * Builds the resource services on one shared root and cache, indexes scene ids, then attaches
 * services and cache to a tree whose scene loads go through the instancer.
 */
#include "engine/resources/resource_services.h"

namespace rw {

ResourceServices::ResourceServices(std::filesystem::path root_dir, const ClassRegistry& registry)
    : root(std::move(root_dir)), cache(root), instancer(cache, registry), loader(cache) {
    root.index_ids();
}

ResourceServices::~ResourceServices() = default;

ResourceServices* ResourceServices::of(const SceneTree& tree) {
    return tree.find_attached<ResourceServices>();
}

void ResourceServices::install(SceneTree& tree) {
    tree.attach(*this);
    tree.attach(cache);
    install_scene_loader(tree, instancer);
}

} // namespace rw
