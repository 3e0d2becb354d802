#pragma once
// Bus effects. An AudioEffect holds the settings, which the game thread may
// change at any time (atomics, read once per mixed block); each bus it is
// added to gets its own AudioEffectInstance, the processing state that only
// the audio thread touches.

#include <atomic>
#include <memory>

namespace rw {

enum class AudioEffectKind { Limiter, Compressor };

class AudioEffectInstance {
public:
    virtual ~AudioEffectInstance() = default;
    // Processes interleaved stereo in place.
    virtual void process(float* samples, int frames) = 0;
    // The bus was silent for `frames`: let envelopes fall as they would have.
    virtual void skip(int frames) = 0;
};

class AudioEffect {
public:
    virtual ~AudioEffect() = default;
    virtual AudioEffectKind kind() const = 0;
    virtual const char* kind_name() const = 0;
    virtual std::unique_ptr<AudioEffectInstance> instantiate() const = 0;
};

// Keeps peaks under `ceiling_db`. Levels up to `threshold_db` pass unchanged;
// above it a soft knee bends them towards the ceiling, which they approach but
// never cross (a threshold at the ceiling makes a hard limiter). Gain drops at
// once on a peak and recovers over `release_ms`.
class AudioEffectLimiter final : public AudioEffect {
public:
    AudioEffectKind kind() const override { return AudioEffectKind::Limiter; }
    const char* kind_name() const override { return "Limiter"; }
    std::unique_ptr<AudioEffectInstance> instantiate() const override;

    float ceiling_db() const { return ceiling_db_.load(std::memory_order_relaxed); }
    void set_ceiling_db(double db); // clamped to [-60, 0]
    float threshold_db() const { return threshold_db_.load(std::memory_order_relaxed); }
    void set_threshold_db(double db); // clamped to [-60, 0]; above the ceiling acts as the ceiling
    float release_ms() const { return release_ms_.load(std::memory_order_relaxed); }
    void set_release_ms(double ms); // clamped to [1, 5000]

private:
    std::atomic<float> ceiling_db_{-0.3f};
    std::atomic<float> threshold_db_{-3.0f};
    std::atomic<float> release_ms_{80.0f};
};

// Reduces the level above `threshold_db` by `ratio` (4 turns 12 dB over the
// threshold into 3 dB over), with an envelope that rises over `attack_us`
// microseconds and falls over `release_ms`; then `gain_db` of make-up gain.
// `mix` blends the compressed signal with the dry one (1 = all compressed).
class AudioEffectCompressor final : public AudioEffect {
public:
    AudioEffectKind kind() const override { return AudioEffectKind::Compressor; }
    const char* kind_name() const override { return "Compressor"; }
    std::unique_ptr<AudioEffectInstance> instantiate() const override;

    float threshold_db() const { return threshold_db_.load(std::memory_order_relaxed); }
    void set_threshold_db(double db); // clamped to [-60, 0]
    float ratio() const { return ratio_.load(std::memory_order_relaxed); }
    void set_ratio(double ratio); // clamped to [1, 100]
    float attack_us() const { return attack_us_.load(std::memory_order_relaxed); }
    void set_attack_us(double us); // clamped to [1, 2000000]
    float release_ms() const { return release_ms_.load(std::memory_order_relaxed); }
    void set_release_ms(double ms); // clamped to [1, 5000]
    float gain_db() const { return gain_db_.load(std::memory_order_relaxed); }
    void set_gain_db(double db); // clamped to [-20, 20]
    float mix() const { return mix_.load(std::memory_order_relaxed); }
    void set_mix(double mix); // clamped to [0, 1]

private:
    std::atomic<float> threshold_db_{0.0f};
    std::atomic<float> ratio_{4.0f};
    std::atomic<float> attack_us_{20.0f};
    std::atomic<float> release_ms_{250.0f};
    std::atomic<float> gain_db_{0.0f};
    std::atomic<float> mix_{1.0f};
};

} // namespace rw
