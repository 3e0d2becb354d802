#pragma once
// Every game subsystem's additions to the headless runner's summary, flags
// and hooks, in one call: rewild-sim registers them, and the web page reads
// the same summary for its tests.

namespace rw {
class SimRegistry;
}

namespace rewild {

void register_game_sim(rw::SimRegistry& registry);

} // namespace rewild
