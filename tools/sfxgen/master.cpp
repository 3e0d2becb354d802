#include "tools/sfxgen/master.h"

#include <ebur128.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace rw::sfx {

namespace {

constexpr int kSearchSteps = 6;

// Empty when the library cannot start a meter; every reading is then silence.
using Meter = std::unique_ptr<ebur128_state, void (*)(ebur128_state*)>;

Meter meter(unsigned channels, int mode) {
    return Meter(ebur128_init(channels, kRate, mode),
                 [](ebur128_state* s) { ebur128_destroy(&s); });
}

// Interleaves the channels, padding to one 400 ms block.
std::vector<float> interleave(const std::vector<const Mono*>& channels) {
    const size_t frames = std::max(channels[0]->size(), seconds_to_samples(0.4));
    std::vector<float> out(frames * channels.size(), 0.0f);
    for (size_t c = 0; c < channels.size(); ++c) {
        for (size_t i = 0; i < channels[c]->size(); ++i) {
            out[i * channels.size() + c] = (*channels[c])[i];
        }
    }
    return out;
}

double momentary_max(const std::vector<const Mono*>& channels) {
    Meter m = meter(static_cast<unsigned>(channels.size()), EBUR128_MODE_M);
    if (!m) {
        return -200.0;
    }
    std::vector<float> frames = interleave(channels);
    const size_t n = frames.size() / channels.size();
    const size_t step = seconds_to_samples(0.1);
    const size_t block = seconds_to_samples(0.4);
    double loudest = -200.0;
    for (size_t at = 0; at < n; at += step) {
        const size_t k = std::min(step, n - at);
        ebur128_add_frames_float(m.get(), frames.data() + at * channels.size(), k);
        double l = 0.0;
        if (at + k >= block && ebur128_loudness_momentary(m.get(), &l) == EBUR128_SUCCESS &&
            std::isfinite(l)) {
            loudest = std::max(loudest, l);
        }
    }
    return loudest;
}

double integrated(const std::vector<const Mono*>& channels) {
    Meter m = meter(static_cast<unsigned>(channels.size()), EBUR128_MODE_I);
    if (!m) {
        return -200.0;
    }
    std::vector<float> frames = interleave(channels);
    ebur128_add_frames_float(m.get(), frames.data(), frames.size() / channels.size());
    double l = -200.0;
    ebur128_loudness_global(m.get(), &l);
    return std::isfinite(l) ? l : -200.0;
}

double true_peak(const std::vector<const Mono*>& channels) {
    Meter m = meter(static_cast<unsigned>(channels.size()), EBUR128_MODE_TRUE_PEAK);
    if (!m) {
        return -200.0;
    }
    std::vector<float> frames = interleave(channels);
    ebur128_add_frames_float(m.get(), frames.data(), frames.size() / channels.size());
    double top = 0.0;
    for (unsigned c = 0; c < channels.size(); ++c) {
        double p = 0.0;
        ebur128_true_peak(m.get(), c, &p);
        top = std::max(top, p);
    }
    return top > 0.0 ? gain_to_db(top) : -200.0;
}

// The highest the wave reaches from sample i to the next, read with a cubic
// (Catmull-Rom) between samples: the peak a converter or an oversampling
// meter sees, not just the sample. Where that cannot reach `floor`, a bound
// under it is enough.
double peak_near(const Mono& x, size_t i, bool looped, double floor) {
    const size_t n = x.size();
    double p0, p1 = x[i], p2, p3;
    if (i >= 1 && i + 2 < n) {
        p0 = x[i - 1];
        p2 = x[i + 1];
        p3 = x[i + 2];
    } else {
        auto at = [&](size_t k, size_t back) -> double {
            if (looped) {
                return x[(k + n - back) % n];
            }
            return k < back || k - back >= n ? 0.0 : x[k - back];
        };
        p0 = at(i, 1);
        p2 = at(i + 1, 0);
        p3 = at(i + 2, 0);
    }
    double top = std::abs(p1);
    // The cubic between samples never rises past 1.25 times its neighbours.
    const double near = std::max({std::abs(p0), top, std::abs(p2), std::abs(p3)});
    if (near * 1.25 <= floor) {
        return near;
    }
    for (double t : {0.25, 0.5, 0.75}) {
        const double v =
            p1 + 0.5 * t *
                     (p2 - p0 +
                      t * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3 + t * (3.0 * (p1 - p2) + p3 - p0)));
        top = std::max(top, std::abs(v));
    }
    return top;
}

