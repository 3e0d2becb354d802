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

// Puts each global service under the tree's root, unless the tree already
// has one of that type (game/services/game_service.h). Takes the resources
// and the per-user folder from the tree.
void install_game_services(rw::SceneTree& tree);

} // namespace rewild
