#pragma once
// The transient effects of a cleanup. Bursts and waves are nodes of the
// particle layer that animate themselves and free themselves at the end;
// pulses and shakes are animations owned by `owner` (the director), so they
// end with it. Every animation takes its start value when it first advances.

#include "engine/core/math.h"
#include "game/systems/presentation/cleanup_feedback.h"

namespace rw {
class Camera2D;
class ColorRect;
class Node;
class Node2D;
class Random;
} // namespace rw

namespace rewild {

inline constexpr int kBurstParticles = 28;
// How long a burst particle and a wave live.
inline constexpr double kBurstSeconds = 0.8;
inline constexpr double kWaveSeconds = 0.55;
// The last step of a shake, back to where the camera stood.
inline constexpr double kShakeReturnSeconds = 0.05;

// 28 green sparks flying out of `origin` (in the layer's coordinates).
void spawn_restoration_burst(rw::Node2D& layer, rw::Vec2 origin, rw::Random& random);
void spawn_wave(rw::Node2D& layer, rw::Vec2 origin, const RestorationWave& wave);
// Nothing without a flash.
void pulse_screen(rw::Node& owner, rw::ColorRect* flash, const ScreenPulse& pulse);
// Nothing without a camera. The offsets are drawn when the shake starts, around
// (0, 0); the last step returns to the offset the camera had.
void shake_camera(rw::Node& owner, rw::Camera2D* camera, const CameraShake& shake,
                  rw::Random& random);

} // namespace rewild
