#pragma once
// Mastering: brings each finished sound to its family's loudness (EBU R128,
// measured with libebur128) under a true-peak ceiling. Where gain alone would
// push peaks past the ceiling, a look-ahead limiter holds them down, so the
// loudness is reached by density rather than clipping. Loops are limited
// round their seam, so the gain joins end to start.

#include "tools/sfxgen/dsp.h"

#include <filesystem>

namespace rw::sfx {

// The groups of sounds mastered together (docs/audio.md lists the targets).
enum class Family {
    Music,
    Ambience,
    Footsteps,
    JumpsAndLandings,
    Impacts,
    Interface,
    EcoCues,
    EraCues,
    LowCharge
};

struct LoudnessTarget {
    double lufs;          // effects: loudest 400 ms; loops: integrated
    double ceiling_dbtp;  // true peak after mastering
    double max_squash_db; // the most the limiter may take off the peaks
    // Room left under the ceiling for the encoder to lift the peaks: most on
    // the noisy beds, which Vorbis at a low quality lifts by 2 dB or more.
    double codec_margin_db = 1.0;
};

LoudnessTarget target_of(Family family);

// The true peak of an encoded file as the game decodes it.
double decoded_true_peak_db(const std::filesystem::path& path);

// Adds a short bright snap (3-9 kHz) at the sound's onset, until `share` of
// the energy lies above 4 kHz (a sound already that bright is left alone):
// the click of a step or a landing on small speakers, gone within 30 ms.
void add_snap(Mono& signal, double share, Rng& rng);

// `trim_lu` moves one sound off its family's target where its role asks for
// it. The limiter aims `codec_margin_db` under the ceiling.
void master_effect(Mono& signal, Family family, double trim_lu, double codec_margin_db);
void master_loop(Stereo& signal, Family family, double codec_margin_db);

} // namespace rw::sfx
