/*
 * Computes tint, wash alphas and bus volumes from the era and percentage by linear mixing between
 * a dirty and a clean end. It stores nothing, so equal inputs give equal looks.
 */
#include "game/systems/presentation/restoration_look.h"

#include <algorithm>

namespace rewild {

namespace {

const rw::Color kFutureDirtyTint{0.32f, 0.32f, 0.35f, 1.0f};
const rw::Color kFutureCleanTint{0.92f, 0.95f, 0.82f, 1.0f};
const rw::Color kPastTint{1.0f, 1.0f, 1.0f, 1.0f};
const rw::Color kPastWarmTint{1.02f, 1.0f, 0.94f, 1.0f};
// The past warms only a little, even when everything is restored.
constexpr float kPastWarmShare = 0.35f;
constexpr float kSmogAlpha = 0.32f;
constexpr float kCorruptionAlpha = 0.17f;
constexpr double kGlitchCleanDb = -22.0;
constexpr double kGlitchDirtyDb = -13.0;
constexpr double kAmbientCleanDb = -8.0;
constexpr double kAmbientDirtyDb = -12.0;

rw::Color mix(rw::Color from, rw::Color to, float weight) {
    return {from.r + (to.r - from.r) * weight, from.g + (to.g - from.g) * weight,
            from.b + (to.b - from.b) * weight, 1.0f};
}

} // namespace

RestorationLook restoration_look(bool is_future, double restoration_percent) {
    // Clamped, so a percentage outside 0 to 100 cannot push a value past its ends.
    const float r = static_cast<float>(std::clamp(restoration_percent / 100.0, 0.0, 1.0));
    const float dirt = 1.0f - r;
    RestorationLook look;
    look.tint = is_future ? mix(kFutureDirtyTint, kFutureCleanTint, r)
                          : mix(kPastTint, kPastWarmTint, kPastWarmShare * r);
    // At 50 % in the future the smog is 0.32 * 0.5 = 0.16.
    look.smog_alpha = is_future ? kSmogAlpha * dirt : 0.0f;
    look.corruption_alpha = is_future ? kCorruptionAlpha * dirt : 0.0f;
    // The volumes ignore the era. At 50 % glitch is -17.5 dB and ambient -10 dB; restoring lowers
    // the first and raises the second.
    look.glitch_db = kGlitchCleanDb + (kGlitchDirtyDb - kGlitchCleanDb) * double(dirt);
    look.ambient_db = kAmbientCleanDb + (kAmbientDirtyDb - kAmbientCleanDb) * double(dirt);
    return look;
}

} // namespace rewild
