#pragma once
// The level's part in rewild-sim: a setup hook that registers the game's
// scene types and puts the global services in place, and the summary keys
// `player` (x, y, health, is_in_future, is_dying, on_floor) and `level` (id,
// is_future, reloads: how many times the current scene was reloaded), read
// from the live nodes after the last frame (null without a level or robot).

namespace rw {
class SimRegistry;
}

namespace rewild {

void register_level_sim(rw::SimRegistry& registry);

} // namespace rewild
