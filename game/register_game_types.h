#pragma once
// Registers the game's scene types (the level controller, the robot, the
// props) with a class registry, so scene files can name them.

namespace rw {
class ClassRegistry;
}

namespace rewild {

void register_game_types(rw::ClassRegistry& registry);

} // namespace rewild
