#pragma once
// The scene flow's part in rewild-sim: the summary keys `scene` (the current
// scene's identifier, null without one) and `loading` (`shown`: whether a
// loading screen is up; `progress`: the progress its bar shows, 0 to 1,
// null when none is up), read after the last frame. Between frames the runner
// lets the background loader finish what it was asked for, so a run loads
// in the same frames every time.

namespace rw {
class SimRegistry;
}

namespace rewild {

void register_scene_sim(rw::SimRegistry& registry);

} // namespace rewild
