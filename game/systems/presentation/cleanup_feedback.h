#pragma once
// What a cleanup and a threshold crossing play, as data: the screen pulses,
// camera shakes, waves and sounds, and the wow moment an eco id earns by the
// substrings of its text (first match winning). A wow moment plays its parts
// in the order pulse, shake, wave, sound; the parts it lacks are skipped.

#include "engine/core/math.h"

#include <optional>
#include <string>

namespace rewild {

// The flash is set to `color` at once, then its alpha fades to 0.
struct ScreenPulse {
    rw::Color color;
    double duration = 0.0;
};

// `amount` is pixels of camera view offset, falling to 0 over the steps.
struct CameraShake {
    float amount = 0.0f;
    double duration = 0.0;
};

// A band that widens to `radius` and fades.
struct RestorationWave {
    rw::Color color;
    float radius = 0.0f;
};

struct FeedbackSound {
    std::string event;
    double volume_db = 0.0;
    double pitch = 1.0;
};

struct WowMoment {
    std::optional<ScreenPulse> pulse;
    std::optional<CameraShake> shake;
    std::optional<RestorationWave> wave;
    std::optional<FeedbackSound> sound;
};

WowMoment wow_moment(const std::string& eco_id);

inline constexpr CameraShake kCleanupShake{8.0f, 0.32};
inline constexpr ScreenPulse kCleanupPulse{{0.65f, 1.0f, 0.72f, 0.24f}, 0.55};
inline constexpr ScreenPulse kThresholdPulse{{1.0f, 0.92f, 0.55f, 0.18f}, 0.75};
inline constexpr CameraShake kThresholdShake{4.0f, 0.22};

// The moving steps of a shake (the return to the start offset comes after).
int shake_steps(double duration);

} // namespace rewild
