#pragma once
// Loudness measurement of decoded sound: EBU R128 integrated and momentary
// loudness and 4x oversampled true peak (libebur128), the share of energy
// above 4 kHz and under 150 Hz, and a check of a loop's seam for a burst of high-band energy.
// Used by the audiocheck tool and by the tests over the generated sounds.

#include <filesystem>
#include <string>
#include <vector>

namespace rw::audiocheck {

// Decoded sound, interleaved.
struct Audio {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;
    size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
};

// false with a reason in `error` when the file cannot be read.
bool decode_ogg(const std::filesystem::path& path, Audio& out, std::string* error);
// 16-bit PCM WAV, as the headless runner writes its mix.
bool read_wav(const std::filesystem::path& path, Audio& out, std::string* error);

struct Measure {
    double integrated_lufs = -200.0;    // gated over the whole sound
    double momentary_max_lufs = -200.0; // loudest 400 ms
    double true_peak_dbtp = -200.0;
    double high_share = 0.0; // fraction of the energy above 4 kHz, 0..1
    double low_share = 0.0;  // fraction under 150 Hz, which small speakers lose
    double bass_share = 0.0; // fraction under 120 Hz, the boom of a mix
    double air_share = 0.0;  // fraction above 12 kHz, where a noise layer hisses
    double crest_db = 0.0;   // peak over the RMS of the sound (within 40 dB of its peak)
    double attack_ms = 0.0;  // from 10 % of the peak to 90 % of it
};

// Sounds shorter than one 400 ms block are measured padded with silence, so a
// short tick reads as loud as it is heard in its block. Silence reads -200.
Measure measure(const Audio& audio);

// How far (dB) the 4-16 kHz energy around a loop's seam rises over the 99.9th
// percentile of the same band over the whole loop (4 ms windows, read round
// the seam); at or below 0 the seam hides in the loop's own texture.
double seam_burst_db(const Audio& audio);

} // namespace rw::audiocheck
