// sfxgen: renders every sound effect, music loop and ambience of the game into
// <audio folder>/sfx and <audio folder>/layers as OGG Vorbis. Deterministic:
// each file has its own seed, taken from its name.
//
//   sfxgen <audio folder>

#include "tools/sfxgen/effects.h"
#include "tools/sfxgen/loops.h"
#include "tools/sfxgen/master.h"
#include "tools/sfxgen/ogg_writer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace rw::sfx;

namespace {

constexpr uint64_t kSeed = 0x7e3a11d5ULL;

struct LoopRecipe {
    const char* path; // under audio/layers/
    Stereo (*make)(Rng& rng);
    Family family;
    float quality;
};

// Each name lands on exactly one layer event of the catalogue (docs/audio.md).
const LoopRecipe kLoops[] = {
    {"music_calm", swamp_music, Family::Music, 0.4f},
    {"future_dark", future_music, Family::Music, 0.4f},
    {"swamp_forest", swamp_ambience, Family::Ambience, 0.1f},
    {"industrial_machines", industrial_ambience, Family::Ambience, 0.1f},
    {"low_charge_drone", low_charge_drone, Family::LowCharge, 0.1f},
    {"soft_air", air_bed, Family::Ambience, 0.1f},
};

constexpr float kEffectQuality = 0.3f;

// Share of a hit's energy lifted above 4 kHz by its onset snap; the other
// families carry their own brightness and get none.
double snap_share_of(Family family) {
    switch (family) {
    case Family::Footsteps:
        return 0.08;
    case Family::JumpsAndLandings:
        return 0.09;
    default:
        return 0.0;
    }
}

// Masters and encodes, then reads the file back: where the codec lifted the
// true peak well over the ceiling, the sound is mastered again from the same
// samples with that much more room and encoded once more; a small excess is
// turned down.
template <class Master>
std::string write_mastered(const fs::path& out, const OggRequest& request,
                           const std::vector<Mono*>& channels, LoudnessTarget target,
                           Master&& master) {
    std::vector<Mono> dry;
    for (Mono* c : channels) {
        dry.push_back(*c);
    }
    double margin = target.codec_margin_db;
    bool remaster = true;
    for (int attempt = 0;; ++attempt) {
        if (remaster) {
            for (size_t c = 0; c < channels.size(); ++c) {
                *channels[c] = dry[c];
            }
            master(margin);
        }
        std::string error = write_ogg(out, request);
        const double over = error.empty() ? decoded_true_peak_db(out) - target.ceiling_dbtp : 0.0;
        if (over <= 0.0 || attempt == 3) {
            return error;
        }
        // A small excess costs less loudness turned down than mastered again.
        remaster = attempt == 0 && over > 0.5;
        if (remaster) {
            margin += over + 0.1;
        } else {
            for (Mono* c : channels) {
                scale(*c, db_to_gain(-over - 0.1));
            }
        }
    }
}

struct Job {
    std::string rel; // path under the audio folder
    std::function<std::string(const fs::path&, uint64_t)> run;
};

std::vector<Job> plan() {
    std::vector<Job> jobs;
    // The long loops first, so the short effects fill in around them.
    for (const LoopRecipe& r : kLoops) {
        jobs.push_back(
            {std::string("layers/") + r.path + ".ogg", [&r](const fs::path& out, uint64_t seed) {
                 Rng rng(seed);
                 Stereo s = r.make(rng);
                 remove_dc(s.left);
                 remove_dc(s.right);
                 return write_mastered(
                     out, {{&s.left, &s.right}, r.quality, true, static_cast<uint32_t>(seed)},
                     {&s.left, &s.right}, target_of(r.family),
                     [&](double margin) { master_loop(s, r.family, margin); });
             }});
    }
    for (const EffectRecipe& r : effect_recipes()) {
        for (int v = 0; v < r.variants; ++v) {
            jobs.push_back({std::string("sfx/") + r.path + "_" + std::to_string(v + 1) + ".ogg",
                            [&r, v](const fs::path& out, uint64_t seed) {
                                Rng rng(seed);
                                Mono m = r.make(rng, v);
                                add_snap(m, snap_share_of(r.family), rng);
                                finish_one_shot(m, -6.0);
                                return write_mastered(
                                    out, {{&m}, kEffectQuality, false, static_cast<uint32_t>(seed)},
                                    {&m}, target_of(r.family), [&](double margin) {
                                        master_effect(m, r.family, r.trim_lu, margin);
                                    });
                            }});
        }
    }
    return jobs;
}

// Files a renamed recipe left behind would still match events; the folders
// below belong to this generator alone, so anything it did not write goes.
void remove_stale(const fs::path& root, const std::set<fs::path>& written) {
    for (const char* dir : {"sfx", "layers"}) {
        std::error_code ec;
        if (!fs::exists(root / dir, ec)) {
            continue;
        }
        std::vector<fs::path> stale;
        for (const auto& entry : fs::recursive_directory_iterator(root / dir, ec)) {
            if (entry.is_regular_file() && written.count(entry.path()) == 0) {
                stale.push_back(entry.path());
            }
        }
        for (const fs::path& p : stale) {
            std::printf("sfxgen: removing stale %s\n", p.string().c_str());
            fs::remove(p, ec);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxgen <audio folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    const auto started = std::chrono::steady_clock::now();
    std::vector<Job> jobs = plan();
    std::set<fs::path> written;
    for (const Job& job : jobs) {
        fs::path out = root / job.rel;
        fs::create_directories(out.parent_path());
        written.insert(out);
    }

    std::atomic<size_t> next{0};
    std::mutex errors_lock;
    std::vector<std::string> errors;
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            const Job& job = jobs[i];
            std::string error = job.run(root / job.rel, kSeed ^ hash_text(job.rel.c_str()));
            if (!error.empty()) {
                std::lock_guard<std::mutex> lock(errors_lock);
                errors.push_back(job.rel + ": " + error);
            }
        }
    };
    unsigned count = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(),
                                                     static_cast<unsigned>(jobs.size())));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < count; ++t) {
        threads.emplace_back(worker);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (const std::string& e : errors) {
        std::fprintf(stderr, "sfxgen: %s\n", e.c_str());
    }
    if (!errors.empty()) {
        return 1;
    }
    remove_stale(root, written);

    uintmax_t bytes = 0;
    for (const fs::path& p : written) {
        bytes += fs::file_size(p);
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("sfxgen: %zu files, %.1f MB, %.1f s on %u threads\n", jobs.size(),
                static_cast<double>(bytes) / 1e6, seconds, count);
    return 0;
}
