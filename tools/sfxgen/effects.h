#pragma once
// The game's short sound effects, each a recipe that renders one variant.
// The names carry the keywords the audio catalogue matches (see
// docs/audio.md for which events each one joins).

#include "tools/sfxgen/synth.h"

#include <vector>

namespace rw::sfx {

struct EffectRecipe {
    const char* path; // under audio/sfx/, without the variant number
    int variants;     // files path_1.ogg ... path_N.ogg
    double peak_db;   // level of the finished file
    Mono (*make)(Rng& rng, int variant);
};

const std::vector<EffectRecipe>& effect_recipes();

} // namespace rw::sfx
