/*
 * Limits or compresses a bus's stereo samples through per-bus instances that read their settings
 * from the effect object they were made from. Each process() call starts with refresh(), which
 * loads the atomics and rederives the working values only when one changed. The samples are then
 * passed over twice: frame by frame to update the peak envelope, and in groups of four to turn it
 * into gains. The envelope carries over between blocks, and skip() stands in for process() over
 * silent stretches so that it keeps falling.
 */
#include "engine/audio/audio_effect.h"

#include "engine/audio/audio_format.h"
#include "engine/audio/simd.h"

#include <algorithm>
#include <cmath>

namespace rw {

namespace {

// NaN keeps the old setting; anything else is clamped into range.
void store_clamped(std::atomic<float>& field, double v, double lo, double hi) {
    if (std::isnan(v)) {
        return;
    }
    field.store(static_cast<float>(std::clamp(v, lo, hi)), std::memory_order_relaxed);
}

// Per-sample factor of a one-pole envelope that covers ~63 % of a step in `seconds`.
float pole(double seconds) {
    // At 80 ms this is exp(-1 / 3840), about 0.99974. The setters' lower bounds keep the divisor
    // above zero.
    return static_cast<float>(std::exp(-1.0 / (seconds * kMixRate)));
}

inline float peak_of(const float* frame) {
    return std::max(std::fabs(frame[0]), std::fabs(frame[1]));
}

// Scales up to four stereo frames by one gain each.
inline void apply_gains(float* s, simd::v4f g, int frames) {
    if (frames == 4) {
        // Widens the gains g0, g1 to g0, g0, g1, g1, so left and right of a frame get the same
        // factor.
        simd::store4(s, simd::load4(s) * __builtin_shufflevector(g, g, 0, 0, 1, 1));
        simd::store4(s + 4, simd::load4(s + 4) * __builtin_shufflevector(g, g, 2, 2, 3, 3));
        return;
    }
    for (int i = 0; i < frames; ++i) {
        s[2 * i] *= g[i];
        s[2 * i + 1] *= g[i];
    }
}

constexpr float kLn10Over20 = 0.11512925464970229f; // dB -> natural log of amplitude

// Both effects follow the bus's peak level with an envelope; in silence it
// only falls.
class EnvelopeInstance : public AudioEffectInstance {
public:
    void skip(int frames) override {
        // Refreshed first so a release time changed during the silence counts; the power then
        // equals `frames` single steps of decay.
        refresh();
        env_ *= std::pow(release_, static_cast<float>(frames));
    }

protected:
    virtual void refresh() = 0;
    float env_ = 0;
    float release_ = 0;
};

class LimiterInstance final : public EnvelopeInstance {
public:
    explicit LimiterInstance(const AudioEffectLimiter& fx) : fx_(fx) {}

    void process(float* s, int frames) override {
        refresh();
        for (int done = 0; done < frames; done += kMixBlockFrames) {
            limit(s + 2 * done, std::min(kMixBlockFrames, frames - done));
        }
    }

private:
    void refresh() override {
        // Capping the threshold at the ceiling keeps the knee from going negative; at zero,
        // limit() takes its hard branch.
        float c = fx_.ceiling_db(), t = std::min(fx_.threshold_db(), fx_.ceiling_db()),
              r = fx_.release_ms();
        if (c == ceiling_db_ && t == threshold_db_ && r == release_ms_) {
            return;
        }
        ceiling_db_ = c;
        threshold_db_ = t;
        release_ms_ = r;
        log_ceiling_ = c * kLn10Over20;
        log_threshold_ = t * kLn10Over20;
        knee_ = log_ceiling_ - log_threshold_;
        threshold_ = std::exp(log_threshold_);
        ceiling_ = std::exp(log_ceiling_);
        release_ = pole(r / 1000.0);
    }

    // The envelope runs frame by frame; the gains it asks for, where it is
    // over the threshold, are then worked out four frames at a time.
    void limit(float* s, int frames) {
        alignas(16) float env[kMixBlockFrames + 3];
        float highest = 0.0f;
        for (int i = 0; i < frames; ++i) {
            // The larger of peak and decayed envelope is never below the current frame, so the
            // gain already fits the very peak that triggers it.
            env_ = std::max(peak_of(s + 2 * i), env_ * release_);
            env[i] = env_;
            highest = std::max(highest, env_);
        }
        if (highest <= threshold_) {
            return;
        }
        // Zeroes the lanes that the last group of four may read beyond the block; a full block
        // puts its zeros in the three extra slots.
        std::fill(env + frames, env + frames + 3, 0.0f);
        for (int i = 0; i < frames; i += 4) {
            simd::v4f e = simd::load4(env + i);
            simd::v4f g;
            if (knee_ > 0.0f) {
                // Natural-log domain: over the threshold by u, mapped to
                // threshold + knee (1 - e^(-u / knee)).
                simd::v4f u = simd::log4(e) - log_threshold_;
                // With the threshold at -3 dB and the ceiling at -0.3 dB, a 0 dB peak is 3 dB over
                // with a 2.7 dB knee: it lands at -3 + 2.7 * (1 - e^-1.11), about -1.19 dB.
                g = simd::exp4(knee_ * (1.0f - simd::exp4(u * (-1.0f / knee_))) - u);
            } else {
                g = ceiling_ / simd::max4(e, simd::splat(1e-30f));
            }
            g = simd::select(e > threshold_, g, simd::splat(1.0f));
            apply_gains(s + 2 * i, g, std::min(4, frames - i));
        }
    }

