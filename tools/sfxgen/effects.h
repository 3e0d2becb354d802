#pragma once
// The game's short sound effects, each a recipe that renders one variant.
// The names carry the keywords the audio catalogue matches (see
// docs/audio.md for which events each one joins).

#include "tools/sfxgen/master.h"
#include "tools/sfxgen/synth.h"

#include <vector>

namespace rw::sfx {

struct EffectRecipe {
    const char* path; // under audio/sfx/, without the variant number
    int variants;     // files path_1.ogg ... path_N.ogg
    Family family;    // sets the loudness it is mastered to
    Mono (*make)(Rng& rng, int variant);
    double trim_lu = 0.0; // off the family's loudness, where the design asks
};

// Every effect, in a fixed order.
const std::vector<EffectRecipe>& effect_recipes();

// The recipe files, one per corner of the game.
std::vector<EffectRecipe> robot_effects();
std::vector<EffectRecipe> time_effects();
std::vector<EffectRecipe> prop_and_menu_effects();

// Shorthands and building blocks the recipes share.
inline constexpr Wave kSquare = Wave::Square;
inline constexpr Wave kSaw = Wave::Saw;
inline constexpr Wave kSine = Wave::Sine;
inline constexpr Wave kTriangle = Wave::Triangle;
inline constexpr Wave kNoise = Wave::Noise;
inline constexpr double kWhite = kRate; // a noise "pitch" that changes every sample

// A short run of notes, one tone per note, `step` seconds apart.
void notes(Mono& out, Tone tone, const std::vector<double>& midi, double step, double at, Rng& rng);
// A grain of noise: the building block of cracks, crunches and crackle.
Tone grain(double rate, double decay, double gain, int bits);

} // namespace rw::sfx
