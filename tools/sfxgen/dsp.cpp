/*
 * Adds sounds together in sample buffers and shapes the result. `mix` sums layers and grows the
 * target, while LoopBuffer keeps its length and wraps. Reverb and Echo take one sample per call
 * and carry their delay lines from call to call, so each object serves one signal, fed in order.
 * add_reverb and add_echo run them over a buffer lengthened with silence; loop_reverb instead goes
 * round a fixed-length loop twice. finish_one_shot filters, trims, levels, fades and pads a sound,
 * in that order.
 */
#include "tools/sfxgen/dsp.h"

#include <algorithm>
#include <cmath>

namespace rw::sfx {

size_t seconds_to_samples(double seconds) {
    return static_cast<size_t>(std::llround(std::max(seconds, 0.0) * kRate));
}

void mix(Mono& dst, const Mono& src, size_t offset, double gain) {
    if (dst.size() < offset + src.size()) {
        dst.resize(offset + src.size(), 0.0f);
    }
    for (size_t i = 0; i < src.size(); ++i) {
        dst[offset + i] += static_cast<float>(src[i] * gain);
    }
}

void mix(Mono& dst, const Tone& tone, double at, Rng& rng) {
    mix(dst, render(tone, rng), seconds_to_samples(at), 1.0);
}

LoopBuffer::LoopBuffer(size_t length) : left_(length), right_(length) {}

void LoopBuffer::add(const Mono& src, size_t offset, double gain, double pan) {
    // Pan becomes an angle from 0 to a quarter turn. The root of two brings the centre back to
    // plain `gain`: pan 0 gives 0.707 × 1.414 = 1 on both sides, and pan -1 gives 1.414 left and 0
    // right.
    double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    double gl = gain * std::cos(angle) * std::sqrt(2.0);
    double gr = gain * std::sin(angle) * std::sqrt(2.0);
    size_t n = left_.size();
    for (size_t i = 0; i < src.size(); ++i) {
        // The buffer needs a non-zero length here. A source longer than the loop wraps more than
        // once and adds onto itself.
        size_t at = (offset + i) % n;
        left_[at] += static_cast<float>(src[i] * gl);
        right_[at] += static_cast<float>(src[i] * gr);
    }
}

Reverb::Reverb(double size, double decay, double damping, int spread)
    : decay_(decay), damping_(damping) {
    static constexpr int kCombs[] = {1613, 1789, 1999, 2207, 2411, 2609};
    static constexpr int kAllPasses[] = {557, 439, 337};
    for (int d : kCombs) {
        Comb c;
        // The length is cut to whole samples: 1613 at size 0.4 gives 645. It must come out at
        // least 1, as `process` reads the line and takes a modulo by its size.
        c.line.assign(static_cast<size_t>(d * size) + static_cast<size_t>(spread), 0.0);
        combs_.push_back(std::move(c));
    }
    for (int d : kAllPasses) {
        AllPass a;
        a.line.assign(static_cast<size_t>(d * size) + static_cast<size_t>(spread / 2), 0.0);
        allpasses_.push_back(std::move(a));
    }
}

double Reverb::process(double x) {
    double sum = 0.0;
    for (Comb& c : combs_) {
        // Read before the slot is overwritten, so the delay equals the full line length.
        double y = c.line[c.pos];
        // One-pole low-pass inside the feedback path: at damping 0.35 it takes 65% of the new
        // value and 35% of the last, so highs die away sooner on every trip round the comb.
        c.filtered = y * (1.0 - damping_) + c.filtered * damping_;
        c.line[c.pos] = x + c.filtered * decay_;
        c.pos = (c.pos + 1) % c.line.size();
        sum += y;
    }
    double out = sum / static_cast<double>(combs_.size());
    for (AllPass& a : allpasses_) {
        double buffered = a.line[a.pos];
        // Spreads each echo out in time without changing its total energy. A single 1.0 comes out
        // as -0.5 at once, then 0.75, 0.375 and so on, one line length apart.
        double y = buffered - 0.5 * out;
        a.line[a.pos] = out + 0.5 * y;
        a.pos = (a.pos + 1) % a.line.size();
        out = y;
    }
    return out;
}

// At least one sample, so a zero delay still leaves a line to read and wrap round.
Echo::Echo(double seconds, double feedback, double tone_hz)
    : line_(std::max<size_t>(seconds_to_samples(seconds), 1), 0.0), feedback_(feedback),
      tone_hz_(tone_hz) {}

double Echo::process(double x) {
    double delayed = line_[pos_];
    // The filter sits only in the feedback, so the first repeat returns as it went in and each
    // later one is darker and scaled by `feedback_` again.
    line_[pos_] = x + filter_.process(delayed, tone_hz_, 0.0).low * feedback_;
    pos_ = (pos_ + 1) % line_.size();
    return delayed;
}

void add_reverb(Mono& signal, double size, double decay, double wet) {
    // Bigger and longer-ringing rooms get more tail: size 0.4 and decay 0.5 give 0.3 + 0.24 = 0.54
    // seconds. The added silence is run through the room too, which is what lets it ring out.
    size_t tail = seconds_to_samples(0.3 + 1.2 * size * decay);
    signal.resize(signal.size() + tail, 0.0f);
    Reverb room(size, decay, 0.35, 0);
    for (float& s : signal) {
        s = static_cast<float>(s + wet * room.process(s));
    }
}

void add_echo(Mono& signal, double seconds, double feedback, double wet) {
    // Room for about six repeats. At feedback 0.25 the sixth is near a thousandth of the first,
    // even before the filter's loss.
    size_t tail = seconds_to_samples(seconds * 6.0);
    signal.resize(signal.size() + tail, 0.0f);
    Echo echo(seconds, feedback, 3500.0);
    for (float& s : signal) {
        s = static_cast<float>(s + wet * echo.process(s));
    }
}

void loop_reverb(Stereo& signal, double size, double decay, double damping, double wet) {
    // The send is taken before either channel is changed, so the left side's reverb can't leak
    // into the right side's input. Both channels must have the same length.
    Mono send(signal.left.size());
    for (size_t i = 0; i < send.size(); ++i) {
        send[i] = 0.5f * (signal.left[i] + signal.right[i]);
    }
    Mono* channels[] = {&signal.left, &signal.right};
    for (int ch = 0; ch < 2; ++ch) {
        Mono wet_signal = send;
        // Each side gets its own room, and the right one's delay lines are longer (29 samples in
        // the combs, 14 in the all-passes), so the two tails differ and the mono send sounds wide.
        Reverb room(size, decay, damping, ch * 29);
        process_looped(wet_signal, [&](double x) { return room.process(x); });
        Mono& out = *channels[ch];
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] += static_cast<float>(wet * wet_signal[i]);
        }
    }
}

