#pragma once
// Mixing and finishing helpers shared by the effects, the music and the
// ambience: placing sounds into buffers, reverb and echo, level checks, and
// the loop tools that keep a loop seamless.

#include "tools/sfxgen/synth.h"

#include <cstddef>
#include <vector>

namespace rw::sfx {

struct Stereo {
    Mono left;
    Mono right;
};

size_t seconds_to_samples(double seconds);

// Adds `src` × gain into `dst` from `offset` on, growing `dst` as needed.
void mix(Mono& dst, const Mono& src, size_t offset, double gain);
void mix(Mono& dst, const Tone& tone, double at, Rng& rng);

// A loop buffer: whatever is written past its end wraps round onto its start,
// so a note that rings over the seam goes on at the beginning.
class LoopBuffer {
public:
    explicit LoopBuffer(size_t length);
    size_t length() const { return left_.size(); }
    // Constant-power pan, -1 left to +1 right.
    void add(const Mono& src, size_t offset, double gain, double pan);
    Stereo take() { return {std::move(left_), std::move(right_)}; }

private:
    Mono left_;
    Mono right_;
};

// Runs a stateful per-sample processor over a loop as if it had been playing
// for ever: one pass to settle its state, a second that is kept. Filters,
// echoes and reverbs then join the end to the start without a seam.
template <class Step> void process_looped(Mono& signal, Step&& step) {
    for (float s : signal) {
        step(s);
    }
    for (float& s : signal) {
        s = static_cast<float>(step(s));
    }
}

// Low-pass damped comb filters feeding all-pass diffusers: a small, warm
// room. `size` scales the delay lengths, `decay` is the comb feedback.
class Reverb {
public:
    Reverb(double size, double decay, double damping, int spread);
    double process(double x);

private:
    struct Comb {
        std::vector<double> line;
        size_t pos = 0;
        double filtered = 0.0;
    };
    struct AllPass {
        std::vector<double> line;
        size_t pos = 0;
    };
    std::vector<Comb> combs_;
    std::vector<AllPass> allpasses_;
    double decay_;
    double damping_;
};

// Feedback echo with a darkened repeat.
class Echo {
public:
    Echo(double seconds, double feedback, double tone_hz);
    double process(double x);

private:
    std::vector<double> line_;
    size_t pos_ = 0;
    double feedback_;
    Svf filter_;
    double tone_hz_;
};

// Adds a reverb of the whole buffer (a one-shot: the tail is appended).
void add_reverb(Mono& signal, double size, double decay, double wet);
void add_echo(Mono& signal, double seconds, double feedback, double wet);

// Loop versions of the same, wrapped round the seam.
void loop_reverb(Stereo& signal, double size, double decay, double damping, double wet);

double peak(const Mono& signal);
double rms(const Mono& signal);
void scale(Mono& signal, double gain);
void remove_dc(Mono& signal);
// Cuts the near-silent tail, shapes short fades at both ends and sets the
// peak, so every effect starts and ends at zero without a click.
void finish_one_shot(Mono& signal, double peak_db);

// A driven tanh, level-matched so `amount` changes grit, not loudness.
void drive(Mono& signal, double amount);
// White noise to be read round and round: a loop's noise source.
Mono periodic_noise(size_t length, Rng& rng);

// The nearest frequency that fits a whole number of cycles into the loop, so
// a steady tone or modulator joins itself at the seam.
double loop_hz(double hz, size_t loop_length);
double lfo(double hz, size_t i, double phase = 0.0);

} // namespace rw::sfx
