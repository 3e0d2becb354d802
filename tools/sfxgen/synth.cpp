/*
 * Turns a Tone into float samples, and holds the random generator, filter and unit conversions
 * that this needs. For a sample, render() works out the pitch, advances the phase, shapes the
 * wave, filters and crushes it, then applies envelope, tremolo and gain. pluck() is a separate
 * path that runs noise around a delay line. Both draw from the caller's Rng, so the same seed
 * repeats a sound only if the calls before it are also the same and in the same order.
 */
#include "tools/sfxgen/synth.h"

#include <algorithm>
#include <cmath>

namespace rw::sfx {

uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, so the
// fraction can be 0 but not 1.
double Rng::uniform(double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1.0p-53;
}

// Needs hi >= lo; with hi equal to lo the modulus is 1 and the result is lo.
int Rng::range(int lo, int hi) {
    return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
}

uint64_t hash_text(const char* text) {
    uint64_t h = 1469598103934665603ULL;
    for (; *text != '\0'; ++text) {
        // The cast stops bytes above 127 from turning negative where char is signed, which would
        // give another hash for the same text. The multiplication wraps by design.
        h = (h ^ static_cast<unsigned char>(*text)) * 1099511628211ULL;
    }
    return h;
}

double midi_hz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
double db_to_gain(double db) {
    return std::pow(10.0, db / 20.0);
}
// The floor of 1e-12 keeps zero or negative gain out of the logarithm; such input gives -240 dB.
double gain_to_db(double gain) {
    return 20.0 * std::log10(std::max(gain, 1e-12));
}

Svf::Out Svf::process(double x, double cutoff_hz, double resonance) {
    // Both members start at -1, so a first call with ordinary arguments computes the coefficients.
    // The raw cutoff is stored, not the clamped one, so an out-of-range but constant value still
    // hits the cache.
    if (cutoff_hz != cutoff_ || resonance != resonance_) {
        cutoff_ = cutoff_hz;
        resonance_ = resonance;
        // tan() grows without bound towards half the sample rate, hence the cap at 21600 Hz. At
        // full resonance k_ is still about 0.057, so a little damping remains and the ringing dies
        // out.
        double fc = std::clamp(cutoff_hz, 10.0, 0.45 * kRate);
        g_ = std::tan(kPi * fc / kRate);
        k_ = std::sqrt(2.0) * (1.0 - 0.96 * std::clamp(resonance, 0.0, 1.0));
    }
    double a1 = 1.0 / (1.0 + g_ * (g_ + k_));
    double a2 = g_ * a1;
    double a3 = g_ * a2;
    double v3 = x - ic2_;
    double v1 = a1 * ic1_ + a2 * v3;
    double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    // Trapezoidal integrator update: the two states carry the filter from one sample to the next,
    // so each signal needs its own Svf.
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
}

namespace {

// Removes the step of a naive square or saw at a phase wrap, so high notes do
// not alias into a harsh hiss.
double poly_blep(double t, double dt) {
    // Just after the wrap the correction runs from -1 up to 0, and just before it from 0 up to 1.
    // A square at phase 0 thus gives 1 - 1 = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A stage of zero length fails its test and is skipped, so it never divides by zero. With punch
// 0.5 the level jumps to 1.5 as the sustain starts and falls evenly to 1; halfway through the
// decay it is 0.25.
double envelope(const Tone& tone, double t) {
    if (t < tone.attack) {
        return t / tone.attack;
    }
    t -= tone.attack;
    if (t < tone.sustain) {
        return 1.0 + tone.punch * (1.0 - t / tone.sustain);
    }
    t -= tone.sustain;
    if (t < tone.decay) {
        double d = 1.0 - t / tone.decay;
        return d * d;
    }
    return 0.0;
}

double arp_offset(const Tone& tone, double t) {
    double semis = 0.0;
    // The last step reached in list order wins, so the steps must be sorted by time. Offsets
    // replace each other: with {0.1, 4} and {0.2, 7}, t = 0.25 gives 7, not 11.
    for (const ArpStep& step : tone.arp) {
        if (t >= step.time) {
            semis = step.semitones;
        }
    }
    return semis;
}

// The tone's wave at `phase` of its cycle (dt: the cycle's share of one
// sample); noise is held from one cycle to the next in `held_noise`.
double wave_sample(const Tone& tone, double t, double phase, double dt, bool wrapped,
                   double& held_noise, Rng& rng) {
    switch (tone.wave) {
    case Wave::Square: {
        double duty = std::clamp(tone.duty + tone.duty_sweep * t, 0.05, 0.95);
        double v = phase < duty ? 1.0 : -1.0;
        v += poly_blep(phase, dt);
        // Shifts the phase so that the falling edge lands on 0: with duty 0.25, phase 0.25 becomes
        // 0. The edge is subtracted because it goes down.
        v -= poly_blep(std::fmod(phase + 1.0 - duty, 1.0), dt);
        return v;
    }
    case Wave::Saw:
        return 2.0 * phase - 1.0 - poly_blep(phase, dt);
    case Wave::Sine:
        return std::sin(2.0 * kPi * phase);
    case Wave::Triangle:
        return 4.0 * std::abs(phase - 0.5) - 1.0;
    case Wave::Noise:
        if (wrapped || dt >= 1.0) {
            held_noise = rng.noise();
        }
        return held_noise;
    }
    return 0.0;
}

} // namespace

Mono render(const Tone& tone, Rng& rng) {
    auto count = static_cast<size_t>(tone.length() * kRate);
    Mono out(count);
    double phase = 0.0;
    // Drawn for tonal waves too, so each render() takes at least one number from rng.
    double held_noise = rng.noise();
    double crush_hold = 0.0;
    // Starting at 1 makes the first sample load crush_hold; otherwise the tone would open with
    // silence.
    double crush_phase = 1.0;
    Svf lowpass;
    Svf highpass;
    const bool steady_pitch = tone.slide == 0.0 && tone.slide_accel == 0.0 && tone.arp.empty() &&
                              tone.vibrato_depth == 0.0;
    const bool steady_lpf = tone.lpf_sweep == 0.0;
    const bool steady_hpf = tone.hpf_sweep == 0.0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double freq = tone.freq;
        if (!steady_pitch) {
            double tp = tone.repeat > 0.0 ? std::fmod(t, tone.repeat) : t;
            // The slide is integrated in octaves: -2 per second gives -0.5 after 0.25 s, taking
            // 440 Hz to about 311 Hz. Vibrato below uses t instead of tp, so a repeat does not
            // restart it.
            double octaves = tone.slide * tp + 0.5 * tone.slide_accel * tp * tp;
            double semis = arp_offset(tone, tp);
            if (tone.vibrato_depth != 0.0) {
                semis += tone.vibrato_depth * std::sin(2.0 * kPi * tone.vibrato_rate * t);
            }
            freq *= std::pow(2.0, octaves + semis / 12.0);
        }
        // Noise may run at the full rate, a new value per sample; pitched waves stop at 21600 Hz.
        // min_freq must not exceed this limit, as std::clamp requires.
        double top = tone.wave == Wave::Noise ? kRate : 0.45 * kRate;
        freq = std::clamp(freq, tone.min_freq, top);
        double dt = freq / kRate;
        phase += dt;
        bool wrapped = phase >= 1.0;
        phase -= std::floor(phase);

        double v = wave_sample(tone, t, phase, dt, wrapped, held_noise, rng);

        if (tone.lpf > 0.0) {
            double cutoff = steady_lpf ? tone.lpf : tone.lpf * std::pow(2.0, tone.lpf_sweep * t);
            v = lowpass.process(v, cutoff, tone.resonance).low;
        }
        if (tone.hpf > 0.0) {
            double cutoff = steady_hpf ? tone.hpf : tone.hpf * std::pow(2.0, tone.hpf_sweep * t);
            v = highpass.process(v, cutoff, 0.0).high;
        }
        if (tone.crush_bits > 0) {
            // With 4 bits there are 8 steps per unit: 0.3 becomes 2.4, rounds to 2 and comes out
            // as 0.25.
            double levels = std::pow(2.0, tone.crush_bits - 1);
            v = std::round(v * levels) / levels;
        }
        if (tone.crush_rate > 0.0) {
            crush_phase += tone.crush_rate / kRate;
            if (crush_phase >= 1.0) {
                crush_phase -= std::floor(crush_phase);
                crush_hold = v;
            }
            v = crush_hold;
        }
        // Applied after the crushing, so fades stay smooth instead of moving in steps.
        double level = envelope(tone, t);
        if (tone.tremolo_depth > 0.0) {
            level *= 1.0 -
                     tone.tremolo_depth * (0.5 + 0.5 * std::sin(2.0 * kPi * tone.tremolo_rate * t));
        }
        out[i] = static_cast<float>(v * level * tone.gain);
    }
    return out;
}

// At kRate the noise changes on each sample, which makes it white; a lower freq would hold values
// and dull the tick. The tone lasts 2.5 ms plus `decay`.
Tone click(double decay, double hpf, double gain) {
    return {.wave = Wave::Noise,
            .freq = kRate,
            .attack = 0.0005,
            .sustain = 0.002,
            .decay = decay,
            .hpf = hpf,
            .gain = gain};
}

Mono pluck(double freq, double seconds, double brightness, double sustain, Rng& rng) {
    auto count = static_cast<size_t>(seconds * kRate);
    Mono out(count);
    // The averaging filter adds half a sample of delay; the rest is read with
    // linear interpolation so the string is in tune.
    double period = kRate / freq - 0.5;
    // Leaves room for the two neighbouring reads. At 440 Hz the period is about 108.59, so the
    // line has 110 slots and is read 108 and 109 samples back, weighted 0.41 and 0.59.
    auto size = static_cast<size_t>(period) + 2;
    std::vector<double> line(size);
    double smooth = 0.0;
    for (double& s : line) {
        // A softer pick (lower brightness) starts the string with fewer highs.
        smooth += (1.0 - 0.85 * (1.0 - brightness)) * (rng.noise() - smooth);
        s = smooth;
    }
    // A constant offset passes the averaging filter untouched and would fade only through
    // `sustain`, so it is removed before the string starts.
    double mean = 0.0;
    for (double s : line) {
        mean += s;
    }
    mean /= static_cast<double>(size);
    for (double& s : line) {
        s -= mean;
    }
    double frac = period - std::floor(period);
    size_t write = 0;
    double prev = 0.0;
    for (size_t i = 0; i < count; ++i) {
        size_t read_a = (write + size - static_cast<size_t>(period)) % size;
        size_t read_b = (read_a + size - 1) % size;
        double delayed = line[read_a] * (1.0 - frac) + line[read_b] * frac;
        // Averaging two successive samples damps high partials faster than low ones, as on a real
        // string. `sustain` scales each trip round the line, so values nearer 1 ring longer and
        // values above 1 would grow.
        double next = sustain * 0.5 * (delayed + prev);
        prev = delayed;
        line[write] = next;
        write = (write + 1) % size;
        out[i] = static_cast<float>(delayed);
    }
    return out;
}

} // namespace rw::sfx
