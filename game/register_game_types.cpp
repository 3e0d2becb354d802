/*
 * Names the scene types to a class registry and, separately, puts the global services into a tree.
 * A service already present is kept, so installing twice on one tree does not add a second copy.
 */
#include "game/register_game_types.h"

#include "engine/input/input.h"
#include "engine/resources/resource_services.h"
#include "engine/scene/scene_tree.h"
#include "game/datas/audio/audio_manager.h"
#include "game/scenes/maps/level_base.h"
#include "game/scenes/objects/time_object.h"
#include "game/scenes/player/player.h"
#include "game/systems/eco/eco_manager.h"
#include "game/systems/input/input_settings.h"
#include "game/systems/locale/locale_manager.h"

#include <memory>

namespace rewild {

namespace {

// Looks the service up by name first; when found, nothing is constructed and `args` go unused. A
// new one is owned by the root.
template <class T, class... A> void install_once(rw::SceneTree& tree, A&&... args) {
    if (!tree.service(T::kServiceName)) {
        tree.root()->add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
}

} // namespace

void register_game_types(rw::ClassRegistry& registry) {
    LevelBase::register_type(registry);
    Player::register_type(registry);
    TimeObject::register_type(registry);
}

void install_game_services(rw::SceneTree& tree) {
    rw::ResourceServices* resources = rw::ResourceServices::of(tree);
    AudioManager::install(tree, resources ? &resources->root : nullptr);
    install_once<EcoManager>(tree);
    // The first `tree` is where to install, the second goes to the constructor.
    install_once<InputSettings>(tree, tree);
    install_once<LocaleManager>(tree, tree);
}

} // namespace rewild