// Look-ahead peak limiter over one or two channels. The gain each sample
// needs is held over the look-ahead, recovers over `release` seconds and is
// averaged over the look-ahead, so it has come down before a peak arrives.
// A loop is processed as if it repeated: indices wrap and the recovery runs
// round twice so the gain at the seam is the settled one.
void limit(const std::vector<Mono*>& channels, double ceiling, bool looped) {
    // Quick on effects, so a short hit is made denser rather than turned down.
    const double release = looped ? 0.04 : 0.012;
    const size_t n = channels[0]->size();
    const size_t ahead = std::min(n, seconds_to_samples(0.002));
    if (n == 0 || ahead == 0) {
        return;
    }
    // What each sample needs, followed by what comes after the end: the
    // start again for a loop, silence for an effect.
    std::vector<double> need(n + ahead, 1.0);
    for (size_t i = 0; i < n; ++i) {
        double p = 0.0;
        for (Mono* c : channels) {
            p = std::max(p, peak_near(*c, i, looped, ceiling));
        }
        need[i] = p > ceiling ? ceiling / p : 1.0;
    }
    for (size_t k = 0; looped && k < ahead; ++k) {
        need[n + k] = need[k % n];
    }
    // Sliding minimum over [i, i + ahead] in blocks of that width (van Herk):
    // the minimum from i to its block's end, and from the next block's start
    // to i + ahead.
    const size_t width = ahead + 1;
    const size_t m = need.size();
    std::vector<double> to_end(m), from_start(m);
    for (size_t b = 0; b < m; b += width) {
        const size_t e = std::min(m, b + width);
        from_start[b] = need[b];
        for (size_t i = b + 1; i < e; ++i) {
            from_start[i] = std::min(from_start[i - 1], need[i]);
        }
        to_end[e - 1] = need[e - 1];
        for (size_t i = e - 1; i > b; --i) {
            to_end[i - 1] = std::min(to_end[i], need[i - 1]);
        }
    }
    std::vector<double> held(n);
    for (size_t i = 0; i < n; ++i) {
        held[i] = std::min(to_end[i], from_start[i + ahead]);
    }
    const double recover = 1.0 - std::exp(-1.0 / (release * kRate));
    std::vector<double> gain(n);
    double g = 1.0;
    for (int pass = 0; pass < (looped ? 2 : 1); ++pass) {
        for (size_t i = 0; i < n; ++i) {
            g = std::min(held[i], g + (1.0 - g) * recover);
            gain[i] = g;
        }
    }
    // Backward moving average over the look-ahead.
    double sum = 0.0;
    for (size_t k = 0; k < ahead; ++k) {
        sum += looped ? gain[n - 1 - k] : 1.0;
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t old = i >= ahead ? i - ahead : n + i - ahead;
        sum += gain[i] - (i >= ahead || looped ? gain[old] : 1.0);
        const double smooth = std::min(sum / static_cast<double>(ahead), gain[i]);
        for (Mono* c : channels) {
            (*c)[i] = static_cast<float>((*c)[i] * smooth);
        }
    }
}

// Rounds off the tops of a dense loop before the limiter: from 4 dB under the
// ceiling the wave bends smoothly towards it, so the limiter has only the
// rare high peak left to hold and does not pump.
void soft_clip(Mono& signal, double ceiling) {
    const double knee = ceiling * db_to_gain(-4.0);
    const double room = ceiling - knee;
    for (float& s : signal) {
        const double a = std::abs(s);
        if (a > knee) {
            s = static_cast<float>(std::copysign(knee + room * std::tanh((a - knee) / room), s));
        }
    }
}

