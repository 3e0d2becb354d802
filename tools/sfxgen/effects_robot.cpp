/*
 * Builds the one-shot sounds of the robot's jumps, landings, footsteps and destruction by stacking
 * short synthesized layers in one mono buffer. robot_effects() returns a table that ties each path
 * to a variant count, a family and a recipe; main.cpp calls the recipe once per variant, with v
 * counting from 0 and a generator seeded from the output path. Recipes keep no state between calls
 * and draw only on the Rng they are given, so worker threads can run them side by side. Layer
 * gains set the balance within a sound, not its final level, because mastering rescales the
 * finished buffer to suit its family.
 */
#include "tools/sfxgen/effects.h"

#include "tools/sfxgen/dsp.h"

namespace rw::sfx {

namespace {

// For v = 0, 1 and 2 the blip starts at 250, 285 and 320 Hz, before a random detune of up to 6%
// either way. Only v = 1 is a triangle, so the takes differ in timbre as well as in pitch.
Mono jump(Rng& rng, int v) {
    Mono out;
    double b = rng.uniform(0.94, 1.06);
    mix(out,
        {.wave = v == 1 ? kTriangle : kSquare,
         .freq = (250.0 + 35.0 * v) * b,
         .slide = 3.0 + 0.5 * v,
         .duty = 0.3 + 0.08 * v,
         .duty_sweep = -0.5,
         .attack = 0.004,
         .sustain = 0.05,
         .decay = 0.15,
         .punch = 0.25,
         .lpf = 8000,
         .hpf = 140,
         .gain = 0.8},
        0, rng);
    mix(out,
        {.wave = kNoise,
         .freq = kWhite,
         .attack = 0.01,
         .sustain = 0.02,
         .decay = 0.1,
         .lpf = 1800,
         .lpf_sweep = 3.0,
         .hpf = 700,
         .gain = 0.2},
        0, rng);
    // The push off the floor: a hard tick before the blip.
    mix(out, click(0.003, 2500, 1.2), 0, rng);
    return out;
}

Mono whoosh(Rng& rng, int v) {
    Mono out;
    // This layer takes 50 ms to reach full level, too slow to mark the moment of take-off by
    // itself.
    mix(out,
        {.wave = kNoise,
         .freq = kWhite,
         .attack = 0.05,
         .sustain = 0.05,
         .decay = 0.18,
         .lpf = 600.0 + 150.0 * v,
         .lpf_sweep = 4.5,
         .resonance = 0.55,
         .hpf = 300,
         .gain = 0.9},
        0, rng);
    // Enters 10 ms late and well under the noise, to hint at a rising pitch without turning the
    // whoosh into a note.
    mix(out,
        {.wave = kSine,
         .freq = 300.0 * rng.uniform(0.95, 1.05),
         .slide = 2.4,
         .attack = 0.02,
         .sustain = 0.05,
         .decay = 0.14,
         .gain = 0.25},
        0.01, rng);
    // The same push off the floor as the blip's, so the jump starts at once.
    mix(out, click(0.003, 2500, 1.2), 0, rng);
    return out;
}

// What small speakers carry of a landing: a mid knock and the 2-6 kHz grit
// of the touch-down over the low thump.
void touch_down(Mono& out, double pitch, double knock, Rng& rng) {
    // Only this knock follows the caller's pitch: land() passes b and thud() passes 0.8 * b, so at
    // b = 1 it starts at 420 Hz and 336 Hz.
    mix(out,
        {.wave = kTriangle,
         .freq = 420.0 * pitch,
         .slide = -2.0,
         .attack = 0.001,
         .sustain = 0.01,
         .decay = 0.06,
         .gain = knock},
        0, rng);
    // Takes neither pitch nor knock, so light and heavy landings share the same grit.
    mix(out,
        {.wave = kNoise,
         .freq = kWhite,
         .attack = 0.0005,
         .sustain = 0.003,
         .decay = 0.025,
         .lpf = 6000,
         .hpf = 2000,
         .gain = 0.4},
        0, rng);
}

Mono land(Rng& rng, int v) {
    Mono out;
    // One draw tunes both the thump and the knock in touch_down(), so the two move together and
    // keep their interval.
    double b = rng.uniform(0.93, 1.07);
    mix(out,
        {.wave = kSine,
         .freq = (150.0 - 20.0 * v) * b,
         .slide = -4.0,
         .attack = 0.002,
         .sustain = 0.02,
         .decay = 0.13,
         .punch = 0.4,
         .gain = 0.6},
        0, rng);
    mix(out,
        {.wave = kNoise,
         .freq = 6000,
         .attack = 0.001,
         .sustain = 0.01,
         .decay = 0.07,
         .lpf = 1800,
         .lpf_sweep = -3.0,
         .gain = 0.5},
        0, rng);
    touch_down(out, b, 0.7, rng);
    return out;
}

// Heavier than land(): a lower thump, longer decays and a second low voice. Here a higher v raises
// the thump, from 95 to 107 Hz, where in land() it lowers it from 150 to 130 Hz.
Mono thud(Rng& rng, int v) {
    Mono out;
    double b = rng.uniform(0.93, 1.07);
    mix(out,
        {.wave = kSine,
         .freq = (95.0 + 12.0 * v) * b,
         .slide = -3.0,
         .attack = 0.002,
         .sustain = 0.03,
         .decay = 0.22,
         .punch = 0.5,
         .gain = 0.75},
        0, rng);
    mix(out,
        {.wave = kTriangle,
         .freq = 62.0 * b,
         .slide = -1.5,
         .attack = 0.002,
         .sustain = 0.02,
         .decay = 0.18,
         .gain = 0.3},
        0, rng);
    mix(out,
        {.wave = kNoise,
         .freq = 2500,
         .attack = 0.001,
         .sustain = 0.015,
         .decay = 0.12,
         .lpf = 900,
         .gain = 0.6},
        0, rng);
    touch_down(out, 0.8 * b, 0.8, rng);
    return out;
}

// Soft, wet steps on moss and mud.
Mono moss_step(Rng& rng, int v) {
    Mono out;
    // The cutoff climbs by 180 Hz per variant, from 1200 Hz at v = 0 to 1740 Hz at v = 3, so later
    // takes sound a little brighter.
    mix(out,
        {.wave = kNoise,
         .freq = 12000,
         .attack = 0.005,
         .sustain = 0.015,
         .decay = 0.1,
         .lpf = 1200.0 + 180.0 * v,
         .resonance = 0.4,
         .hpf = 250,
         .gain = 0.7},
        0, rng);
    mix(out,
        {.wave = kSine,
         .freq = rng.uniform(230, 300),
         .slide = 2.5,
         .attack = 0.004,
         .sustain = 0.01,
         .decay = 0.05,
         .gain = 0.3},
        0.006, rng);
    // The soft squelch of the foot pressing in.
    mix(out,
        {.wave = kNoise,
         .freq = 16000,
         .attack = 0.002,
         .sustain = 0.006,
         .decay = 0.03,
         .lpf = 3500,
         .hpf = 1500,
         .gain = 0.2},
        0.002, rng);
    // v = 1 and v = 3, written out as files _2 and _4, get a second press 30 ms in, so half of the
    // takes have a different rhythm.
    if (v % 2 == 1) {
        mix(out,
            {.wave = kNoise,
             .freq = 9000,
             .attack = 0.003,
             .sustain = 0.01,
             .decay = 0.04,
             .lpf = 1600,
             .hpf = 400,
             .gain = 0.3},
            0.03, rng);
    }
    return out;
}

// Hard, gritty steps on concrete and scrap.
Mono concrete_step(Rng& rng, int v) {
    Mono out;
    // Detunes only the triangle body below; the scrape and the grains keep fixed settings.
    double b = rng.uniform(0.96, 1.04);
    mix(out,
        {.wave = kNoise,
         .freq = kWhite,
         .attack = 0.0003,
         .sustain = 0.0015,
         .decay = 0.03,
         .lpf = 8000,
         .hpf = 1800,
         .gain = 1.2},
        0, rng);
    mix(out,
        {.wave = kTriangle,
         .freq = (190.0 + 6.0 * v) * b,
         .slide = -2.0,
         .attack = 0.001,
         .sustain = 0.005,
         .decay = 0.07,
         .gain = 0.35},
        0, rng);
    // The heel's grit comes 15 ms in. The toe below follows at 50 ms for v = 0 and 2 ms later for
    // each further variant, up to 56 ms.
    mix(out, grain(3000, 0.05, 0.12, 6), 0.015, rng);
    // The toe after the heel: a second, softer grit.
    mix(out, grain(4000, 0.04, 0.3, 6), 0.05 + 0.002 * v, rng);
    return out;
}

Mono explosion(Rng& rng, int v) {
    Mono out;
    // Shared by the boom and the main blast, so a deeper boom (63 Hz at b = 0.9) comes with a
    // darker blast.
    double b = rng.uniform(0.9, 1.1);
    mix(out,
        {.wave = kSine,
         .freq = 70.0 * b,
         .slide = -1.2,
         .attack = 0.003,
         .sustain = 0.08,
         .decay = 0.9,
         .punch = 0.5,
         .gain = 0.9},
        0, rng);
    mix(out,
        {.wave = kNoise,
         .freq = 2200.0 * b,
         .slide = -1.0,
         .attack = 0.004,
         .sustain = 0.12,
         .decay = 1.0,
         .punch = 0.8,
         .lpf = 5000,
         .lpf_sweep = -2.2,
         .resonance = 0.2,
         .gain = 0.9},
        0, rng);
    mix(out,
        {.wave = kNoise,
         .freq = 900,
         .attack = 0.01,
         .sustain = 0.05,
         .decay = 0.5,
         .lpf = 3000,
         .hpf = 300,
         .crush_bits = 4,
         .gain = 0.3},
        0.02, rng);
    // The second variant adds another blast 130 ms in, while the first, with its decay of a full
    // second, is still sounding.
    if (v == 1) {
        mix(out,
            {.wave = kNoise,
             .freq = 1500,
             .slide = -1.5,
             .attack = 0.003,
             .sustain = 0.05,
             .decay = 0.6,
             .punch = 0.6,
             .lpf = 2500,
             .lpf_sweep = -2.0,
             .gain = 0.6},
            0.13, rng);
    }
    // Must come after the last mix(): the reverb works on what the buffer already holds, so a
    // layer added later would stay dry.
    add_reverb(out, 0.8, 0.7, 0.25);
    return out;
}

// The robot coming apart: an electric zap, a small blast, loose metal and a
// last falling power-down.
Mono destroy(Rng& rng, int /*v*/) {
    Mono out;
    mix(out,
        {.wave = kSquare,
         .freq = 900,
         .slide = -5.0,
         .vibrato_depth = 2.0,
         .vibrato_rate = 30,
         .attack = 0.002,
         .sustain = 0.06,
         .decay = 0.25,
         .lpf = 6000,
         .crush_bits = 5,
         .gain = 0.5},
        0, rng);
    mix(out,
        {.wave = kNoise,
         .freq = 1800,
         .slide = -1.0,
         .attack = 0.003,
         .sustain = 0.08,
         .decay = 0.6,
         .punch = 0.6,
         .lpf = 4000,
         .lpf_sweep = -2.0,
         .gain = 0.7},
        0.03, rng);
    // The partials are not whole multiples of one another (about 1 : 2.62 : 4.38), which gives a
    // clang rather than a note, and each draws its own detune. Higher ones die sooner, as in
    // struck metal: the decay is 0.6 s at 523 Hz, 0.29 s at 1371 Hz and 0.21 s at 2293 Hz.
    for (double partial : {523.0, 1371.0, 2293.0}) {
        mix(out,
            {.wave = kSine,
             .freq = partial * rng.uniform(0.98, 1.02),
             .attack = 0.001,
             .sustain = 0.005,
             .decay = 0.5 * 523.0 / partial + 0.1,
             .gain = 0.18},
            0.09, rng);
    }
    // Starts last and also fades last: 0.12 + 0.02 + 0.2 + 0.4 puts its end at 0.74 s, just after
    // the blast's at about 0.71 s.
    mix(out,
        {.wave = kSaw,
         .freq = 440,
         .slide = -2.0,
         .attack = 0.02,
         .sustain = 0.2,
         .decay = 0.4,
         .lpf = 2000,
         .lpf_sweep = -3.0,
         .gain = 0.35},
        0.12, rng);
    add_reverb(out, 0.7, 0.65, 0.22);
    return out;
}

} // namespace

// The path also feeds the seed, so renaming an entry changes its random draws as well as its file
// name. The family picks the loudness target and the amount of onset snap.
std::vector<EffectRecipe> robot_effects() {
    return {
        {"robot/jump", 3, Family::JumpsAndLandings, jump},
        {"robot/whoosh", 2, Family::JumpsAndLandings, whoosh},
        {"robot/land", 2, Family::JumpsAndLandings, land},
        {"robot/thud", 2, Family::JumpsAndLandings, thud},
        {"robot/carpet_moss", 4, Family::Footsteps, moss_step},
        {"robot/concrete", 4, Family::Footsteps, concrete_step},
        {"robot/explosion", 2, Family::Impacts, explosion},
        {"robot/destroy", 1, Family::Impacts, destroy},
    };
}

} // namespace rw::sfx
