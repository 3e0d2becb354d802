/*
 * Hands the class registry to each scene type's own register_type, then, in a separate call, puts
 * the global services under the tree's root. The services get what they need as constructor
 * arguments: the resources root, paths in the user folder, or the tree itself. Those added through
 * install_once are looked up by type first, so a repeated call leaves the attached one in place.
 */
#include "game/scenes/register_game_types.h"

#include "engine/input/input.h"
#include "engine/resources/resource_services.h"
#include "engine/scene/scene_tree.h"
#include "engine/storage/user_dir.h"
#include "game/datas/SceneChanger/level_exit.h"
#include "game/datas/SceneChanger/scene_changer.h"
#include "game/datas/audio/audio_manager.h"
#include "game/scenes/hints/hint_sign.h"
#include "game/scenes/maps/level_1_garbage_spawner.h"
#include "game/scenes/maps/level_base.h"
#include "game/scenes/objects/garbage/garbage_collectible.h"
#include "game/scenes/objects/time_object.h"
#include "game/scenes/player/player.h"
#include "game/scenes/ui/ending_screen.h"
#include "game/scenes/ui/main_menu.h"
#include "game/scenes/ui/mobile_controls.h"
#include "game/scenes/ui/round_progress_bar.h"
#include "game/scenes/ui/ui.h"
#include "game/services/data_manager.h"
#include "game/services/event_bus.h"
#include "game/services/game_manager.h"
#include "game/services/save_manager.h"
#include "game/systems/accessibility/motion_settings.h"
#include "game/systems/eco/eco_future_effect.h"
#include "game/systems/eco/eco_manager.h"
#include "game/systems/eco/eco_object.h"
#include "game/systems/input/gamepad_bindings.h"
#include "game/systems/input/input_settings.h"
#include "game/systems/locale/locale_manager.h"

#include <memory>

namespace rewild {

namespace {

// The node's type is the key: if one is attached, nothing is built and the arguments go unused.
// Otherwise the tree's root takes ownership of the new node.
template <class T, class... A> void install_once(rw::SceneTree& tree, A&&... args) {
    if (!tree.find_attached<T>()) {
        tree.root()->add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
}

} // namespace

void register_game_types(rw::ClassRegistry& registry) {
    LevelBase::register_type(registry);
    Player::register_type(registry);
    TimeObject::register_type(registry);
    Level1GarbageSpawner::register_type(registry);
    GarbageCollectible::register_type(registry);
    Ui::register_type(registry);
    RoundProgressBar::register_type(registry);
    EcoObject::register_type(registry);
    EcoFutureEffect::register_type(registry);
    LevelExit::register_type(registry);
    EndingScreen::register_type(registry);
    MobileControls::register_type(registry);
    HintSign::register_type(registry);
    MainMenu::register_type(registry);
}

void install_game_services(rw::SceneTree& tree) {
    // This pointer may be null. AudioManager and DataManager then get a null root, while
    // SceneChanger is handed the pointer itself.
    rw::ResourceServices* resources = rw::ResourceServices::of(tree);
    AudioManager::install(tree, resources ? &resources->root : nullptr);
    install_once<EcoManager>(tree);
    // The first `tree` is where the service is searched for and added; the second is forwarded to
    // its constructor.
    install_once<InputSettings>(tree, tree);
    install_once<LocaleManager>(tree, tree);
    install_once<EventBus>(tree);
    install_once<GameManager>(tree);
    const rw::UserDir& user = rw::UserDir::of(tree);
    install_once<SaveManager>(tree, user.file(SaveManager::kSaveFolder));
    install_once<DataManager>(tree, resources ? &resources->root : nullptr, user.path());
    SceneChanger::install(tree, resources);
    install_once<MotionSettings>(tree, user.file(MotionSettings::kSaveFileName));
    // Has no install_once guard, so it works on the tree's input map at every call.
    apply_gamepad_defaults(rw::Input::of(tree).map());
}

} // namespace rewild
