#pragma once
// The long, seamless layers: the two eras' music, their ambiences, the
// low-charge drone and the wind bed. Each renders exactly one loop; anything
// that rings past the end is wrapped onto the start.

#include "tools/sfxgen/dsp.h"

namespace rw::sfx {

// Both music loops share tempo (90 BPM), key (A minor), chords and length, so
// started together they stay in step and crossfade bar for bar.
inline constexpr size_t kMusicBeat = kRate * 60 / 90;
inline constexpr size_t kMusicLength = kMusicBeat * 4 * 12;

Stereo swamp_music(Rng& rng);
Stereo future_music(Rng& rng);

Stereo swamp_ambience(Rng& rng);
Stereo industrial_ambience(Rng& rng);
Stereo low_charge_drone(Rng& rng);
Stereo air_bed(Rng& rng);

} // namespace rw::sfx
