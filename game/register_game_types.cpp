#include "game/register_game_types.h"

#include "game/scenes/maps/level_base.h"
#include "game/scenes/objects/time_object.h"
#include "game/scenes/player/player.h"

namespace rewild {

void register_game_types(rw::ClassRegistry& registry) {
    LevelBase::register_type(registry);
    Player::register_type(registry);
    TimeObject::register_type(registry);
}

} // namespace rewild
