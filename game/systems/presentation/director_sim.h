#pragma once
// The restoration director's part in rewild-sim: the summary key `director`,
// read after the last frame, with the canvas tint (`tint`, [r, g, b, a]), the
// washes' alphas (`smog_alpha`, `corruption_alpha`), the bus volumes
// (`glitch_db`, `ambient_db`; null for a bus the mixer lacks), the number of
// payoff clusters (`clusters`) and how many show their clean side
// (`clean_clusters`); null when the current scene is not a level with a
// director.

namespace rw {
class SimRegistry;
}

namespace rewild {

void register_director_sim(rw::SimRegistry& registry);

} // namespace rewild
