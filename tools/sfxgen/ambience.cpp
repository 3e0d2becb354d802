/*
 * Builds four stereo background loops, two of 24 seconds and two of 20, out of noise, saws, sines
 * and short rendered sounds. Slow modulations and steady tones get their rates from loop_hz, so
 * they complete whole cycles and meet themselves at the seam. The two ambiences gather their
 * layers in a LoopBuffer, take the mix out and add reverb last, while the two beds fill their
 * channels directly and stay dry. Random choices come from the caller's Rng, passed on by
 * reference, so adding, removing or moving a draw changes the sounds made after it.
 */
#include "tools/sfxgen/loops.h"

#include <cmath>

namespace rw::sfx {

namespace {

// The 24 seconds return as plain numbers below: t < 24.0 for the crickets, t < 23.0 for the frogs,
// 16 blows 1.5 s apart, 24 * 8 rattles and 24 * 5 ticks. A longer loop would fall silent in those
// layers near its end unless they are changed too.
constexpr size_t kAmbienceLength = 24 * kRate;
constexpr size_t kBedLength = 20 * kRate;

// The start can fall anywhere in the loop, so a sound's tail may run past the last sample. Callers
// hand such sounds to a LoopBuffer and do not write them by index.
size_t random_at(size_t length, Rng& rng) {
    return static_cast<size_t>(rng.uniform(0.0, static_cast<double>(length)));
}

// Noise through a band-pass whose centre drifts with a slow loop-locked
// wobble, breathing in gusts: the wind in both the swamp and the wind bed.
Mono wind(size_t length, double centre_hz, double width_oct, double gust_depth, double phase,
          Rng& rng) {
    Mono signal = periodic_noise(length, rng);
    double drift_hz = loop_hz(0.11, length);
    double gust_hz = loop_hz(0.17, length);
    double flutter_hz = loop_hz(0.43, length);
    Svf band;
    size_t i = 0;
    process_looped(signal, [&](double x) {
        // The counter lives outside the lambda, and the modulo keeps the modulation in step with
        // the loop position if the callback runs for more samples than the loop holds.
        size_t k = i++ % length;
        // The drift is in octaves, so it is even to the ear both ways: 420 Hz with a width of 0.8
        // moves between about 241 and 731 Hz.
        double centre = centre_hz * std::pow(2.0, width_oct * lfo(drift_hz, k, phase));
        // The flutter factor runs from 0.5 to 1, so the gain stays between 1 - gust_depth and 1. A
        // depth of 0.6 never drops it under 0.4.
        double gust = 1.0 - gust_depth * (0.5 + 0.5 * lfo(gust_hz, k, 2.0 * phase + 1.0)) *
                                (0.75 + 0.25 * lfo(flutter_hz, k, phase));
        return band.process(x, centre, 0.3).band * gust;
    });
    return signal;
}

void place(LoopBuffer& out, const Mono& sound, size_t at, double gain, double pan) {
    out.add(sound, at, gain, pan);
}

// Two crickets, each chirping in threes at its own pitch and pace.
void swamp_crickets(Rng& rng, LoopBuffer& out) {
    struct Cricket {
        double hz, every, gain, pan;
    };
    for (const Cricket& c : {Cricket{4300, 0.55, 0.09, -0.5}, Cricket{4800, 0.71, 0.065, 0.6}}) {
        // Each gap is drawn anew within 10 % of the cricket's pace: for 0.55 that is 0.495 to
        // 0.605 s.
        for (double t = rng.uniform(0, c.every); t < 24.0; t += c.every * rng.uniform(0.9, 1.1)) {
            if (rng.chance(0.15)) {
                // The skipped chirp still advances t, so it leaves a rest and does not pull the
                // next chirp forward.
                continue;
            }
            Mono chirp;
            for (int p = 0; p < 3; ++p) {
                // The three pulses start 0.03 apart and their envelopes add up to 0.013, so they
                // stay separate.
                mix(chirp,
                    {.wave = Wave::Sine,
                     .freq = c.hz * rng.uniform(0.99, 1.01),
                     .attack = 0.003,
                     .sustain = 0.006,
                     .decay = 0.004,
                     .gain = 1.0},
                    0.03 * p, rng);
            }
            place(out, chirp, seconds_to_samples(t), c.gain, c.pan);
        }
    }
}

} // namespace

Stereo swamp_ambience(Rng& rng) {
    const size_t n = kAmbienceLength;
    LoopBuffer out(n);
    // One wind for each side, with its own noise, centre and phase. The same signal on both would
    // sit in the middle and not surround the listener.
    out.add(wind(n, 420, 0.8, 0.6, 0.0, rng), 0, 0.5, -1.0);
    out.add(wind(n, 470, 0.8, 0.6, 1.7, rng), 0, 0.5, 1.0);

    swamp_crickets(rng, out);

    // Water dripping into still pools.
    for (int d = 0; d < 18; ++d) {
        Mono drop = render({.wave = Wave::Sine,
                            .freq = rng.uniform(600, 1100),
                            .slide = 3.5,
                            .attack = 0.001,
                            .sustain = 0.005,
                            .decay = 0.05,
                            .gain = 0.25},
                           rng);
        // A second, fixed tone at 300 starts together with the drop at less than half its gain.
        mix(drop,
            render({.wave = Wave::Sine,
                    .freq = 300,
                    .slide = 1.0,
                    .attack = 0.001,
                    .sustain = 0.002,
                    .decay = 0.03,
                    .gain = 0.1},
                   rng),
            0, 1.0);
        place(out, drop, random_at(n, rng), 1.0, rng.uniform(-0.7, 0.7));
    }

    // Two frogs calling now and then: a low one and a higher one.
    struct Frog {
        double hz, pan;
    };
    for (const Frog& f : {Frog{140, -0.3}, Frog{230, 0.45}}) {
        // Stopping at 23.0 leaves room for the call: a third ribbit starts 0.4 s in and lasts 0.15
        // s, so the last one is over by 23.55 s.
        for (double t = rng.uniform(0.5, 2.0); t < 23.0; t += rng.uniform(2.5, 4.5)) {
            int ribbits = rng.range(2, 3);
            for (int r = 0; r < ribbits; ++r) {
                Mono croak = render({.wave = Wave::Saw,
                                     .freq = f.hz * rng.uniform(0.95, 1.05),
                                     .slide = -0.3,
                                     .tremolo_depth = 0.9,
                                     .tremolo_rate = 35,
                                     .attack = 0.01,
                                     .sustain = 0.08,
                                     .decay = 0.06,
                                     .lpf = 900,
                                     .resonance = 0.5,
                                     .hpf = 150,
                                     .gain = 0.17},
                                    rng);
                place(out, croak, seconds_to_samples(t + 0.2 * r), 1.0, f.pan);
            }
        }
    }

    // The reverb works on the finished Stereo, so each layer must be added before take().
    Stereo result = out.take();
    loop_reverb(result, 1.1, 0.75, 0.5, 0.3);
    return result;
}

namespace {

// A plain saw with a whole number of cycles in the loop.
Mono looped_saw(size_t n, double hz) {
    Mono saw(n);
    const double f = loop_hz(hz, n);
    for (size_t i = 0; i < n; ++i) {
        // Phase is counted in cycles, and its fraction is spread over -1 to 1: 2.25 cycles give
        // -0.5. At i = n the phase would be whole again, which is the value of sample 0, so the
        // saw has no jump at the seam beyond its own.
        double phase = f * static_cast<double>(i) / kRate;
        saw[i] = static_cast<float>(2.0 * (phase - std::floor(phase)) - 1.0);
    }
    return saw;
}

// A press thumping every second and a half, venting steam after each blow.
void industrial_press(Rng& rng, LoopBuffer& out) {
    // 16 blows 1.5 s apart fill the 24 s exactly; the last falls at 22.5 s and the next would be
    // the first again.
    for (int p = 0; p < 16; ++p) {
        size_t at = seconds_to_samples(1.5 * p);
        Mono thump = render({.wave = Wave::Sine,
                             .freq = 60,
                             .slide = -1.0,
                             .attack = 0.005,
                             .sustain = 0.05,
                             .decay = 0.35,
                             .gain = 0.2},
                            rng);
        mix(thump,
            render({.wave = Wave::Noise,
                    .freq = 1500,
                    .attack = 0.002,
                    .sustain = 0.03,
                    .decay = 0.25,
                    .lpf = 400,
                    .gain = 0.18},
                   rng),
            0, 1.0);
        place(out, thump, at, 1.0, -0.4);
        // Blows 1, 5, 9 and 13 vent steam, 0.45 s after they land: at 1.95, 7.95, 13.95 and 19.95
        // s.
        if (p % 4 == 1) {
            Mono steam = render({.wave = Wave::Noise,
                                 .freq = kRate,
                                 .attack = 0.05,
                                 .sustain = 0.1,
                                 .decay = 0.3,
                                 .lpf = 8000,
                                 .hpf = 2500,
                                 .gain = 0.08},
                                rng);
            place(out, steam, at + seconds_to_samples(0.45), 1.0, -0.5);
        }
    }
}

// Metal clanking somewhere in the distance.
void industrial_clanks(size_t n, Rng& rng, LoopBuffer& out) {
    // The two tables are read by the same index and must keep the same length as the loop over p.
    // The ratios are not whole numbers, which makes the tone metallic, and the higher partials die
    // away sooner. Their gains fall as 0.12, 0.08, 0.06 and 0.048.
    static constexpr double kRatios[] = {1.0, 2.32, 4.25, 6.63};
    static constexpr double kDecays[] = {0.6, 0.4, 0.25, 0.15};
    for (int c = 0; c < 10; ++c) {
        double f0 = rng.uniform(300, 600);
        Mono clank;
        for (int p = 0; p < 4; ++p) {
            mix(clank,
                {.wave = Wave::Sine,
                 .freq = f0 * kRatios[p],
                 .attack = 0.001,
                 .sustain = 0.003,
                 .decay = kDecays[p],
                 .gain = 0.12 / (1.0 + p * 0.5)},
                0, rng);
        }
        place(out, clank, random_at(n, rng), 1.0, rng.uniform(-0.8, 0.8));
    }
}

// A conveyor rattling eight times a second.
void industrial_machines(size_t n, Rng& rng, LoopBuffer& out) {
    // 192 rattles, 0.125 s apart. The ticks below come every 0.2 s, so the two patterns meet only
    // on whole seconds.
    for (int r = 0; r < 24 * 8; ++r) {
        Mono rattle = render(click(0.01, 2000, 0.03 * rng.uniform(0.5, 1.0)), rng);
        place(out, rattle, seconds_to_samples(r / 8.0), 1.0, 0.5);
    }

    // The machine detail small speakers carry: a gearbox whining in the
    // mid-range, swelling with the press, and a ratchet ticking beside it.
    Mono gears = looped_saw(n, 740.0);
    // One swell lasts 1.5 s, the spacing of the press blows, which gives 16 in the loop. The two
    // keep together only while both numbers agree.
    double gear_swell = loop_hz(1.0 / 1.5, n);
    Svf gear_band;
    size_t gi = 0;
    process_looped(gears, [&](double x) {
        // Runs from 0.2 to 1, so the gears do not fall silent between blows.
        double swell = 0.6 + 0.4 * lfo(gear_swell, gi++ % n);
        return gear_band.process(x, 1100, 0.5).band * swell;
    });
    out.add(gears, 0, 0.1, -0.3);
    for (int r = 0; r < 24 * 5; ++r) {
        Mono tick = render({.wave = Wave::Noise,
                            .freq = kRate,
                            .attack = 0.0005,
                            .sustain = 0.002,
                            .decay = 0.02,
                            .lpf = 3500,
                            .hpf = 1200,
                            .gain = 0.06 * rng.uniform(0.6, 1.0)},
                           rng);
        place(out, tick, seconds_to_samples(r / 5.0), 1.0, -0.6);
    }
}

} // namespace

Stereo industrial_ambience(Rng& rng) {
    const size_t n = kAmbienceLength;
    LoopBuffer out(n);

    // Mains hum with its harmonics, breathing slowly.
    Mono hum(n);
    double base = loop_hz(50.0, n);
    double breath = loop_hz(1.0 / 6.0, n);
    for (size_t i = 0; i < n; ++i) {
        // Whole multiples of a locked rate are locked as well, so the harmonics need no loop_hz of
        // their own.
        double v = 0.5 * lfo(base, i) + 0.3 * lfo(2 * base, i) + 0.15 * lfo(3 * base, i) +
                   0.08 * lfo(4 * base, i);
        hum[i] = static_cast<float>(v * (0.85 + 0.15 * lfo(breath, i)));
    }
    out.add(hum, 0, 0.08, 0.0);

    // A flickering electrical buzz off to one side.
    Mono buzz = looped_saw(n, 100.0);
    double flicker = loop_hz(0.5, n);
    Svf buzz_band;
    size_t bi = 0;
    process_looped(buzz, [&](double x) {
        double f = 0.5 + 0.5 * lfo(flicker, bi++ % n);
        // Squaring f holds the buzz low for longer and makes its peaks brief: the gain goes from
        // 0.3 to 1, but is just 0.475 halfway.
        return buzz_band.process(x, 1500, 0.6).band * (0.3 + 0.7 * f * f);
    });
    out.add(buzz, 0, 0.08, 0.35);

    // A low rumble of far-off engines.
    Mono rumble = periodic_noise(n, rng);
    // The filter carries state from sample to sample, so each signal gets a fresh one.
    Svf rumble_low;
    process_looped(rumble, [&](double x) { return rumble_low.process(x, 110, 0.2).low; });
    out.add(rumble, 0, 0.25, -0.1);

    industrial_press(rng, out);
    industrial_clanks(n, rng, out);
    industrial_machines(n, rng, out);

    Stereo result = out.take();
    loop_reverb(result, 1.6, 0.85, 0.6, 0.35);
    return result;
}

Stereo low_charge_drone(Rng& rng) {
    const size_t n = kBedLength;
    // Both channels get their full length here because the loops below write by index.
    Stereo result{Mono(n), Mono(n)};
    // Two low saws beating against each other a tritone under a third: uneasy
    // on purpose. Every rate is locked to the loop.
    double root = loop_hz(55.0, n);
    // Over 20 s the root makes 1100 cycles, this saw 1107 and the right one 1094. The left side
    // therefore beats 7 times in a loop and the right 6 times, and both are back in step at the
    // seam.
    double beat_l = loop_hz(55.35, n);
    double beat_r = loop_hz(54.7, n);
    double tritone = loop_hz(77.78, n);
    double throb = loop_hz(1.5, n);
    double sweep = loop_hz(0.15, n);
    double whine = loop_hz(2400.0, n);
    double wobble = loop_hz(0.3, n);
    auto saw = [](double hz, size_t i) {
        double p = hz * static_cast<double>(i) / kRate;
        return 2.0 * (p - std::floor(p)) - 1.0;
    };
    Mono* channels[] = {&result.left, &result.right};
    for (int ch = 0; ch < 2; ++ch) {
        Mono& out = *channels[ch];
        double other = ch == 0 ? beat_l : beat_r;
        for (size_t i = 0; i < n; ++i) {
            out[i] = static_cast<float>(0.5 * saw(root, i) + 0.4 * saw(other, i) +
                                        0.25 * saw(tritone, i));
        }
        Svf low;
        size_t k = 0;
        process_looped(out, [&](double x) {
            size_t j = k++ % n;
            // The cutoff sweeps from 300 Hz up to about 689 Hz. The channel number serves as the
            // phase, so the two sides do not open together, while the throb is common to both.
            double cutoff = 300.0 * std::pow(2.0, 1.2 * (0.5 + 0.5 * lfo(sweep, j, ch)));
            return low.process(x, cutoff, 0.5).low * (0.65 + 0.35 * lfo(throb, j));
        });
        // The whine is added after the low-pass; at 2400 Hz it lies well above the cutoff and
        // would be mostly lost if mixed in before. The wobble shifts its phase by up to 3 radians
        // either way.
        for (size_t i = 0; i < n; ++i) {
            double wob =
                2.0 * kPi * whine * static_cast<double>(i) / kRate + 3.0 * lfo(wobble, i, ch);
            out[i] += static_cast<float>(0.02 * std::sin(wob));
        }
    }
    // Electric crackle, as if the charge were leaking out.
    LoopBuffer crackle(n);
    for (int c = 0; c < 40; ++c) {
        Mono g = render({.wave = Wave::Noise,
                         .freq = rng.uniform(2000, 8000),
                         .attack = 0.001,
                         .sustain = 0.004,
                         .decay = rng.uniform(0.01, 0.04),
                         .hpf = 1500,
                         .crush_bits = 3,
                         .gain = rng.uniform(0.05, 0.12)},
                        rng);
        crackle.add(g, random_at(n, rng), 1.0, rng.uniform(-0.8, 0.8));
    }
    Stereo sparks = crackle.take();
    for (size_t i = 0; i < n; ++i) {
        result.left[i] += sparks.left[i];
        result.right[i] += sparks.right[i];
    }
    return result;
}

Stereo air_bed(Rng& rng) {
    const size_t n = kBedLength;
    // Braces evaluate their items from left to right, so the left wind takes its random numbers
    // first. In a plain function call that order would not be fixed.
    Stereo result{wind(n, 520, 0.7, 0.5, 0.4, rng), wind(n, 560, 0.7, 0.5, 2.3, rng)};
    Mono* channels[] = {&result.left, &result.right};
    for (Mono* ch : channels) {
        // Made anew for each channel, so the left side's filter state does not leak into the start
        // of the right.
        Svf soft;
        process_looped(*ch, [&](double x) { return soft.process(x, 2500, 0.0).low; });
    }
    return result;
}

} // namespace rw::sfx
