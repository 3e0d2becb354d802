/*
 * Loads sounds into interleaved float samples and derives loudness, tone and loop figures from
 * them. decode_ogg and read_wav fill an Audio, which measure and seam_burst_db then read without
 * changing it. Loudness and true peak come from libebur128 with the channels kept apart; the band
 * shares, crest, attack and seam figure use the channels summed to mono. The readers report
 * failure by returning false with a message, while measure gives back a default Measure for input
 * it can't use.
 */
#include "tools/audiocheck/loudness.h"

#include "engine/audio/ogg_reader.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace rw::audiocheck {

namespace {

// Stands in for minus infinity, so silence still gives a finite number.
constexpr double kSilentDb = -200.0;

// Use factor 10 for a power and 20 for a gain: a gain of 0.5 gives about -6 dB. Zero would send
// the logarithm to minus infinity, hence the test.
double to_db(double power_or_gain, double factor) {
    return power_or_gain > 0.0 ? factor * std::log10(power_or_gain) : kSilentDb;
}

// error is written without a null check, so it must point to a string; decode_ogg and read_wav
// pass theirs straight through.
bool read_bytes(const std::filesystem::path& path, std::vector<unsigned char>& bytes,
                std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path.string();
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Second-order Butterworth section (bilinear transform), high- or low-pass.
class Biquad {
public:
    Biquad(double cutoff, double rate, bool high) {
        // The tangent makes up for the frequency warping of the bilinear transform, so the -3 dB
        // point lands on the requested cutoff.
        const double w = std::tan(3.14159265358979323846 * cutoff / rate);
        const double q = 1.0 / std::sqrt(2.0);
        const double norm = 1.0 / (1.0 + w / q + w * w);
        // For the high-pass b0 + b1 + b2 is 0, which blocks a constant offset. The low-pass
        // coefficients give a gain of exactly 1 at 0 Hz.
        if (high) {
            b0_ = norm;
            b1_ = -2.0 * norm;
        } else {
            b0_ = w * w * norm;
            b1_ = 2.0 * b0_;
        }
        b2_ = b0_;
        a1_ = 2.0 * (w * w - 1.0) * norm;
        a2_ = (1.0 - w / q + w * w) * norm;
    }
    double process(double x) {
        double y = b0_ * x + z1_;
        // z1_ needs the old z2_, so these two updates can't be swapped. The state carries over
        // between calls, so each signal needs its own filter object.
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    double b0_, b1_, b2_, a1_, a2_;
    double z1_ = 0.0, z2_ = 0.0;
};

// The channels summed to one signal.
std::vector<double> mono_of(const Audio& audio) {
    // A plain sum, not an average: the figures built on it are ratios, so the scale cancels out.
    // Channels in opposite phase cancel too and can leave silence.
    std::vector<double> mono(audio.frames());
    for (size_t i = 0; i < mono.size(); ++i) {
        for (int c = 0; c < audio.channels; ++c) {
            mono[i] +=
                audio.samples[i * static_cast<size_t>(audio.channels) + static_cast<size_t>(c)];
        }
    }
    return mono;
}

// A fourth-order band: `lo` Hz high-pass, then `hi` Hz low-pass; either
// edge left out when 0.
std::vector<double> band(const std::vector<double>& in, double rate, double lo, double hi) {
    // Two equal sections in a row give the fourth order, and each is 3 dB down at its edge, so the
    // band is 6 dB down there. For an edge left out, 1000 Hz is just a filler to construct the
    // unused filters.
    Biquad h1(lo > 0.0 ? lo : 1000.0, rate, true), h2(lo > 0.0 ? lo : 1000.0, rate, true);
    Biquad l1(hi > 0.0 ? hi : 1000.0, rate, false), l2(hi > 0.0 ? hi : 1000.0, rate, false);
    std::vector<double> out(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        double y = lo > 0.0 ? h2.process(h1.process(in[i])) : in[i];
        out[i] = hi > 0.0 ? l2.process(l1.process(y)) : y;
    }
    return out;
}

double energy(const std::vector<double>& s) {
    double e = 0.0;
    for (double x : s) {
        e += x * x;
    }
    return e;
}

// Peak-to-average and attack, read on the mono mix: the sound runs from the
// first to the last sample within 40 dB of its peak.
void measure_envelope(const std::vector<double>& mono, int rate, Measure& m) {
    double top = 0.0;
    for (double x : mono) {
        top = std::max(top, std::abs(x));
    }
    // Silence and empty input leave m as it was. Past this point some sample equals the peak,
    // which is what stops the searches below from running off either end.
    if (top <= 0.0) {
        return;
    }
    // A factor of 0.01 in amplitude is 40 dB.
    const double gate = top * 0.01;
    size_t first = 0, last = mono.size() - 1;
    while (std::abs(mono[first]) < gate) {
        ++first;
    }
    while (std::abs(mono[last]) < gate) {
        --last;
    }
    double sum = 0.0;
    for (size_t i = first; i <= last; ++i) {
        sum += mono[i] * mono[i];
    }
    const double rms = std::sqrt(sum / static_cast<double>(last - first + 1));
    m.crest_db = rms > 0.0 ? 20.0 * std::log10(top / rms) : 0.0;
    // Attack is the time from the first sample at 10% of the peak to the first at 90%. The second
    // can't come before the first, so the unsigned difference holds. Reaching them at samples 480
    // and 960 at 48000 Hz gives 10 ms.
    size_t onset = first, reached = first;
    while (std::abs(mono[onset]) < 0.1 * top) {
        ++onset;
    }
    while (std::abs(mono[reached]) < 0.9 * top) {
        ++reached;
    }
    m.attack_ms = 1000.0 * static_cast<double>(reached - onset) / rate;
}

} // namespace

bool decode_ogg(const std::filesystem::path& path, Audio& out, std::string* error) {
    std::vector<unsigned char> bytes;
    if (!read_bytes(path, bytes, error)) {
        return false;
    }
    OggReader reader;
    if (!reader.open(bytes.data(), bytes.size(), error)) {
        return false;
    }
    out.channels = reader.channels();
    out.rate = reader.sample_rate();
    out.samples.clear();
    std::vector<float> block(4096 * static_cast<size_t>(out.channels));
    // read counts in frames, so the number of samples taken from the block is got times the
    // channels. The loop ends at the first result of zero or less.
    for (int got; (got = reader.read(block.data(), 4096, out.channels)) > 0;) {
        out.samples.insert(out.samples.end(), block.begin(), block.begin() + got * out.channels);
    }
    return true;
}

bool read_wav(const std::filesystem::path& path, Audio& out, std::string* error) {
    std::vector<unsigned char> b;
    if (!read_bytes(path, b, error)) {
        return false;
    }
    // Builds values byte by byte in little-endian order, whatever the host uses. There is no
    // bounds check inside, so callers must know the bytes exist.
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(b[at] | b[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        *error = "not a WAV file";
        return false;
    }
    bool have_format = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = u32(at + 4);
        const size_t body = at + 8;
        // Cuts a chunk that claims more than the file holds: with 1000 bytes announced and 600
        // left, 600 are used.
        const size_t end = std::min(b.size(), body + size);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            if (u16(body) != 1 || u16(body + 14) != 16) {
                *error = "only 16-bit PCM is read";
                return false;
            }
            out.channels = static_cast<int>(u16(body + 2));
            out.rate = static_cast<int>(u32(body + 4));
            have_format = out.channels > 0;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0 && have_format) {
            out.samples.clear();
            // Testing i + 1 drops an odd last byte instead of reading past the chunk.
            for (size_t i = body; i + 1 < end; i += 2) {
                out.samples.push_back(static_cast<float>(static_cast<int16_t>(u16(i))) / 32768.0f);
            }
            out.samples.resize(out.frames() * static_cast<size_t>(out.channels));
            return true;
        }
        // RIFF chunks are padded to an even length, so a body of 5 bytes takes up 6.
        at = body + size + (size & 1u);
    }
    *error = "no format or data chunk";
    return false;
}

Measure measure(const Audio& audio) {
    Measure m;
    if (audio.channels <= 0 || audio.rate <= 0 || audio.samples.empty()) {
        return m;
    }
    const unsigned channels = static_cast<unsigned>(audio.channels);
    // ebur128_destroy wants the address of the pointer, so a small lambda adapts it, and the state
    // is freed on every return.
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> st(
        ebur128_init(channels, static_cast<unsigned long>(audio.rate),
                     EBUR128_MODE_I | EBUR128_MODE_M | EBUR128_MODE_TRUE_PEAK),
        [](ebur128_state* s) { ebur128_destroy(&s); });
    if (!st) {
        return m;
    }
    // Fed in 100 ms steps so the loudest momentary window is seen.
    const size_t step = static_cast<size_t>(audio.rate) / 10;
    const size_t min_frames = static_cast<size_t>(audio.rate) * 4 / 10;
    // A momentary window is 400 ms long, so shorter sounds are padded with silence to fill one. At
    // 48000 Hz a click of 4800 frames grows to 19200. Only the loudness and peak readings use this
    // copy.
    std::vector<float> padded = audio.samples;
    padded.resize(std::max(audio.frames(), min_frames) * channels, 0.0f);
    const size_t frames = padded.size() / channels;
    double loudest = -HUGE_VAL;
    for (size_t at = 0; at < frames; at += step) {
        const size_t n = std::min(step, frames - at);
        ebur128_add_frames_float(st.get(), padded.data() + at * channels, n);
        double momentary = -HUGE_VAL;
        // Readings before the first 400 ms are skipped, as the window isn't full yet.
        if (at + n >= min_frames &&
            ebur128_loudness_momentary(st.get(), &momentary) == EBUR128_SUCCESS) {
            loudest = std::max(loudest, momentary);
        }
    }
    double integrated = -HUGE_VAL;
    ebur128_loudness_global(st.get(), &integrated);
    double tp = 0.0;
    for (unsigned c = 0; c < channels; ++c) {
        double p = 0.0;
        if (ebur128_true_peak(st.get(), c, &p) == EBUR128_SUCCESS) {
            tp = std::max(tp, p);
        }
    }
    // A reading that failed or found only silence is still minus infinity here and becomes
    // kSilentDb.
    m.integrated_lufs = std::isfinite(integrated) ? integrated : kSilentDb;
    m.momentary_max_lufs = std::isfinite(loudest) ? loudest : kSilentDb;
    m.true_peak_dbtp = to_db(tp, 20.0);

    const std::vector<double> mono = mono_of(audio);
    const double all = energy(mono);
    if (all > 0.0) {
        // Shares of the total energy. The bands overlap, 120 Hz within 150 Hz and 12 kHz within 4
        // kHz, so they don't add up to 1.
        m.high_share = energy(band(mono, audio.rate, 4000.0, 0.0)) / all;
        m.low_share = energy(band(mono, audio.rate, 0.0, 150.0)) / all;
        m.bass_share = energy(band(mono, audio.rate, 0.0, 120.0)) / all;
        m.air_share = energy(band(mono, audio.rate, 12000.0, 0.0)) / all;
    }
    measure_envelope(mono, audio.rate, m);
    return m;
}

double seam_burst_db(const Audio& audio) {
    std::vector<double> mono = mono_of(audio);
    const size_t n = mono.size();
    // Windows of 4 ms, 192 samples at 48000 Hz. A loop shorter than eight of them gives 0.
    const size_t window = static_cast<size_t>(audio.rate) * 4 / 1000;
    if (window == 0 || n < window * 8) {
        return 0.0;
    }
    // Turned half round, so the seam sits in the middle and the filters run
    // through it as they do when the loop repeats.
    std::rotate(mono.begin(), mono.begin() + static_cast<long>(n / 2), mono.end());
    const std::vector<double> high = band(mono, audio.rate, 4000.0, 16000.0);
    // Windows overlap by three quarters, so a click split by one window's edge falls whole into
    // another.
    const size_t hop = window / 4;
    std::vector<double> energy;
    double seam = 0.0;
    // Where the loop's first sample lands after the turn: with n 9 the rotation starts at sample
    // 4, and sample 0 ends up at index 5.
    const size_t seam_at = n - n / 2;
    // The first 50 ms let the filters settle.
    for (size_t at = static_cast<size_t>(audio.rate) / 20; at + window <= n; at += hop) {
        double e = 0.0;
        for (size_t i = at; i < at + window; ++i) {
            e += high[i] * high[i];
        }
        energy.push_back(e);
        if (at <= seam_at && seam_at < at + window) {
            // Several overlapping windows contain the seam; the loudest of them counts.
            seam = std::max(seam, e);
        }
    }
    std::vector<double> sorted = energy;
    // The 99.9th percentile serves as the reference, so a few stray peaks don't set it: of 2001
    // windows it takes index 1998, with two above. nth_element puts just that rank in place, which
    // is cheaper than a full sort.
    const size_t rank = static_cast<size_t>(static_cast<double>(sorted.size() - 1) * 0.999);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(rank), sorted.end());
    const double p999 = sorted[rank];
    if (seam <= 0.0) {
        return -100.0;
    }
    // A seam with four times the reference energy gives about 6 dB. The fixed 100 and -100 replace
    // infinite results when one side is silent.
    return p999 > 0.0 ? 10.0 * std::log10(seam / p999) : 100.0;
}

} // namespace rw::audiocheck
