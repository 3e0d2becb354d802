#pragma once
// The ending screen's part in rewild-sim: the summary key `ending`, read after
// the last frame: `good` (whether the journey earned the good ending) and
// `restoration` (the unrounded percentage it read); null when the current
// scene is no ending screen.

namespace rw {
class SimRegistry;
}

namespace rewild {

void register_ending_sim(rw::SimRegistry& registry);

} // namespace rewild