void master(const std::vector<Mono*>& channels, LoudnessTarget target, bool looped,
            double codec_margin_db) {
    std::vector<Mono> dry;
    for (Mono* c : channels) {
        dry.push_back(*c);
    }
    std::vector<const Mono*> view(channels.begin(), channels.end());
    auto loudness = [&] { return looped ? integrated(view) : momentary_max(view); };
    // The dry sound with `gain_db`, its tops rounded (loops) and limited.
    auto render_at = [&](double gain_db, double ceiling_db) {
        for (size_t c = 0; c < channels.size(); ++c) {
            *channels[c] = dry[c];
            scale(*channels[c], db_to_gain(gain_db));
            if (looped) {
                soft_clip(*channels[c], db_to_gain(ceiling_db));
            }
        }
        limit(channels, db_to_gain(ceiling_db), looped);
        return loudness();
    };
    double top = 0.0;
    for (const Mono& c : dry) {
        top = std::max(top, peak(c));
    }
    if (top <= 0.0) {
        return;
    }
    // The limiter reads samples; between them a wave may rise higher, so
    // where the true peak still passes, the limiter aims lower and runs again.
    const double aim = target.ceiling_dbtp - codec_margin_db;
    double ceiling_db = aim;
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Gain that brings the peak to the ceiling: louder than that needs
        // the limiter, which may take off only so much.
        const double clean = ceiling_db - gain_to_db(top);
        double lo = clean;
        double hi = clean + target.max_squash_db;
        if (const double at_clean = render_at(lo, ceiling_db); at_clean >= target.lufs) {
            // Loud enough without the limiter: plain gain.
            for (size_t c = 0; c < channels.size(); ++c) {
                *channels[c] = dry[c];
                scale(*channels[c], db_to_gain(clean + target.lufs - at_clean));
            }
        } else if (const double at_hi = render_at(hi, ceiling_db); at_hi > target.lufs) {
            // Loudness rises smoothly with the gain: false position (Illinois)
            // finds it in a few renders; the last one stays in the buffers.
            double f_lo = at_clean - target.lufs, f_hi = at_hi - target.lufs;
            int side = 0;
            for (int step = 0; step < kSearchSteps; ++step) {
                const double g = hi - f_hi * (hi - lo) / (f_hi - f_lo);
                const double f = render_at(g, ceiling_db) - target.lufs;
                if (std::abs(f) < 0.1) {
                    break;
                }
                if (f > 0.0) {
                    hi = g;
                    f_hi = f;
                    f_lo *= side == -1 ? 0.5 : 1.0;
                    side = -1;
                } else {
                    lo = g;
                    f_lo = f;
                    f_hi *= side == 1 ? 0.5 : 1.0;
                    side = 1;
                }
            }
        }
        const double over = true_peak(view) - aim;
        if (over <= 0.0) {
            return;
        }
        ceiling_db -= over + 0.1;
        if (attempt == 3) {
            for (Mono* c : channels) {
                scale(*c, db_to_gain(-over));
            }
        }
    }
}

// Fourth-order high-pass (two Butterworth sections).
Mono high_pass(const Mono& in, double hz) {
    Mono out(in);
    for (int section = 0; section < 2; ++section) {
        Svf f;
        for (float& s : out) {
            s = static_cast<float>(f.process(s, hz, 0.0).high);
        }
    }
    return out;
}

double energy(const Mono& s) {
    double e = 0.0;
    for (float x : s) {
        e += static_cast<double>(x) * x;
    }
    return e;
}

} // namespace

// The music carries the whole game through its fixed −21 dB, so it is
// mastered as loud as it will go; the effects sit with it rather than over
// it. The hits a player sets off all the time (steps, jumps, landings, the
// menu) are never limited, so they keep their transient; the noisy beds may
// be limited most, since limiting noise leaves it noise.
LoudnessTarget target_of(Family family) {
    switch (family) {
    case Family::Music:
        return {-5.0, -1.1, 16.0, 0.8};
    case Family::Ambience:
        return {-8.0, -1.5, 20.0, 3.0};
    case Family::LowCharge:
        return {-8.0, -1.5, 16.0};
    case Family::Footsteps:
        return {-33.0, -2.0, 0.0};
    case Family::Interface:
        return {-14.0, -1.5, 0.0};
    case Family::JumpsAndLandings:
        return {-28.3, -1.5, 0.0};
    case Family::Impacts:
        return {-25.8, -1.5, 3.0};
    case Family::EraCues:
        return {-27.3, -1.5, 3.0};
    case Family::EcoCues:
        break;
    }
    return {-25.8, -1.5, 3.0};
}