    const AudioEffectLimiter& fx_;
    // NaN equals nothing, so the first refresh() always computes the derived values.
    float ceiling_db_ = NAN, threshold_db_ = NAN, release_ms_ = NAN;
    float log_ceiling_ = 0, log_threshold_ = 0, knee_ = 0, threshold_ = 1, ceiling_ = 1;
};

class CompressorInstance final : public EnvelopeInstance {
public:
    explicit CompressorInstance(const AudioEffectCompressor& fx) : fx_(fx) {}

    void process(float* s, int frames) override {
        refresh();
        for (int done = 0; done < frames; done += kMixBlockFrames) {
            compress(s + 2 * done, std::min(kMixBlockFrames, frames - done));
        }
    }

private:
    void refresh() override {
        float t = fx_.threshold_db(), ra = fx_.ratio(), a = fx_.attack_us(), r = fx_.release_ms(),
              g = fx_.gain_db(), m = fx_.mix();
        if (t == t_ && ra == ra_ && a == a_ && r == r_ && g == g_ && m == m_) {
            return;
        }
        t_ = t, ra_ = ra, a_ = a, r_ = r, g_ = g, m_ = m;
        log_threshold_ = t * kLn10Over20;
        threshold_ = std::exp(log_threshold_);
        // At ratio 4 the slope is -0.75: a level 12 dB over gets a gain of -9 dB, leaving 3 dB
        // over.
        slope_ = 1.0f / ra - 1.0f;
        attack_ = pole(a / 1e6);
        release_ = pole(r / 1000.0);
        makeup_ = gain_from_db(g);
        mix_ = m;
        dry_ = 1.0f - m;
    }

    // As the limiter: the envelope frame by frame, then the gains four at a time.
    void compress(float* s, int frames) {
        alignas(16) float env[kMixBlockFrames + 3];
        for (int i = 0; i < frames; ++i) {
            float p = peak_of(s + 2 * i);
            // Closes the gap to the peak by 1 minus the factor. At 20 us the attack factor is
            // about 0.353, so a jump from 0 to 1 reaches 0.647 after one frame.
            env_ = p + (p > env_ ? attack_ : release_) * (env_ - p);
            env[i] = env_;
        }
        std::fill(env + frames, env + frames + 3, 0.0f);
        for (int i = 0; i < frames; i += 4) {
            simd::v4f e = simd::load4(env + i);
            // Over the threshold by `over` (natural log); keep 1/ratio of it.
            simd::v4f over = simd::log4(e) - log_threshold_;
            simd::v4f g =
                simd::select(e > threshold_, simd::exp4(over * slope_), simd::splat(1.0f));
            // Wet and dry are the same sample, so the blend folds into one gain. Make-up applies
            // below the threshold too, so an early return as in limit() would lose it.
            apply_gains(s + 2 * i, (g * makeup_) * mix_ + dry_, std::min(4, frames - i));
        }
    }

    const AudioEffectCompressor& fx_;
    float t_ = NAN, ra_ = NAN, a_ = NAN, r_ = NAN, g_ = NAN, m_ = NAN;
    float log_threshold_ = 0, threshold_ = 1, slope_ = 0, attack_ = 0;
    float makeup_ = 1, mix_ = 1, dry_ = 0;
};

} // namespace

// The instance keeps a reference to this effect, which must outlive it.
std::unique_ptr<AudioEffectInstance> AudioEffectLimiter::instantiate() const {
    return std::make_unique<LimiterInstance>(*this);
}
void AudioEffectLimiter::set_ceiling_db(double db) {
    store_clamped(ceiling_db_, db, -60, 0);
}
void AudioEffectLimiter::set_threshold_db(double db) {
    // Not compared with the ceiling here; the limiter caps it on refresh, so the two can be set in
    // either order.
    store_clamped(threshold_db_, db, -60, 0);
}
void AudioEffectLimiter::set_release_ms(double ms) {
    store_clamped(release_ms_, ms, 1, 5000);
}

std::unique_ptr<AudioEffectInstance> AudioEffectCompressor::instantiate() const {
    return std::make_unique<CompressorInstance>(*this);
}
void AudioEffectCompressor::set_threshold_db(double db) {
    store_clamped(threshold_db_, db, -60, 0);
}
void AudioEffectCompressor::set_ratio(double ratio) {
    store_clamped(ratio_, ratio, 1, 100);
}
void AudioEffectCompressor::set_attack_us(double us) {
    store_clamped(attack_us_, us, 1, 2e6);
}
void AudioEffectCompressor::set_release_ms(double ms) {
    store_clamped(release_ms_, ms, 1, 5000);
}
void AudioEffectCompressor::set_gain_db(double db) {
    store_clamped(gain_db_, db, -20, 20);
}
void AudioEffectCompressor::set_mix(double mix) {
    store_clamped(mix_, mix, 0, 1);
}

} // namespace rw
