#include "tools/sfxgen/loops.h"

#include <array>
#include <cmath>

namespace rw::sfx {

namespace {

constexpr double kBeatSeconds = static_cast<double>(kMusicBeat) / kRate;

struct Chord {
    int root;                 // bass note (MIDI)
    std::array<int, 3> tones; // voicing around middle C
};

struct Span {
    Chord chord;
    int bar;
    int bars;
};

// A minor, twelve bars: i - VI - III - VII twice as long, then iv - VI - i - V,
// whose E major leads back into the opening A minor across the seam.
constexpr Chord kAm{45, {57, 60, 64}};
constexpr Chord kF{41, {57, 60, 65}};
constexpr Chord kC{48, {55, 60, 64}};
constexpr Chord kG{43, {55, 59, 62}};
constexpr Chord kDm{38, {57, 62, 65}};
constexpr Chord kE{40, {56, 59, 64}};
constexpr Span kSpans[] = {{kAm, 0, 2}, {kF, 2, 2}, {kC, 4, 2},   {kG, 6, 2},
                           {kDm, 8, 1}, {kF, 9, 1}, {kAm, 10, 1}, {kE, 11, 1}};

const Chord& chord_at_bar(int bar) {
    for (const Span& s : kSpans) {
        if (bar >= s.bar && bar < s.bar + s.bars) {
            return s.chord;
        }
    }
    return kAm;
}

struct Note {
    double beat;
    double beats;
    int midi;
};

// The tune both eras share: the swamp's flute an octave up, the future's
// crushed square as written, an octave under it and still over the chords.
constexpr Note kMelody[] = {
    {1, 1, 69},      {2, 1, 72},  {3, 1, 76},  {4, 1.5, 74}, {5.5, 0.5, 72}, {6, 2, 69},
    {8, 1, 72},      {9, 1, 69},  {10, 1, 72}, {11, 1, 74},  {12, 3, 72},    {16, 1, 76},
    {17, 1, 79},     {18, 1, 76}, {19, 1, 74}, {20, 2, 72},  {22, 2, 76},    {24, 1.5, 74},
    {25.5, 0.5, 71}, {26, 2, 67}, {28, 1, 71}, {29, 1, 74},  {32, 1.5, 77},  {33.5, 0.5, 76},
    {34, 2, 74},     {36, 1, 72}, {37, 1, 69}, {38, 2, 72},  {40, 2, 76},    {42, 1, 72},
    {43, 1, 69},     {44, 2, 71}, {46, 1, 68}, {47, 1, 71},
};

size_t at_beat(double beat) {
    return static_cast<size_t>(std::llround(beat * kMusicBeat));
}

// Adds one echo return to a loop: the send is delayed, darkened and fed back,
// wrapping round the seam.
void add_loop_echo(Stereo& mixdown, const Stereo& send, double beats, double feedback, double wet) {
    const Mono* in[] = {&send.left, &send.right};
    Mono* out[] = {&mixdown.left, &mixdown.right};
    for (int ch = 0; ch < 2; ++ch) {
        Mono returned = *in[ch];
        // A touch longer on the right so the repeats spread.
        Echo echo(beats * kBeatSeconds + 0.011 * ch, feedback, 2600.0);
        process_looped(returned, [&](double x) { return echo.process(x); });
        for (size_t i = 0; i < returned.size(); ++i) {
            (*out[ch])[i] += static_cast<float>(wet * returned[i]);
        }
    }
}

void add_into(Stereo& dst, const Stereo& src, double gain) {
    for (size_t i = 0; i < dst.left.size(); ++i) {
        dst.left[i] += static_cast<float>(gain * src.left[i]);
        dst.right[i] += static_cast<float>(gain * src.right[i]);
    }
}

double span_seconds(const Span& s) {
    return s.bars * 4 * kBeatSeconds;
}

// Soft pads: two slightly detuned triangles per chord tone, slow to swell.
void swamp_pads(Rng& rng, LoopBuffer& dry) {
    for (const Span& s : kSpans) {
        double pans[] = {-0.4, 0.0, 0.4};
        for (size_t t = 0; t < 3; ++t) {
            for (double cents : {-5.0, 5.0}) {
                Tone pad{.wave = Wave::Triangle,
                         .freq = midi_hz(s.chord.tones[t] + cents / 100.0),
                         .attack = 0.7,
                         .sustain = span_seconds(s) - 0.7,
                         .decay = 1.4,
                         .lpf = 5000,
                         .gain = 0.03};
                dry.add(render(pad, rng), at_beat(s.bar * 4.0), 1.0, pans[t]);
            }
        }
        Tone warmth{.wave = Wave::Saw,
                    .freq = midi_hz(s.chord.root + 12),
                    .attack = 0.8,
                    .sustain = span_seconds(s) - 0.8,
                    .decay = 1.2,
                    .lpf = 700,
                    .hpf = 120,
                    .gain = 0.04};
        dry.add(render(warmth, rng), at_beat(s.bar * 4.0), 1.0, 0.0);
    }
}

// Plucked arpeggios in eighths, accented on the beat, a little loose in
// time like a hand playing.
void swamp_arpeggios(Rng& rng, LoopBuffer& dry, LoopBuffer& send) {
    static constexpr int kPattern[] = {0, 1, 2, 3, 1, 2, 3, 2};
    for (int bar = 0; bar < 12; ++bar) {
        const Chord& c = chord_at_bar(bar);
        int voices[] = {c.tones[0], c.tones[1], c.tones[2], c.tones[0] + 12};
        for (int e = 0; e < 8; ++e) {
            double velocity = (e % 2 == 0 ? 0.9 : 0.65) + rng.uniform(-0.08, 0.08);
            size_t at = at_beat(bar * 4.0 + e * 0.5) + seconds_to_samples(rng.uniform(0, 0.006));
            Mono note = pluck(midi_hz(voices[kPattern[e]]), 1.6, 0.95, 0.995, rng);
            double pan = e % 2 == 0 ? -0.35 : 0.35;
            dry.add(note, at, 0.22 * velocity, pan);
            send.add(note, at, 0.22 * velocity * 0.6, pan);
        }
    }
}

// Round bass on beats one and three.
void swamp_bass(Rng& rng, LoopBuffer& dry) {
    for (int bar = 0; bar < 12; ++bar) {
        const Chord& c = chord_at_bar(bar);
        for (double beat : {0.0, 2.0}) {
            Tone bass{.wave = Wave::Sine,
                      .freq = midi_hz(c.root),
                      .attack = 0.02,
                      .sustain = 1.0,
                      .decay = 0.3,
                      .gain = 0.39};
            dry.add(render(bass, rng), at_beat(bar * 4.0 + beat), 1.0, 0.0);
            // Its overtones carry the line on small speakers.
            bass.wave = Wave::Saw;
            bass.lpf = 900;
            bass.gain = 0.07;
            dry.add(render(bass, rng), at_beat(bar * 4.0 + beat), 1.0, 0.0);
        }
    }
}

// A breathy, flute-like melody.
void swamp_melody(Rng& rng, LoopBuffer& dry, LoopBuffer& send) {
    for (const Note& n : kMelody) {
        double len = n.beats * kBeatSeconds;
        Tone flute{.wave = Wave::Sine,
                   .freq = midi_hz(n.midi + 12),
                   .vibrato_depth = 0.12,
                   .vibrato_rate = 5,
                   .attack = 0.03,
                   .sustain = len - 0.1,
                   .decay = 0.35,
                   .gain = 0.22};
        Mono voice = render(flute, rng);
        flute.freq *= 2.0;
        flute.gain = 0.05;
        mix(voice, render(flute, rng), 0, 1.0);
        // A struck bell on each note's start, so the tune stands over the
        // plucks.
        for (double partial : {1.0, 2.0, 3.0, 4.2}) {
            mix(voice,
                render({.wave = Wave::Sine,
                        .freq = midi_hz(n.midi + 12) * partial,
                        .attack = 0.002,
                        .sustain = 0.01,
                        .decay = 0.5 / partial,
                        .gain = 0.09 / partial},
                       rng),
                0, 1.0);
        }
        mix(voice,
            render({.wave = Wave::Noise,
                    .freq = kRate,
                    .attack = 0.04,
                    .sustain = len - 0.1,
                    .decay = 0.2,
                    .lpf = 8000,
                    .hpf = 3000,
                    .gain = 0.03},
                   rng),
            0, 1.0);
        dry.add(voice, at_beat(n.beat), 1.0, 0.1);
        send.add(voice, at_beat(n.beat), 0.7, 0.1);
    }
}

// A shaker in eighths keeps the pulse the future's hats will pick up.
void swamp_percussion(Rng& rng, LoopBuffer& dry) {
    for (int e = 0; e < 12 * 8; ++e) {
        Tone shaker{.wave = Wave::Noise,
                    .freq = kRate,
                    .attack = 0.002,
                    .sustain = 0.005,
                    .decay = 0.07,
                    .lpf = 11000,
                    .hpf = 4500,
                    .gain = e % 2 == 1 ? 1.0 : 0.7};
        dry.add(render(shaker, rng), at_beat(e * 0.5), 1.0, -0.2);
    }
    // A tambourine's jingle rings on each beat and lighter between, across
    // from the shaker: the shimmer a swamp morning has in the reeds.
    for (int e = 0; e < 12 * 8; ++e) {
        const bool on_beat = e % 2 == 0;
        Tone jingle{.wave = Wave::Noise,
                    .freq = kRate,
                    .attack = 0.003,
                    .sustain = on_beat ? 0.02 : 0.01,
                    .decay = on_beat ? 0.25 : 0.12,
                    .lpf = 10000,
                    .hpf = 4500,
                    .gain = on_beat ? (e % 4 == 2 ? 1.0 : 0.7) : 0.5};
        dry.add(render(jingle, rng), at_beat(e * 0.5), 1.0, 0.3);
    }
}

// Kick on one and three, with a pickup before the third beat on odd bars.
void future_kit(int bar, Rng& rng, LoopBuffer& drums, LoopBuffer& send) {
    std::vector<double> kicks = {0.0, 2.0};
    if (bar % 2 == 1) {
        kicks.push_back(1.75);
    }
    for (double beat : kicks) {
        Tone kick{.wave = Wave::Sine,
                  .freq = 150,
                  .slide = -6.0,
                  .min_freq = 45,
                  .attack = 0.001,
                  .sustain = 0.02,
                  .decay = 0.35,
                  .punch = 0.8,
                  .gain = 0.36};
        Mono k = render(kick, rng);
        mix(k, render(click(0.01, 2000, 0.3), rng), 0, 1.0);
        drums.add(k, at_beat(bar * 4.0 + beat), 1.0, 0.0);
    }
    // A gritty, crushed snare on two and four.
    for (double beat : {1.0, 3.0}) {
        Mono s = render({.wave = Wave::Noise,
                         .freq = kRate,
                         .attack = 0.001,
                         .sustain = 0.02,
                         .decay = 0.18,
                         .lpf = 6000,
                         .hpf = 1200,
                         .crush_bits = 7,
                         .gain = 0.35},
                        rng);
        mix(s,
            render({.wave = Wave::Triangle,
                    .freq = 190,
                    .slide = -2.0,
                    .attack = 0.001,
                    .sustain = 0.01,
                    .decay = 0.08,
                    .gain = 0.3},
                   rng),
            0, 1.0);
        drums.add(s, at_beat(bar * 4.0 + beat), 1.0, 0.05);
        send.add(s, at_beat(bar * 4.0 + beat), 0.3, 0.05);
    }
}

// Hats in sixteenths, now and then one left out, and a ride on each beat.
void future_hats(int bar, Rng& rng, LoopBuffer& drums) {
    for (int six = 0; six < 16; ++six) {
        double beat = bar * 4.0 + six * 0.25;
        if (rng.chance(0.1)) {
            continue;
        }
        bool open_hat = six % 4 == 2;
        double accent = six % 2 == 0 ? 1.0 : 0.6;
        Tone hat{.wave = Wave::Noise,
                 .freq = kRate,
                 .attack = 0.001,
                 .sustain = 0.003,
                 .decay = open_hat ? 0.07 : 0.025,
                 .lpf = 11000,
                 .hpf = 5000,
                 .crush_bits = 8,
                 .gain = 0.45 * accent * rng.uniform(0.8, 1.1)};
        drums.add(render(hat, rng), at_beat(beat), 1.0, 0.3);
    }
    // A ride on every beat holds the top of the mix between the hats.
    for (int beat = 0; beat < 4; ++beat) {
        Tone ride{.wave = Wave::Noise,
                  .freq = kRate,
                  .attack = 0.002,
                  .sustain = 0.01,
                  .decay = 0.3,
                  .lpf = 10000,
                  .hpf = 5000,
                  .crush_bits = 8,
                  .gain = 0.75};
        drums.add(render(ride, rng), at_beat(bar * 4.0 + beat), 1.0, -0.3);
    }
}

// Now and then a crushed roll or a stray blip: the signal breaking up.
void future_glitches(int bar, Rng& rng, LoopBuffer& drums) {
    for (int beat = 0; beat < 4; ++beat) {
        if (rng.chance(0.2)) {
            double start = bar * 4.0 + beat + (rng.chance(0.5) ? 0.5 : 0.75);
            double pan = rng.uniform(-0.7, 0.7);
            for (int r = 0; r < 6; ++r) {
                Tone roll{.wave = Wave::Noise,
                          .freq = 9000,
                          .attack = 0.001,
                          .sustain = 0.004,
                          .decay = 0.012,
                          .hpf = 4000,
                          .crush_bits = 4,
                          .crush_rate = 6000,
                          .gain = 0.06 * (1.0 - r * 0.1)};
                drums.add(render(roll, rng), at_beat(start + r / 16.0), 1.0, pan);
            }
        }
        if (rng.chance(0.1)) {
            Tone blip{.wave = Wave::Square,
                      .freq = rng.uniform(2000, 4000),
                      .slide = rng.uniform(-8, 8),
                      .attack = 0.001,
                      .sustain = 0.015,
                      .decay = 0.01,
                      .crush_bits = 3,
                      .gain = 0.03};
            drums.add(render(blip, rng), at_beat(bar * 4.0 + beat + 0.25), 1.0,
                      rng.uniform(-0.8, 0.8));
        }
    }
}

// Distorted bass in eighths with octave jumps.
void future_bass(int bar, Rng& rng, LoopBuffer& tonal) {
    static constexpr int kBassPattern[] = {0, 0, 12, 0, 0, 12, 0, 7};
    const Chord& c = chord_at_bar(bar);
    for (int e = 0; e < 8; ++e) {
        Tone bass{.wave = Wave::Saw,
                  .freq = midi_hz(c.root + kBassPattern[e]),
                  .attack = 0.003,
                  .sustain = kBeatSeconds / 2 - 0.06,
                  .decay = 0.06,
                  .lpf = 1100,
                  .lpf_sweep = -2.0,
                  .resonance = 0.4,
                  .hpf = 60,
                  .gain = 0.5};
        Mono b = render(bass, rng);
        drive(b, 3.5);
        tonal.add(b, at_beat(bar * 4.0 + e * 0.5), 0.32, 0.0);
    }
}

// Wide detuned saws on the same chords as the swamp's pads.
void future_pads(Rng& rng, LoopBuffer& tonal) {
    for (const Span& s : kSpans) {
        for (size_t t = 0; t < 3; ++t) {
            double cents[] = {-12.0, 0.0, 12.0};
            double pans[] = {-0.6, 0.0, 0.6};
            for (int v = 0; v < 3; ++v) {
                Tone saw{.wave = Wave::Saw,
                         .freq = midi_hz(s.chord.tones[t] + cents[v] / 100.0),
                         .attack = 0.4,
                         .sustain = span_seconds(s) - 0.4,
                         .decay = 1.0,
                         .lpf = 4500,
                         .resonance = 0.2,
                         .gain = 0.035};
                tonal.add(render(saw, rng), at_beat(s.bar * 4.0), 1.0, pans[v]);
            }
        }
    }
}

// The shared tune on a crushed square.
void future_lead(Rng& rng, LoopBuffer& tonal, LoopBuffer& send) {
    for (const Note& n : kMelody) {
        double len = n.beats * kBeatSeconds;
        Tone lead{.wave = Wave::Square,
                  .freq = midi_hz(n.midi),
                  .duty = 0.3,
                  .vibrato_depth = 0.1,
                  .vibrato_rate = 5.5,
                  .attack = 0.02,
                  .sustain = len - 0.08,
                  .decay = 0.25,
                  .lpf = 4500,
                  .crush_bits = 8,
                  .gain = 0.18};
        Mono voice = render(lead, rng);
        lead.wave = Wave::Saw;
        lead.freq *= 1.006;
        lead.gain = 0.06;
        mix(voice, render(lead, rng), 0, 1.0);
        tonal.add(voice, at_beat(n.beat), 1.0, -0.1);
        send.add(voice, at_beat(n.beat), 0.8, -0.1);
    }
}

} // namespace

Stereo swamp_music(Rng& rng) {
    LoopBuffer dry(kMusicLength);
    LoopBuffer send(kMusicLength);
    // In this order: each part draws from the generator in turn.
    swamp_pads(rng, dry);
    swamp_arpeggios(rng, dry, send);
    swamp_bass(rng, dry);
    swamp_melody(rng, dry, send);
    swamp_percussion(rng, dry);

    Stereo mixdown = dry.take();
    Stereo echoes = send.take();
    add_loop_echo(mixdown, echoes, 0.75, 0.35, 0.3);
    loop_reverb(mixdown, 1.0, 0.8, 0.4, 0.25);
    return mixdown;
}

Stereo future_music(Rng& rng) {
    LoopBuffer drums(kMusicLength);
    LoopBuffer tonal(kMusicLength);
    LoopBuffer send(kMusicLength);
    // In this order: each part draws from the generator in turn.
    for (int bar = 0; bar < 12; ++bar) {
        future_kit(bar, rng, drums, send);
        future_hats(bar, rng, drums);
        future_glitches(bar, rng, drums);
        future_bass(bar, rng, tonal);
    }
    future_pads(rng, tonal);
    future_lead(rng, tonal, send);

    Stereo mixdown = tonal.take();
    Stereo echoes = send.take();
    add_loop_echo(mixdown, echoes, 0.75, 0.4, 0.28);
    loop_reverb(mixdown, 1.2, 0.78, 0.5, 0.2);
    Stereo beat = drums.take();
    loop_reverb(beat, 0.6, 0.6, 0.5, 0.12);
    // Squash the drum peaks a little so the loop can sit as loud as the
    // swamp's without its kicks hitting the ceiling.
    drive(beat.left, 1.6);
    drive(beat.right, 1.6);
    add_into(mixdown, beat, 1.0);
    return mixdown;
}

} // namespace rw::sfx
