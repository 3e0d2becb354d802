#include "tools/sfxgen/effects.h"

#include "tools/sfxgen/dsp.h"

#include <cmath>

namespace rw::sfx {

namespace {

constexpr Wave kSquare = Wave::Square;
constexpr Wave kSaw = Wave::Saw;
constexpr Wave kSine = Wave::Sine;
constexpr Wave kTriangle = Wave::Triangle;
constexpr Wave kNoise = Wave::Noise;
constexpr double kWhite = kRate; // a noise "pitch" that changes every sample

// A short run of notes, one tone per note, `step` seconds apart.
void notes(Mono& out, Tone tone, const std::vector<double>& midi, double step, double at,
           Rng& rng) {
    for (size_t i = 0; i < midi.size(); ++i) {
        tone.freq = midi_hz(midi[i]);
        mix(out, tone, at + step * static_cast<double>(i), rng);
    }
}

// A grain of noise: the building block of cracks, crunches and crackle.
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

// --- the robot ---------------------------------------------------------------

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
         .lpf = 4800,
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
    return out;
}

Mono whoosh(Rng& rng, int v) {
    Mono out;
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
    mix(out,
        {.wave = kSine,
         .freq = 300.0 * rng.uniform(0.95, 1.05),
         .slide = 2.4,
         .attack = 0.02,
         .sustain = 0.05,
         .decay = 0.14,
         .gain = 0.25},
        0.01, rng);
    return out;
}

Mono land(Rng& rng, int v) {
    Mono out;
    double b = rng.uniform(0.93, 1.07);
    mix(out,
        {.wave = kSine,
         .freq = (150.0 - 20.0 * v) * b,
         .slide = -4.0,
         .attack = 0.002,
         .sustain = 0.02,
         .decay = 0.13,
         .punch = 0.4,
         .gain = 1.0},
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
    return out;
}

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
         .gain = 1.0},
        0, rng);
    mix(out,
        {.wave = kTriangle,
         .freq = 62.0 * b,
         .slide = -1.5,
         .attack = 0.002,
         .sustain = 0.02,
         .decay = 0.18,
         .gain = 0.5},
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
    return out;
}

// Soft, wet steps on moss and mud.
Mono moss_step(Rng& rng, int v) {
    Mono out;
    mix(out,
        {.wave = kNoise,
         .freq = 12000,
         .attack = 0.005,
         .sustain = 0.015,
         .decay = 0.07,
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
    double b = rng.uniform(0.92, 1.08);
    mix(out,
        {.wave = kNoise,
         .freq = kWhite,
         .attack = 0.0005,
         .sustain = 0.004,
         .decay = 0.035,
         .lpf = 7000,
         .hpf = 900,
         .gain = 0.8},
        0, rng);
    mix(out,
        {.wave = kTriangle,
         .freq = (180.0 + 15.0 * v) * b,
         .slide = -2.0,
         .attack = 0.001,
         .sustain = 0.005,
         .decay = 0.045,
         .gain = 0.5},
        0, rng);
    mix(out, grain(3000, 0.05, 0.25, 6), 0.004, rng);
    return out;
}

Mono explosion(Rng& rng, int v) {
    Mono out;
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

// --- time travel -------------------------------------------------------------

// A rising arpeggio over a swelling warp: switching eras, coming back to
// life, good news.
Mono powerup(Rng& rng, int v) {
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
              .lpf = 4000,
              .hpf = 200,
              .gain = 0.45};
    std::vector<ArpStep> arp;
    for (size_t i = 0; i < kShapes[static_cast<size_t>(v)].size(); ++i) {
        arp.push_back({0.055 * static_cast<double>(i), kShapes[static_cast<size_t>(v)][i]});
    }
    lead.arp = arp;
    lead.freq = midi_hz(kRoots[v]);
    mix(out, lead, 0, rng);
    Tone shimmer = lead;
    shimmer.wave = kTriangle;
    shimmer.freq = lead.freq * 2.0 * 1.005;
    shimmer.gain = 0.25;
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
         .lpf = 3500,
         .gain = 0.5},
        0, rng);
    mix(out,
        {.wave = kSaw,
         .freq = 900.0 * b * 1.012,
         .slide = -2.2,
         .attack = 0.01,
         .sustain = len,
         .decay = 0.25,
         .lpf = 2500,
         .gain = 0.3},
        0, rng);
    add_echo(out, 0.011, 0.5, 0.5);
    return out;
}