double decoded_true_peak_db(const std::filesystem::path& path) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        return 0.0;
    }
    const int channels = ov_info(&file, -1)->channels;
    std::vector<Mono> decoded(static_cast<size_t>(channels));
    float** pcm = nullptr;
    int section = 0;
    for (long got; (got = ov_read_float(&file, &pcm, 4096, &section)) > 0;) {
        for (int c = 0; c < channels; ++c) {
            decoded[static_cast<size_t>(c)].insert(decoded[static_cast<size_t>(c)].end(), pcm[c],
                                                   pcm[c] + got);
        }
    }
    ov_clear(&file);
    std::vector<const Mono*> view;
    for (const Mono& m : decoded) {
        view.push_back(&m);
    }
    return true_peak(view);
}

void add_snap(Mono& signal, double share, Rng& rng) {
    const double total = energy(signal);
    const double high = energy(high_pass(signal, 4000.0));
    const double top = peak(signal);
    if (total <= 0.0 || high >= share * total) {
        return;
    }
    size_t onset = 0;
    while (onset < signal.size() && std::abs(signal[onset]) < 0.1 * top) {
        ++onset;
    }
    // A 30 ms burst that rises in a third of a millisecond and falls with a
    // 5 ms time constant, kept between 3 and 9 kHz: a snap, not a hiss.
    const size_t length = std::min(signal.size() - onset, seconds_to_samples(0.03));
    Mono snap(signal.size(), 0.0f);
    const double rise = 0.0003 * kRate;
    const double fall = 0.005 * kRate;
    Svf soften[2];
    for (size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i);
        const double env = std::min(1.0, t / rise) * std::exp(-t / fall);
        double x = rng.noise() * env;
        for (Svf& f : soften) {
            x = f.process(x, 9000.0, 0.0).low;
        }
        snap[onset + i] = static_cast<float>(x);
    }
    snap = high_pass(snap, 3000.0);
    const double snap_high = energy(high_pass(snap, 4000.0));
    const double snap_top = peak(snap);
    if (snap_high <= 0.0 || snap_top <= 0.0) {
        return;
    }
    // Solve for the gain that lifts the share above 4 kHz to `share`,
    // ignoring the small overlap of the two layers' cross terms; the snap
    // never peaks over the sound it sits on.
    const double gain =
        std::min(std::sqrt(std::max(0.0, (share * total - high) / ((1.0 - share) * snap_high))),
                 top / snap_top);
    for (size_t i = 0; i < signal.size(); ++i) {
        signal[i] = static_cast<float>(signal[i] + gain * snap[i]);
    }
}

void master_effect(Mono& signal, Family family, double trim_lu, double codec_margin_db) {
    LoudnessTarget t = target_of(family);
    t.lufs += trim_lu;
    master({&signal}, t, false, codec_margin_db);
    // The limiter's moving gain leaves a little offset on a lopsided wave.
    // It is taken out along a smooth arch, so both ends stay at rest.
    const size_t n = signal.size();
    double mean = 0.0, arch = 0.0;
    for (size_t i = 0; i < n; ++i) {
        mean += signal[i];
        arch += std::sin(kPi * (static_cast<double>(i) + 0.5) / static_cast<double>(n));
    }
    if (arch > 0.0) {
        for (size_t i = 0; i < n; ++i) {
            const double w =
                std::sin(kPi * (static_cast<double>(i) + 0.5) / static_cast<double>(n));
            signal[i] = static_cast<float>(signal[i] - mean * w / arch);
        }
    }
}

void master_loop(Stereo& signal, Family family, double codec_margin_db) {
    master({&signal.left, &signal.right}, target_of(family), true, codec_margin_db);
    remove_dc(signal.left);
    remove_dc(signal.right);
}

} // namespace rw::sfx
