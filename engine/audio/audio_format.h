#pragma once
// The mixer's fixed format and the volume conversions every audio class uses.
// The mix is 48 kHz float stereo, interleaved (L, R, L, R, ...).

#include "engine/core/math.h"

namespace rw {

inline constexpr int kMixRate = 48000;
inline constexpr int kMixChannels = 2;
// The largest block mixed at once; a longer request is mixed in several.
inline constexpr int kMixBlockFrames = 512;
// Fixed limits, so the audio thread never allocates.
inline constexpr int kMaxVoices = 256;
inline constexpr int kMaxBuses = 64;
// Pitch scales outside this range are clamped (a streamed voice must not read
// faster than its decoder can stay ahead).
inline constexpr double kMinPitchScale = 1.0 / 64.0;
inline constexpr double kMaxPitchScale = 8.0;
// Sample rates a stream may have.
inline constexpr int kMinStreamRate = 1000;
inline constexpr int kMaxStreamRate = 96000;

// Linear gain for the mixer; -inf dB is silence (0).
inline float gain_from_db(double db) {
    return static_cast<float>(db_to_linear(db));
}

} // namespace rw
