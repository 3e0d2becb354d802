/*
 * Builds the cues for switching eras, refusals, power changes and low charge, each as a stack of
 * tones and noise in one mono buffer. time_effects() lists the recipes, and main.cpp runs each for
 * v from 0 up to its variant count before mastering the result by family. Several recipes pick
 * pitches or whole layer sets by v, so a count in the table and the cases its recipe handles have
 * to change together. Where an echo is used it comes last, so that it covers every layer.
 */
#include "tools/sfxgen/effects.h"

#include "tools/sfxgen/dsp.h"

namespace rw::sfx {

namespace {

// A rising arpeggio over a swelling warp: switching eras, coming back to
// life, good news.
Mono powerup(Rng& rng, int v) {
    // Semitone offsets from the root: a major, a minor and a suspended-fourth shape. v indexes
    // this table and kRoots directly, with no bounds check, so both need at least as many entries
    // as powerup has variants in time_effects().
    static const std::vector<std::vector<double>> kShapes = {
        {0, 4, 7, 12, 16, 19}, {0, 3, 7, 12, 15, 19}, {0, 5, 7, 12, 17, 19}};
    static constexpr double kRoots[] = {57, 60, 62};
    Mono out;
    Tone lead{.wave = kSquare,
              .slide = 0.6,
              .duty = 0.25,
              .vibrato_depth = 0.15,
              .vibrato_rate = 6,
              .attack = 0.005,
              .sustain = 0.3,
              .decay = 0.25,
              .lpf = 8000,
              .hpf = 200,
              .gain = 0.45};
    std::vector<ArpStep> arp;
    // One step every 55 ms puts the sixth and last at 0.275 s, just before the hold ends at 0.305
    // s, so the top note is reached at full level.
    for (size_t i = 0; i < kShapes[static_cast<size_t>(v)].size(); ++i) {
        arp.push_back({0.055 * static_cast<double>(i), kShapes[static_cast<size_t>(v)][i]});
    }
    lead.arp = arp;
    lead.freq = midi_hz(kRoots[v]);
    mix(out, lead, 0, rng);
    // Copied only after the arpeggio and the frequency are set, so the shimmer climbs in step with
    // the lead.
    Tone shimmer = lead;
    shimmer.wave = kSquare;
    shimmer.duty = 0.15;
    shimmer.lpf = 10000;
    // An octave up and 0.5% sharp: for root 57 (220 Hz) that is 442.2 Hz instead of 440, enough to
    // beat slowly against the lead's overtones.
    shimmer.freq = lead.freq * 2.0 * 1.005;
    shimmer.gain = 0.2;
    mix(out, shimmer, 0, rng);
    mix(out,
        {.wave = kNoise,
         .freq = kWhite,
         .attack = 0.15,
         .sustain = 0.1,
         .decay = 0.3,
         .lpf = 400,
         .lpf_sweep = 5.0,
         .resonance = 0.6,
         .gain = 0.25},
        0, rng);
    add_echo(out, 0.11, 0.3, 0.3);
    return out;
}

Mono deny(Rng& rng, int v) {
    Mono out;
    double f = v == 0 ? 220.0 : 185.0;
    // Each buzz lasts 0.003 + 0.06 + 0.05 = 0.113 s, so a start 0.13 s later leaves a short gap
    // and the ear hears two separate refusals. The saw doubles the square an octave below.
    for (double at : {0.0, 0.13}) {
        mix(out,
            {.wave = kSquare,
             .freq = f,
             .slide = -0.8,
             .attack = 0.003,
             .sustain = 0.06,
             .decay = 0.05,
             .lpf = 2200,
             .gain = 0.5},
            at, rng);
        mix(out,
            {.wave = kSaw,
             .freq = f / 2.0,
             .slide = -0.8,
             .attack = 0.003,
             .sustain = 0.06,
             .decay = 0.05,
             .lpf = 1500,
             .gain = 0.3},
            at, rng);
    }
    return out;
}

// A puzzled two-note "huh?".
Mono question(Rng& rng, int /*v*/) {
    Mono out;
    // The arpeggio jumps five semitones at 0.1 s, from 392 to about 523 Hz, while the tone is
    // still held until 0.16 s; the upward slide adds the questioning lift.
    mix(out,
        {.wave = kSquare,
         .freq = 392,
         .slide = 1.2,
         .duty = 0.3,
         .arp = {{0.0, 0}, {0.1, 5}},
         .attack = 0.01,
         .sustain = 0.15,
         .decay = 0.08,
         .lpf = 3000,
         .gain = 0.5},
        0, rng);
    return out;
}

Mono highdown(Rng& rng, int v) {
    Mono out;
    // Scales both pitched voices, which also share one slide, so the square stays an octave under
    // the saw: 1400 and 700 Hz for v = 0, 1200 and 600 Hz for v = 1.
    double b = rng.uniform(0.95, 1.05);
    mix(out,
        {.wave = kSaw,
         .freq = (1400.0 - 200.0 * v) * b,
         .slide = -3.2,
         .vibrato_depth = 0.4,
         .vibrato_rate = 14,
         .attack = 0.005,
         .sustain = 0.25,
         .decay = 0.4,
         .lpf = 5000,
         .lpf_sweep = -2.5,
         .gain = 0.5},
        0, rng);
    mix(out,
        {.wave = kSquare,
         .freq = (700.0 - 100.0 * v) * b,
         .slide = -3.2,
         .duty = 0.3,
         .attack = 0.005,
         .sustain = 0.25,
         .decay = 0.4,
         .lpf = 3000,
         .gain = 0.3},
        0, rng);
    mix(out,
        {.wave = kNoise,
         .freq = kWhite,
         .attack = 0.02,
         .sustain = 0.1,
         .decay = 0.5,
         .lpf = 3000,
         .lpf_sweep = -3.0,
         .gain = 0.25},
        0, rng);
    add_echo(out, 0.09, 0.35, 0.3);
    return out;
}

// Falling, beating voices: the box slipping between eras, the robot pulled
// back.
Mono phaserdown(Rng& rng, int v) {
    Mono out;
    double b = rng.uniform(0.95, 1.05);
    // Holds of 0.15, 0.2 and 0.25 s for the three variants; both voices use it so that they end
    // together.
    double len = 0.15 + 0.05 * v;
    mix(out,
        {.wave = kSquare,
         .freq = 900.0 * b,
         .slide = -2.2,
         .duty = 0.2,
         .duty_sweep = 0.9,
         .vibrato_depth = 0.6,
         .vibrato_rate = 9,
         .attack = 0.01,
         .sustain = len,
         .decay = 0.25,
         .lpf = 7000,
         .gain = 0.5},
        0, rng);
    // Set 1.2% above the square, 10.8 Hz apart at b = 1, which makes the beating. Only the square
    // has vibrato, so the gap keeps wavering.
    mix(out,
        {.wave = kSaw,
         .freq = 900.0 * b * 1.012,
         .slide = -2.2,
         .attack = 0.01,
         .sustain = len,
         .decay = 0.25,
         .lpf = 5000,
         .gain = 0.3},
        0, rng);
    // At 11 ms, far shorter than the other echoes here, the repeat fuses with the sound and
    // colours it instead of being heard apart.
    add_echo(out, 0.011, 0.5, 0.5);
    return out;
}

// Short enough to repeat five times a second while the charge runs out,
// long enough to be heard over the footsteps.
Mono warning(Rng& rng, int v) {
    Mono out;
    // All three variants last 0.122 s, which leaves about 78 ms of silence when one is repeated
    // every 0.2 s. Lengthening a layer eats into that gap.
    switch (v) {
    case 0:
        mix(out,
            {.wave = kSquare,
             .freq = 1046.5,
             .attack = 0.002,
             .sustain = 0.07,
             .decay = 0.05,
             .lpf = 8000,
             .crush_bits = 6,
             .gain = 0.5},
            0, rng);
        mix(out,
            {.wave = kSquare,
             .freq = 523.25,
             .attack = 0.002,
             .sustain = 0.07,
             .decay = 0.05,
             .lpf = 3000,
             .gain = 0.25},
            0, rng);
        break;
    case 1:
        // Drops five semitones at 50 ms, from 880 to about 659 Hz, halfway through the hold.
        mix(out,
            {.wave = kSquare,
             .freq = 880,
             .arp = {{0.05, -5}},
             .attack = 0.002,
             .sustain = 0.09,
             .decay = 0.03,
             .lpf = 8000,
             .gain = 0.5},
            0, rng);
        break;
    default:
        mix(out,
            {.wave = kTriangle,
             .freq = 1400,
             .slide = -2.0,
             .attack = 0.002,
             .sustain = 0.06,
             .decay = 0.06,
             .lpf = 6000,
             .gain = 0.6},
            0, rng);
        break;
    }
    return out;
}

// Something taking shape: a rising tone, a swell of air, a spark at the top.
Mono open(Rng& rng, int v) {
    Mono out;
    double b = rng.uniform(0.95, 1.05);
    mix(out,
        {.wave = kSine,
         .freq = 300.0 * b,
         .slide = 2.2,
         .vibrato_depth = 0.3,
         .vibrato_rate = 7,
         .attack = 0.12,
         .sustain = 0.15,
         .decay = 0.22,
         .gain = 0.5},
        0, rng);
    mix(out,
        {.wave = kTriangle,
         .freq = 600.0 * b,
         .slide = 2.2,
         .attack = 0.12,
         .sustain = 0.15,
         .decay = 0.22,
         .gain = 0.25},
        0, rng);
    mix(out,
        {.wave = kNoise,
         .freq = kWhite,
         .attack = 0.2,
         .sustain = 0.05,
         .decay = 0.2,
         .lpf = 600,
         .lpf_sweep = 4.0,
         .resonance = 0.5,
         .gain = 0.25},
        0, rng);
    // Enters at 0.3 s, just after the rising tones end their hold at 0.27 s, so it rings out over
    // their fade. Its pitch is not scaled by b; the layer below doubles it an octave up, quieter
    // and shorter.
    mix(out,
        {.wave = kSine,
         .freq = v == 0 ? 2637.0 : 3136.0,
         .attack = 0.002,
         .sustain = 0.01,
         .decay = 0.25,
         .gain = 0.2},
        0.3, rng);
    mix(out,
        {.wave = kSine,
         .freq = v == 0 ? 2.0 * 2637.0 : 2.0 * 3136.0,
         .attack = 0.002,
         .sustain = 0.01,
         .decay = 0.12,
         .gain = 0.1},
        0.3, rng);
    add_echo(out, 0.12, 0.3, 0.3);
    return out;
}

// A bright "ta-da" run up a major chord.
Mono maximize(Rng& rng, int v) {
    Mono out;
    double root = v == 0 ? 69.0 : 72.0;
    Tone note{.wave = kSquare,
              .duty = 0.25,
              .attack = 0.003,
              .sustain = 0.04,
              .decay = 0.18,
              .lpf = 9000,
              .gain = 0.4};
    notes(out, note, {root, root + 4, root + 7}, 0.07, 0, rng);
    // The same tone is reused with a longer hold, a longer decay and vibrato, so the run stays
    // clipped and only the final note rings.
    note.sustain = 0.08;
    note.decay = 0.4;
    note.vibrato_depth = 0.2;
    note.vibrato_rate = 6;
    // 0.21 s is three steps of 0.07 s, so the top note lands on the beat after the three-note run.
    // Changing the step above means moving this start too.
    notes(out, note, {root + 12}, 0, 0.21, rng);
    Tone under{.wave = kTriangle, .attack = 0.003, .sustain = 0.05, .decay = 0.2, .gain = 0.3};
    // The same chord an octave lower, in four notes: its last one, the root, also falls at 0.21 s
    // and supports the top note.
    notes(out, under, {root - 12, root - 8, root - 5, root}, 0.07, 0, rng);
    add_echo(out, 0.1, 0.35, 0.35);
    return out;
}

} // namespace

// The warning alone is in LowCharge, whose loudness target is far above that of EraCues (-8
// against -27.3) and which allows much more limiting.
std::vector<EffectRecipe> time_effects() {
    return {
        {"time/powerup", 3, Family::EraCues, powerup},
        {"time/deny", 2, Family::EraCues, deny},
        {"time/question", 1, Family::EraCues, question},
        {"time/highdown", 2, Family::EraCues, highdown},
        {"time/phaserdown", 3, Family::EraCues, phaserdown},
        {"time/warning", 3, Family::LowCharge, warning},
        {"time/open", 2, Family::EraCues, open},
        {"time/maximize", 2, Family::EraCues, maximize},
    };
}

} // namespace rw::sfx
