#include "engine/resources/resource_services.h"

namespace rw {

namespace {
ResourceServices* g_services = nullptr;
} // namespace

ResourceServices::ResourceServices(std::filesystem::path root_dir, const ClassRegistry& registry)
    : root(std::move(root_dir)), cache(root), instancer(cache, registry), loader(cache) {
    root.index_ids();
}

ResourceServices::~ResourceServices() {
    if (g_services == this) {
        g_services = nullptr;
        ResourceRoot::set_global(nullptr);
        ResourceCache::set_global(nullptr);
        BackgroundLoader::set_global(nullptr);
    }
}

ResourceServices* ResourceServices::global() {
    return g_services;
}

void ResourceServices::make_global() {
    g_services = this;
    ResourceRoot::set_global(&root);
    ResourceCache::set_global(&cache);
    BackgroundLoader::set_global(&loader);
}

void ResourceServices::install(SceneTree& tree) {
    install_scene_loader(tree, instancer);
}

} // namespace rw
