/*
 * Turns lists of pitches into timed tones, shapes short noise grains, and joins the three recipe
 * tables into one list.
 */
#include "tools/sfxgen/effects.h"

#include "tools/sfxgen/dsp.h"

namespace rw::sfx {

void notes(Mono& out, Tone tone, const std::vector<double>& midi, double step, double at,
           Rng& rng) {
    for (size_t i = 0; i < midi.size(); ++i) {
        // `tone` is a copy, so changing its pitch here leaves the caller's tone as it was.
        tone.freq = midi_hz(midi[i]);
        mix(out, tone, at + step * static_cast<double>(i), rng);
    }
}

Tone grain(double rate, double decay, double gain, int bits) {
    return {.wave = kNoise,
            .freq = rate,
            .attack = 0.0008,
            .sustain = 0.004,
            .decay = decay,
            .lpf = 7000,
            .hpf = 600,
            .crush_bits = bits,
            .gain = gain};
}

const std::vector<EffectRecipe>& effect_recipes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<EffectRecipe> kRecipes = [] {
        std::vector<EffectRecipe> all;
        for (auto part : {robot_effects, time_effects, prop_and_menu_effects}) {
            std::vector<EffectRecipe> some = part();
            all.insert(all.end(), some.begin(), some.end());
        }
        return all;
    }();
    return kRecipes;
}

} // namespace rw::sfx
