#pragma once
// The game's side of start-up: its scene types (the level controller, the
// robot, the props) for the class registry, so scene files can name them, and
// the global services at the top of the tree, before the first scene.

namespace rw {
class ClassRegistry;
class SceneTree;
} // namespace rw

namespace rewild {

void register_game_types(rw::ClassRegistry& registry);

// Puts each global service the game has so far (AudioManager, EcoManager,
// InputSettings, LocaleManager) under the tree's root, unless one of that
// name is there already. Uses the process-wide resources and per-user folder.
void install_game_services(rw::SceneTree& tree);

} // namespace rewild
