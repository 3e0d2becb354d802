// audiocheck: prints the loudness of sound files, one line each: integrated
// and loudest momentary loudness (LUFS), true peak (dBTP), the shares of
// energy above 4 kHz, under 150 and 120 Hz and above 12 kHz, peak-to-average
// and attack, and for sounds of 5 s or more the high-band burst at the
// loop seam over the loop's own 99.9th percentile.
//
//   audiocheck [--from S] [--to S] FILE_OR_FOLDER...
//
// .ogg and .wav files; folders are walked. --from and --to measure only that
// stretch of each file, in seconds.

#include "tools/audiocheck/loudness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace rw::audiocheck;

namespace {

struct Stretch {
    double from = 0.0;
    double to = -1.0; // to the end
};

void cut(Audio& audio, Stretch s) {
    const size_t frames = audio.frames();
    const size_t from = std::min(frames, static_cast<size_t>(std::max(0.0, s.from) * audio.rate));
    const size_t to =
        s.to < 0.0 ? frames : std::clamp(static_cast<size_t>(s.to * audio.rate), from, frames);
    const size_t ch = static_cast<size_t>(audio.channels);
    audio.samples = std::vector<float>(audio.samples.begin() + static_cast<long>(from * ch),
                                       audio.samples.begin() + static_cast<long>(to * ch));
}

bool report(const fs::path& path, Stretch stretch) {
    Audio audio;
    std::string error;
    const bool wav = path.extension() == ".wav";
    if (!(wav ? read_wav(path, audio, &error) : decode_ogg(path, audio, &error))) {
        std::fprintf(stderr, "audiocheck: %s: %s\n", path.string().c_str(), error.c_str());
        return false;
    }
    cut(audio, stretch);
    const Measure m = measure(audio);
    std::printf("%-40s I %6.1f LUFS  M %6.1f  TP %6.1f dBTP  >4k %5.1f %%  <150 %5.1f %%  "
                "<120 %5.1f %%  >12k %4.1f %%  crest %4.1f dB  attack %5.1f ms",
                path.string().c_str(), m.integrated_lufs, m.momentary_max_lufs, m.true_peak_dbtp,
                m.high_share * 100.0, m.low_share * 100.0, m.bass_share * 100.0,
                m.air_share * 100.0, m.crest_db, m.attack_ms);
    if (!wav && stretch.from == 0.0 && stretch.to < 0.0 &&
        audio.frames() >= static_cast<size_t>(audio.rate) * 5) {
        std::printf("  seam %+5.1f dB", seam_burst_db(audio));
    }
    std::printf("\n");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Stretch stretch;
    int a = 1;
    for (; a + 1 < argc && (std::string(argv[a]) == "--from" || std::string(argv[a]) == "--to");
         a += 2) {
        (std::string(argv[a]) == "--from" ? stretch.from : stretch.to) = std::atof(argv[a + 1]);
    }
    if (a >= argc) {
        std::fprintf(stderr, "usage: audiocheck [--from S] [--to S] FILE_OR_FOLDER...\n");
        return 2;
    }
    bool ok = true;
    for (; a < argc; ++a) {
        std::vector<fs::path> files;
        std::error_code ec;
        if (fs::is_directory(argv[a], ec)) {
            for (const auto& e : fs::recursive_directory_iterator(argv[a], ec)) {
                const fs::path& p = e.path();
                if (e.is_regular_file() && (p.extension() == ".ogg" || p.extension() == ".wav")) {
                    files.push_back(p);
                }
            }
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(argv[a]);
        }
        for (const fs::path& p : files) {
            ok = report(p, stretch) && ok;
        }
    }
    return ok ? 0 : 1;
}
