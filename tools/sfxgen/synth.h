#pragma once
// The retro tone generator behind every sound of the game: one oscillator or
// noise source with an envelope, pitch slides, vibrato, arpeggio, filters and
// bit crushing. Effects are built by layering a few tones (effects.cpp); the
// music and ambience reuse the same pieces.

#include <cstdint>
#include <vector>

namespace rw::sfx {

inline constexpr int kRate = 48000;
inline constexpr double kPi = 3.14159265358979323846;

using Mono = std::vector<float>;

// Small deterministic generator (splitmix64), so the same seed gives the same
// sounds with every standard library.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    // Uniform real in [lo, hi).
    double uniform(double lo, double hi);
    // Uniform integer in [lo, hi], both included.
    int range(int lo, int hi);
    double noise() { return uniform(-1.0, 1.0); }
    bool chance(double p) { return uniform(0.0, 1.0) < p; }

private:
    uint64_t state_;
};

uint64_t hash_text(const char* text);

enum class Wave { Square, Saw, Sine, Triangle, Noise };

// A pitch jump of the arpeggio: from `time` on, the tone sounds `semitones`
// above its slid pitch.
struct ArpStep {
    double time;
    double semitones;
};

// One voice. Times in seconds, frequencies in Hz, slides in octaves per second.
struct Tone {
    Wave wave = Wave::Square;
    double freq = 440.0;
    double slide = 0.0;
    double slide_accel = 0.0;
    double min_freq = 20.0;
    double duty = 0.5;
    double duty_sweep = 0.0;
    double vibrato_depth = 0.0; // semitones
    double vibrato_rate = 0.0;
    double tremolo_depth = 0.0; // 0..1 of the level
    double tremolo_rate = 0.0;
    std::vector<ArpStep> arp = {};
    double repeat = 0.0; // restart the pitch slide and arpeggio every so often
    double attack = 0.005;
    double sustain = 0.1;
    double decay = 0.2;
    double punch = 0.0; // extra level at the start of the sustain
    double lpf = 0.0;   // 0: no low-pass
    double lpf_sweep = 0.0;
    double resonance = 0.0; // 0..1
    double hpf = 0.0;       // 0: no high-pass
    double hpf_sweep = 0.0;
    int crush_bits = 0;      // 0: no quantising
    double crush_rate = 0.0; // sample-and-hold rate, 0: none
    double gain = 1.0;

    double length() const { return attack + sustain + decay; }
};

Mono render(const Tone& tone, Rng& rng);

// A tick of white noise above `hpf`: the edge of clicks, kicks and rattles.
Tone click(double decay, double hpf, double gain);

// Topology-preserving state-variable filter; all three outputs at once.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    // `resonance` 0 is a Butterworth response, towards 1 it rings.
    Out process(double x, double cutoff_hz, double resonance);
    void reset() { ic1_ = ic2_ = 0.0; }

private:
    double ic1_ = 0.0;
    double ic2_ = 0.0;
    // Coefficients of the last cutoff and resonance, reused while they hold.
    double cutoff_ = -1.0;
    double resonance_ = -1.0;
    double g_ = 0.0;
    double k_ = 0.0;
};

// Plucked string (Karplus-Strong), `brightness` 0..1 shapes the pick.
Mono pluck(double freq, double seconds, double brightness, double sustain, Rng& rng);

double midi_hz(double note);
double db_to_gain(double db);
double gain_to_db(double gain);

} // namespace rw::sfx
