/*
 * Chooses the effects a cleanup earns from its eco id, and converts a shake's duration into a
 * number of steps.
 */
#include "game/systems/presentation/cleanup_feedback.h"
#include "game/systems/presentation/id_keywords.h"

#include <algorithm>

namespace rewild {

namespace {

constexpr double kShakeStepSeconds = 0.035;
// Short shakes are raised to this: 0.1 s would give 2 steps and gets 4, while 0.32 s gives 9.
constexpr int kMinShakeSteps = 4;

} // namespace

WowMoment wow_moment(const std::string& eco_id) {
    WowMoment wow;
    // The order of the branches is the priority: an id with both "toxic" and "oil" gets only the
    // toxic effects. An id that matches nothing returns with all four parts empty.
    if (id_has(eco_id, "toxic")) {
        wow.pulse = ScreenPulse{{1.0f, 0.88f, 0.42f, 0.42f}, 0.9};
        wow.shake = CameraShake{12.0f, 0.45};
        wow.sound = FeedbackSound{"future_changed", -3.0, 0.92};
    } else if (id_has(eco_id, "oil") || id_has(eco_id, "river") || id_has(eco_id, "platform")) {
        wow.wave = RestorationWave{{0.34f, 0.84f, 0.76f, 0.42f}, 150.0f};
        wow.sound = FeedbackSound{"eco_cleanup", -4.0, 1.08};
    } else if (id_has(eco_id, "machine") || id_has(eco_id, "landfill")) {
        wow.pulse = ScreenPulse{{0.7f, 1.0f, 0.58f, 0.34f}, 0.8};
        wow.shake = CameraShake{15.0f, 0.5};
        wow.sound = FeedbackSound{"future_changed", -2.0, 0.82};
    }
    return wow;
}

int shake_steps(double duration) {
    // A small margin so that 0.32 / 0.035 and the like never lose a step to rounding.
    return std::max(kMinShakeSteps, static_cast<int>(duration / kShakeStepSeconds + 1e-9));
}

} // namespace rewild
