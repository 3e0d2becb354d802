/*
 * Renders the box, eco and menu sounds. Each function starts from an empty buffer, mixes in layers
 * that mostly start together at time 0, and returns the sum; some finish with a reverb or echo
 * over all of it. The variant number `v` picks pitches, rates or the number of parts, while `rng`
 * adds scatter and is passed on to the tone renderer. The table at the end ties each function to
 * its path, variant count and loudness family, and is the only way to reach them from outside.
 */
#include "tools/sfxgen/effects.h"

#include "tools/sfxgen/dsp.h"

namespace rw::sfx {

namespace {

Mono scratch(Rng& rng, int v) {
    Mono out;
    // Scatters the first layer only, between 5400 and 6600. The two tremolo layers share one rate,
    // 26 for variant 0 and 32 for variant 1, so keep them equal if either is changed.
    double b = rng.uniform(0.9, 1.1);
    mix(out,
        {.wave = kNoise,
         .freq = 6000.0 * b,
         .tremolo_depth = 0.7,
         .tremolo_rate = 26.0 + 6.0 * v,
         .attack = 0.02,
         .sustain = 0.12,
         .decay = 0.1,
         .lpf = 2400,
         .resonance = 0.5,
         .hpf = 700,
         .gain = 0.7},
        0, rng);
    // The grit of the crate's corner on the ground.
    mix(out,
        {.wave = kNoise,
         .freq = kWhite,
         .tremolo_depth = 0.7,
         .tremolo_rate = 26.0 + 6.0 * v,
         .attack = 0.02,
         .sustain = 0.12,
         .decay = 0.08,
         .lpf = 7000,
         .hpf = 3000,
         .gain = 0.35},
        0, rng);
    // A duller layer with no tremolo set, which fills in beneath the two that pulse.
    mix(out,
        {.wave = kNoise,
         .freq = 900,
         .attack = 0.02,
         .sustain = 0.12,
         .decay = 0.1,
         .lpf = 1200,
         .crush_bits = 5,
         .gain = 0.3},
        0, rng);
    return out;
}

Mono slide(Rng& rng, int v) {
    Mono out;
    // One rate for all three layers, 15 or 19 by variant, so that hiss, rumble and low saw judder
    // as one movement.
    double rate = 15.0 + 4.0 * v;
    mix(out,
        {.wave = kNoise,
         .freq = 2000,
         .tremolo_depth = 0.5,
         .tremolo_rate = rate,
         .attack = 0.03,
         .sustain = 0.12,
         .decay = 0.1,
         .lpf = 800,
         .resonance = 0.3,
         .hpf = 120,
         .gain = 0.7},
        0, rng);
    mix(out,
        {.wave = kNoise,
         .freq = kWhite,
         .tremolo_depth = 0.5,
         .tremolo_rate = rate,
         .attack = 0.03,
         .sustain = 0.12,
         .decay = 0.08,
         .lpf = 6500,
         .hpf = 3000,
         .gain = 0.25},
        0, rng);
    // The scatter puts this between 63 and 77 Hz, and the low-pass at 300 leaves just its lowest
    // harmonics: the weight of the box.
    mix(out,
        {.wave = kSaw,
         .freq = 70.0 * rng.uniform(0.9, 1.1),
         .tremolo_depth = 0.6,
         .tremolo_rate = rate,
         .attack = 0.03,
         .sustain = 0.12,
         .decay = 0.1,
         .lpf = 300,
         .gain = 0.3},
        0, rng);
    return out;
}

Mono break_box(Rng& rng, int v) {
    Mono out;
    mix(out,
        {.wave = kNoise,
         .freq = kWhite,
         .attack = 0.0005,
         .sustain = 0.01,
         .decay = 0.06,
         .hpf = 500,
         .gain = 0.9},
        0, rng);
    // Four splinters for variant 0, five for variant 1. They start 10 to 250 ms in, so the crack
    // at time 0 is heard first.
    int splinters = 4 + v;
    for (int i = 0; i < splinters; ++i) {
        mix(out, grain(rng.uniform(4000, 9000), rng.uniform(0.02, 0.05), rng.uniform(0.3, 0.6), 0),
            rng.uniform(0.01, 0.25), rng);
    }
    mix(out,
        {.wave = kTriangle,
         .freq = 140.0 * rng.uniform(0.9, 1.1),
         .slide = -2.0,
         .attack = 0.001,
         .sustain = 0.02,
         .decay = 0.15,
         .gain = 0.6},
        0, rng);
    // Applied after every layer is in, so crack, splinters and thump share one room.
    add_reverb(out, 0.4, 0.5, 0.15);
    return out;
}

Mono crunch(Rng& rng, int v) {
    Mono out;
    // Eight grains or eleven, each starting at random within the first 0.3 seconds. They may
    // overlap, and `mix` simply adds them up. Their rates run lower than the splinters in
    // `break_box`, for a coarser sound.
    int grains = 8 + 3 * v;
    for (int i = 0; i < grains; ++i) {
        mix(out, grain(rng.uniform(1500, 5000), rng.uniform(0.02, 0.04), rng.uniform(0.4, 0.8), 5),
            rng.uniform(0.0, 0.3), rng);
    }
    mix(out,
        {.wave = kSine,
         .freq = 90,
         .slide = -2.0,
         .attack = 0.002,
         .sustain = 0.02,
         .decay = 0.2,
         .gain = 0.5},
        0, rng);
    return out;
}

Mono pluck_notes(Rng& rng, int v) {
    Mono out;
    // Variant 0 is two notes 0.09 seconds apart; otherwise three notes climb an A minor chord,
    // starting at 0, 0.06 and 0.12 seconds.
    std::vector<double> midi =
        v == 0 ? std::vector<double>{76, 81} : std::vector<double>{69, 72, 76};
    double step = v == 0 ? 0.09 : 0.06;
    for (size_t i = 0; i < midi.size(); ++i) {
        // `pluck` is mixed as ready-made samples rather than as a tone, so the start time has to
        // be turned into a sample offset here.
        mix(out, pluck(midi_hz(midi[i]), 0.7, 0.6, 0.996, rng),
            seconds_to_samples(step * static_cast<double>(i)), 0.6);
    }
    add_echo(out, 0.14, 0.25, 0.25);
    return out;
}

// Struck glass: inharmonic bell partials over a high note.
Mono glass(Rng& rng, int v) {
    Mono out;
    static constexpr double kRatios[] = {1.0, 2.76, 5.40, 8.93};
    static constexpr double kDecays[] = {0.9, 0.5, 0.3, 0.2};
    static constexpr double kGains[] = {1.0, 0.5, 0.3, 0.15};
    // One blow on the glass: four sines start together, and the higher a partial is, the quieter
    // it starts and the sooner it fades. `gain` scales them all alike, so the balance stays the
    // same for soft and hard strikes.
    auto strike = [&](double base, double at, double gain) {
        for (int p = 0; p < 4; ++p) {
            mix(out,
                {.wave = kSine,
                 .freq = base * kRatios[p],
                 .attack = 0.001,
                 .sustain = 0.003,
                 .decay = kDecays[p],
                 .gain = kGains[p] * gain},
                at, rng);
        }
    };
    strike(1568.0 * rng.uniform(0.98, 1.02), 0, 0.5);
    if (v == 1) {
        // A softer second strike at 2352 Hz, a fifth above the unscattered first note. The first
        // note alone moves by up to 2%.
        strike(1568.0 * 1.5, 0.12, 0.35);
    }
    add_reverb(out, 0.5, 0.6, 0.2);
    return out;
}

// A bright two-note coin.
Mono confirmation(Rng& rng, int v) {
    // Both arrays are indexed straight by `v`, so it must be 0, 1 or 2. Raising the variant count
    // in the table means adding an entry to each.
    static constexpr double kFirst[] = {83, 81, 84};
    static constexpr double kJump[] = {5, 7, 7};
    Mono out;
    mix(out,
        {.wave = kSquare,
         .freq = midi_hz(kFirst[v]),
         .arp = {{0.07, kJump[v]}},
         .attack = 0.002,
         .sustain = 0.08,
         .decay = 0.22,
         .lpf = 7000,
         .gain = 0.45},
        0, rng);
    // The same figure an octave down, with the same step at 0.07 seconds so that both layers
    // change note together.
    mix(out,
        {.wave = kTriangle,
         .freq = midi_hz(kFirst[v] - 12),
         .arp = {{0.07, kJump[v]}},
         .attack = 0.002,
         .sustain = 0.08,
         .decay = 0.2,
         .gain = 0.25},
        0, rng);
    return out;
}

// A chime that climbs out of reach: the future getting better.
Mono highup(Rng& rng, int v) {
    Mono out;
    // Roots are 81, 83 and 85. The run is a major chord closed by its octave: 81, 85, 88, 93 for
    // variant 0.
    double root = 81.0 + 2.0 * v;
    Tone bell{.wave = kSine,
              .slide = 0.3,
              .vibrato_depth = 0.1,
              .vibrato_rate = 5,
              .attack = 0.003,
              .sustain = 0.05,
              .decay = 0.45,
              .gain = 0.4};
    notes(out, bell, {root, root + 4, root + 7, root + 12}, 0.06, 0, rng);
    // The bells' upper partials, quick to fade: the glint of the chime.
    Tone glint = bell;
    // The copy is taken while `bell` is still a sine and keeps its slide and vibrato. Moving it
    // below the change to a triangle would alter the glint as well.
    glint.decay = 0.15;
    glint.gain = 0.12;
    for (double partial : {19.0, 24.9}) { // 3 and 4.2 times the pitch, in semitones
        // Follows the first three bell notes only; the top one is left without a glint.
        notes(out, glint, {root + partial, root + 4 + partial, root + 7 + partial}, 0.06, 0, rng);
    }
    bell.wave = kTriangle;
    bell.gain = 0.2;
    // The same chord an octave lower and 10 ms late, so it thickens the bells without blurring
    // their onsets.
    notes(out, bell, {root - 12, root - 8, root - 5, root}, 0.06, 0.01, rng);
    mix(out,
        {.wave = kSine,
         .freq = 800,
         .slide = 3.0,
         .attack = 0.1,
         .sustain = 0.1,
         .decay = 0.2,
         .gain = 0.2},
        0, rng);
    add_echo(out, 0.13, 0.4, 0.35);
    return out;
}

Mono scroll(Rng& rng, int v) {
    Mono out;
    // The base pitch is 1700, 1900 or 2100 Hz by variant. The next two layers repeat the same
    // formula, so change all three together or the intervals between them drift.
    mix(out,
        {.wave = kSine,
         .freq = 1700.0 + 200.0 * v,
         .attack = 0.0005,
         .sustain = 0.08,
         .decay = 0.45,
         .gain = 0.6},
        0, rng);
    // A glassy third partial on top, and a soft fifth under it for a body
    // that sounds over the music.
    mix(out,
        {.wave = kSine,
         .freq = 3.0 * (1700.0 + 200.0 * v),
         .attack = 0.0005,
         .sustain = 0.01,
         .decay = 0.06,
         .gain = 0.2},
        0, rng);
    mix(out,
        {.wave = kTriangle,
         .freq = (1700.0 + 200.0 * v) / 1.5,
         .attack = 0.001,
         .sustain = 0.04,
         .decay = 0.2,
         .gain = 0.25},
        0, rng);
    mix(out, click(0.003, 3000, 0.65), 0, rng);
    return out;
}

Mono toggle(Rng& rng, int v) {
    Mono out;
    // Variants step down in pitch: 1320, 1210 and 1100 Hz.
    mix(out,
        {.wave = kSquare,
         .freq = 1320.0 - 110.0 * v,
         .arp = {{0.018, -12}},
         .attack = 0.0005,
         .sustain = 0.1,
         .decay = 0.4,
         .lpf = 6000,
         .gain = 0.5},
        0, rng);
    mix(out, click(0.003, 2000, 0.85), 0, rng);
    return out;
}

} // namespace

// The second field says how many variants a sound has, so it must stay within what its function
// can take; `confirmation` has data for exactly three. `trim_lu` is left out throughout and stays
// at 0, so each sound sits at its family's loudness.
std::vector<EffectRecipe> prop_and_menu_effects() {
    return {
        {"box/scratch", 2, Family::Impacts, scratch},
        {"box/slide", 2, Family::Impacts, slide},
        {"box/break", 2, Family::Impacts, break_box},
        {"box/crunch", 2, Family::Impacts, crunch},
        {"eco/pluck", 2, Family::EcoCues, pluck_notes},
        {"eco/glass", 2, Family::EcoCues, glass},
        {"eco/confirmation", 3, Family::EcoCues, confirmation},
        {"eco/highup", 3, Family::EcoCues, highup},
        {"ui/scroll", 3, Family::Interface, scroll},
        {"ui/toggle", 3, Family::Interface, toggle},
    };
}

} // namespace rw::sfx