// Short enough to repeat five times a second while the charge runs out.
Mono warning(Rng& rng, int v) {
    Mono out;
    switch (v) {
    case 0:
        mix(out,
            {.wave = kSquare,
             .freq = 1046.5,
             .attack = 0.002,
             .sustain = 0.04,
             .decay = 0.05,
             .lpf = 5000,
             .crush_bits = 6,
             .gain = 0.5},
            0, rng);
        mix(out,
            {.wave = kSquare,
             .freq = 523.25,
             .attack = 0.002,
             .sustain = 0.04,
             .decay = 0.05,
             .lpf = 3000,
             .gain = 0.25},
            0, rng);
        break;
    case 1:
        mix(out,
            {.wave = kSquare,
             .freq = 880,
             .arp = {{0.035, -5}},
             .attack = 0.002,
             .sustain = 0.06,
             .decay = 0.03,
             .lpf = 4500,
             .gain = 0.5},
            0, rng);
        break;
    default:
        mix(out,
            {.wave = kTriangle,
             .freq = 1400,
             .slide = -2.0,
             .attack = 0.002,
             .sustain = 0.03,
             .decay = 0.06,
             .crush_rate = 8000,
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
    mix(out,
        {.wave = kSine,
         .freq = v == 0 ? 2637.0 : 3136.0,
         .attack = 0.002,
         .sustain = 0.01,
         .decay = 0.25,
         .gain = 0.2},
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
              .lpf = 5000,
              .gain = 0.4};
    notes(out, note, {root, root + 4, root + 7}, 0.07, 0, rng);
    note.sustain = 0.08;
    note.decay = 0.4;
    note.vibrato_depth = 0.2;
    note.vibrato_rate = 6;
    notes(out, note, {root + 12}, 0, 0.21, rng);
    Tone under{.wave = kTriangle, .attack = 0.003, .sustain = 0.05, .decay = 0.2, .gain = 0.3};
    notes(out, under, {root - 12, root - 8, root - 5, root}, 0.07, 0, rng);
    add_echo(out, 0.1, 0.35, 0.35);
    return out;
}

// --- the time-shifting box ---------------------------------------------------

Mono scratch(Rng& rng, int v) {
    Mono out;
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
    add_reverb(out, 0.4, 0.5, 0.15);
    return out;
}

Mono crunch(Rng& rng, int v) {
    Mono out;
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

// --- cleaning up -------------------------------------------------------------

Mono pluck_notes(Rng& rng, int v) {
    Mono out;
    std::vector<double> midi =
        v == 0 ? std::vector<double>{76, 81} : std::vector<double>{69, 72, 76};
    double step = v == 0 ? 0.09 : 0.06;
    for (size_t i = 0; i < midi.size(); ++i) {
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
        strike(1568.0 * 1.5, 0.12, 0.35);
    }
    add_reverb(out, 0.5, 0.6, 0.2);
    return out;
}

// A bright two-note coin.
Mono confirmation(Rng& rng, int v) {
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
    bell.wave = kTriangle;
    bell.gain = 0.2;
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

// --- menus and loading -------------------------------------------------------

Mono scroll(Rng& rng, int v) {
    Mono out;
    mix(out,
        {.wave = kSine,
         .freq = 1700.0 + 200.0 * v,
         .attack = 0.001,
         .sustain = 0.006,
         .decay = 0.025,
         .gain = 0.6},
        0, rng);
    mix(out,
        {.wave = kNoise,
         .freq = kWhite,
         .attack = 0.0005,
         .sustain = 0.002,
         .decay = 0.01,
         .hpf = 3000,
         .gain = 0.15},
        0, rng);
    return out;
}

Mono toggle(Rng& rng, int v) {
    Mono out;
    mix(out,
        {.wave = kSquare,
         .freq = 1320.0 - 110.0 * v,
         .arp = {{0.018, -12}},
         .attack = 0.001,
         .sustain = 0.015,
         .decay = 0.03,
         .lpf = 6000,
         .gain = 0.5},
        0, rng);
    mix(out,
        {.wave = kNoise,
         .freq = kWhite,
         .attack = 0.0005,
         .sustain = 0.002,
         .decay = 0.008,
         .hpf = 2000,
         .gain = 0.3},
        0, rng);
    return out;
}

} // namespace

const std::vector<EffectRecipe>& effect_recipes() {
    static const std::vector<EffectRecipe> kRecipes = {
        {"robot/jump", 3, -6.0, jump},
        {"robot/whoosh", 2, -6.0, whoosh},
        {"robot/land", 2, -6.0, land},
        {"robot/thud", 2, -6.0, thud},
        {"robot/carpet_moss", 4, -9.0, moss_step},
        {"robot/concrete", 4, -9.0, concrete_step},
        {"robot/explosion", 2, -6.0, explosion},
        {"robot/destroy", 1, -6.0, destroy},
        {"time/powerup", 3, -6.0, powerup},
        {"time/deny", 2, -6.0, deny},
        {"time/question", 1, -6.0, question},
        {"time/highdown", 2, -6.0, highdown},
        {"time/phaserdown", 3, -6.0, phaserdown},
        {"time/warning", 3, -7.0, warning},
        {"time/open", 2, -6.0, open},
        {"time/maximize", 2, -6.0, maximize},
        {"box/scratch", 2, -7.0, scratch},
        {"box/slide", 2, -7.0, slide},
        {"box/break", 2, -6.0, break_box},
        {"box/crunch", 2, -6.0, crunch},
        {"eco/pluck", 2, -6.0, pluck_notes},
        {"eco/glass", 2, -6.0, glass},
        {"eco/confirmation", 3, -6.0, confirmation},
        {"eco/highup", 3, -6.0, highup},
        {"ui/scroll", 3, -9.0, scroll},
        {"ui/toggle", 3, -8.0, toggle},
    };
    return kRecipes;
}

} // namespace rw::sfx