double peak(const Mono& signal) {
    double p = 0.0;
    for (float s : signal) {
        p = std::max(p, static_cast<double>(std::abs(s)));
    }
    return p;
}

double rms(const Mono& signal) {
    if (signal.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (float s : signal) {
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / static_cast<double>(signal.size()));
}

void scale(Mono& signal, double gain) {
    for (float& s : signal) {
        s = static_cast<float>(s * gain);
    }
}

void remove_dc(Mono& signal) {
    double mean = 0.0;
    for (float s : signal) {
        mean += s;
    }
    // The floor of 1 avoids dividing by zero on an empty buffer.
    mean /= static_cast<double>(std::max<size_t>(signal.size(), 1));
    for (float& s : signal) {
        s = static_cast<float>(s - mean);
    }
}

void finish_one_shot(Mono& signal, double peak_db) {
    // A gentle 20 Hz high-pass takes out any offset the layers left behind.
    double r = std::exp(-2.0 * kPi * 20.0 / kRate);
    double x1 = 0.0;
    double y1 = 0.0;
    for (float& s : signal) {
        // A constant input cancels in `s - x1`, leaving an output that shrinks by `r` each sample.
        double y = s - x1 + r * y1;
        x1 = s;
        y1 = y;
        s = static_cast<float>(y);
    }
    double top = peak(signal);
    // Silent or empty input stops here, before the division by `top`, and gets neither fades nor
    // padding.
    if (top <= 0.0) {
        return;
    }
    size_t end = signal.size();
    // 0.002 of the peak is about 54 dB down. Ten milliseconds are kept after the last louder
    // sample, and the `min` below stops that margin from lengthening the buffer.
    while (end > 0 && std::abs(signal[end - 1]) < 0.002 * top) {
        --end;
    }
    signal.resize(std::min(signal.size(), end + seconds_to_samples(0.01)));
    scale(signal, db_to_gain(peak_db) / top);
    // A breath of silence at both ends: the codec's ringing round the onset
    // and the tail then falls on silence rather than on the first or last
    // sample.
    const size_t lead = seconds_to_samples(0.001);
    signal.insert(signal.begin(), lead, 0.0f);
    size_t fade_in = std::min(signal.size() / 4, seconds_to_samples(0.0015));
    size_t fade_out = std::min(signal.size() / 3, seconds_to_samples(0.012));
    for (size_t i = 0; i < fade_in; ++i) {
        signal[lead + i] *=
            static_cast<float>(static_cast<double>(i) / static_cast<double>(fade_in));
    }
    // Counts back from the last sample, which gets gain 0; halfway through the fade the gain is
    // 0.5. The closing silence is added afterwards, so the fade falls on the sound itself.
    for (size_t i = 0; i < fade_out; ++i) {
        double g =
            0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(fade_out));
        signal[signal.size() - 1 - i] *= static_cast<float>(g);
    }
    signal.insert(signal.end(), lead, 0.0f);
}

void drive(Mono& signal, double amount) {
    // Dividing by tanh(amount) keeps an input of ±1 at ±1. With amount 2, an input of 0.5 rises to
    // about 0.79. The amount must not be zero.
    double norm = 1.0 / std::tanh(amount);
    for (float& s : signal) {
        s = static_cast<float>(std::tanh(amount * s) * norm);
    }
}

Mono periodic_noise(size_t length, Rng& rng) {
    Mono noise(length);
    for (float& s : noise) {
        s = static_cast<float>(rng.noise());
    }
    return noise;
}

double loop_hz(double hz, size_t loop_length) {
    // At least one cycle, so a slow rate can't round to a standstill. In a two-second loop 5.3 Hz
    // is 10.6 cycles, rounded to 11, which gives 5.5 Hz.
    double cycles = std::max(1.0, std::round(hz * static_cast<double>(loop_length) / kRate));
    return cycles * kRate / static_cast<double>(loop_length);
}

double lfo(double hz, size_t i, double phase) {
    return std::sin(2.0 * kPi * hz * static_cast<double>(i) / kRate + phase);
}

} // namespace rw::sfx
