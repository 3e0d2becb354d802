#pragma once
// A resource folder for harnesses that instance scenes: a private copy of the
// built scenes, maps and textures (sounds left out), served through the
// engine's resource services with the engine's and the game's types.

#include "engine/app/engine_types.h"
#include "engine/render/font.h"
#include "engine/render/render_types.h"
#include "engine/resources/resource_services.h"
#include "engine/scene/scene_tree.h"
#include "game/scenes/register_game_types.h"
#include "tests/fuzz/fuzz_support.h"

#include <memory>

namespace rw::fuzz {

struct GameResources {
    static GameResources& get() {
        static GameResources env;
        return env;
    }

    std::filesystem::path root_dir;
    ClassRegistry registry;
    std::unique_ptr<ResourceServices> services;

    // A tree made once per process, wired to these resources and the game's
    // services, as the game's own tree is.
    SceneTree& game_tree() {
        static SceneTree* tree = [this] {
            auto* t = new SceneTree();
            services->install(*t);
            rewild::install_game_services(*t);
            return t;
        }();
        return *tree;
    }

private:
    GameResources() : root_dir(scratch_dir() / "assets") {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const char* part : {"scenes", "maps", "textures", "translations"}) {
            fs::create_directories(root_dir / part, ec);
            fs::copy(asset_dir() / part, root_dir / part,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        }
        register_engine_types(registry);
        rewild::register_game_types(registry);
        services = std::make_unique<ResourceServices>(root_dir, registry);
        register_render_resources(services->cache);
        Font::use_resources(&services->root); // labels measure their texts
    }
};

} // namespace rw::fuzz
