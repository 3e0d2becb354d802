// Checks the audio the build generates: every file is there, decodes, is
// neither silent nor clipped (loudness_test.cpp holds the levels), loops where it should and seamlessly, and, put through
// the catalogue's keyword rule, gives each of the game's sound events
// candidates that suit it.

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One file's samples and tags. The samples are held per channel, pcm[channel][frame], and ok stays
// false unless decode() reached the end of the stream and got at least one frame.
struct Decoded {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    std::vector<std::vector<float>> pcm;
    std::map<std::string, std::string> tags;

    size_t frames() const { return pcm.empty() ? 0 : pcm.front().size(); }
    double seconds() const { return static_cast<double>(frames()) / static_cast<double>(rate); }
    // Either tag marks a loop. LOOPLENGTH alone does not, which is why the effects test looks for
    // it separately.
    bool is_loop() const { return tags.count("LOOPSTART") > 0 || tags.count("LOOP") > 0; }
};

Decoded decode(const fs::path& path) {
    Decoded d;
    OggVorbis_File file;
    // A file that does not open comes back with ok false and no samples, and the tests report it
    // by its path.
    if (ov_fopen(path.c_str(), &file) != 0) {
        return d;
    }
    vorbis_info* info = ov_info(&file, -1);
    d.channels = info->channels;
    d.rate = info->rate;
    d.pcm.resize(static_cast<size_t>(d.channels));
    vorbis_comment* comment = ov_comment(&file, -1);
    for (int i = 0; i < comment->comments; ++i) {
        std::string entry(comment->user_comments[i],
                          static_cast<size_t>(comment->comment_lengths[i]));
        // Splits at the first '=', so "LOOPSTART=0" becomes the tag LOOPSTART with the value "0",
        // and a value may itself contain '='. Entries without one are dropped, and a repeated tag
        // keeps its last value.
        size_t eq = entry.find('=');
        if (eq != std::string::npos) {
            d.tags[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    int section = 0;
    float** pcm = nullptr;
    long got = 0;
    // Each call hands back up to 4096 frames per channel in a buffer that belongs to the decoder,
    // so they are copied out before the next call.
    while ((got = ov_read_float(&file, &pcm, 4096, &section)) > 0) {
        for (int ch = 0; ch < d.channels; ++ch) {
            d.pcm[static_cast<size_t>(ch)].insert(d.pcm[static_cast<size_t>(ch)].end(), pcm[ch],
                                                  pcm[ch] + got);
        }
    }
    // The read ends with 0 at the end of the stream and a negative number on an error, so a
    // damaged file is not ok even if part of it was decoded.
    d.ok = got == 0 && d.frames() > 0;
    ov_clear(&file);
    return d;
}

const fs::path kAssets = REWILD_TEST_ASSET_DIR;

std::string lower(std::string s) {
    // tolower() is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII; hence the unsigned char.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Every OGG file under the audio folder, by its path from the resource root
// ("audio/..."), decoded once for all the tests.
const std::map<std::string, Decoded>& library() {
    // The first call fills the map and later calls return the same one, so references into it stay
    // valid across tests. With the error code, a missing folder gives an empty map instead of an
    // exception.
    static const std::map<std::string, Decoded> files = [] {
        std::map<std::string, Decoded> found;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(kAssets / "audio", ec)) {
            if (e.is_regular_file() && lower(e.path().extension().string()) == ".ogg") {
                found[fs::relative(e.path(), kAssets).generic_string()] = decode(e.path());
            }
        }
        return found;
    }();
    return files;
}

// The sound families of the plan in docs/audio.md: effects come as numbered
// variants, layers as single loops.
struct Family {
    const char* stem;
    int variants; // 0 for a loop, which has no number
};
// The names matter beyond this list, since events pick files by words in their paths. A new
// "sfx/robot/air_dash", for instance, would join wind_layer through "air" and fail the candidates
// test. The six layers are also counted in the loop test.
constexpr Family kPlan[] = {
    {"sfx/robot/jump", 3},          {"sfx/robot/whoosh", 2},      {"sfx/robot/land", 2},
    {"sfx/robot/thud", 2},          {"sfx/robot/carpet_moss", 4}, {"sfx/robot/concrete", 4},
    {"sfx/robot/explosion", 2},     {"sfx/robot/destroy", 1},     {"sfx/time/powerup", 3},
    {"sfx/time/deny", 2},           {"sfx/time/question", 1},     {"sfx/time/highdown", 2},
    {"sfx/time/phaserdown", 3},     {"sfx/time/warning", 3},      {"sfx/time/open", 2},
    {"sfx/time/maximize", 2},       {"sfx/box/scratch", 2},       {"sfx/box/slide", 2},
    {"sfx/box/break", 2},           {"sfx/box/crunch", 2},        {"sfx/eco/pluck", 2},
    {"sfx/eco/glass", 2},           {"sfx/eco/confirmation", 3},  {"sfx/eco/highup", 3},
    {"sfx/ui/scroll", 3},           {"sfx/ui/toggle", 3},         {"layers/music_calm", 0},
    {"layers/future_dark", 0},      {"layers/swamp_forest", 0},   {"layers/industrial_machines", 0},
    {"layers/low_charge_drone", 0}, {"layers/soft_air", 0},
};

// A file's family: its name without the folder, the variant number and the
// suffix ("audio/sfx/robot/jump_2.ogg" -> "jump").
std::string family_of(const std::string& path) {
    std::string name = fs::path(path).stem().string();
    // Only a last part made wholly of digits is cut: "carpet_moss_4" gives "carpet_moss", while
    // "music_calm" stays whole because "calm" is no number.
    size_t us = name.find_last_of('_');
    if (us != std::string::npos && us + 1 < name.size() &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(us + 1), name.end(),
                    [](unsigned char c) { return std::isdigit(c) != 0; })) {
        name.resize(us);
    }
    return name;
}

// The catalogue's events and keywords, and the families that suit each event.
struct Event {
    const char* name;
    std::vector<std::string> keywords;
    // Must equal the families the keywords really find: an extra one fails the candidates test
    // just as a missing one does.
    std::set<std::string> fitting;
    bool layer; // played as a long loop on a dedicated player
};
const std::vector<Event>& events() {
    // A keyword may match no file, as "phaserup" does for jump, so long as the others find every
    // fitting family.
    static const std::vector<Event> table = {
        {"jump", {"jump", "whoosh", "phaserup"}, {"jump", "whoosh"}, false},
        {"land", {"land", "thud", "impact", "step"}, {"land", "thud"}, false},
        {"footstep_swamp", {"footstep_grass", "grass", "carpet"}, {"carpet_moss"}, false},
        {"footstep_trash", {"footstep_concrete", "footstep_snow", "concrete"}, {"concrete"}, false},
        {"low_hp_tick", {"tick", "glitch", "warning"}, {"warning"}, false},
        {"time_switch_ok", {"phasejump", "phaserup", "switch", "powerup"}, {"powerup"}, false},
        {"time_switch_denied", {"error", "deny", "question"}, {"deny", "question"}, false},
        {"time_auto_eject", {"phaserdown", "highdown", "error"}, {"highdown", "phaserdown"}, false},
        {"death",
         {"explosion", "crash", "explosioncrunch", "destroy"},
         {"explosion", "destroy"},
         false},
        {"respawn", {"open", "powerup", "maximize"}, {"open", "maximize", "powerup"}, false},
        {"time_object_push", {"scratch", "slide", "stone"}, {"scratch", "slide"}, false},
        {"time_object_break", {"break", "crunch", "explosioncrunch"}, {"break", "crunch"}, false},
        {"time_object_respawn", {"open", "phasejump", "maximize"}, {"open", "maximize"}, false},
        {"time_object_ghost", {"glitch", "phasejump", "phaserdown"}, {"phaserdown"}, false},
        {"eco_cleanup",
         {"confirmation", "pluck", "glass", "powerup"},
         {"pluck", "glass", "confirmation", "powerup"},
         false},
        {"eco_coin", {"tick", "select", "confirmation"}, {"confirmation"}, false},
        {"future_changed", {"phasejump", "highup", "powerup"}, {"highup", "powerup"}, false},
        {"ui_hover", {"select", "scroll"}, {"scroll"}, false},
        {"ui_click", {"switch", "toggle", "select"}, {"toggle"}, false},
        {"loading_start", {"open", "powerup"}, {"open", "powerup"}, false},
        {"loading_tick", {"tick", "scroll"}, {"scroll"}, false},
        {"loading_complete",
         {"maximize", "powerup", "highup"},
         {"maximize", "highup", "powerup"},
         false},
        {"ambient_swamp", {"forest", "swamp", "wind", "grass", "hum"}, {"swamp_forest"}, true},
        {"ambient_future",
         {"glitch", "industrial", "trash", "noise", "buzz"},
         {"industrial_machines"},
         true},
        {"music_swamp", {"music", "ambient", "calm", "loop"}, {"music_calm"}, true},
        {"music_future", {"future", "distort", "dark", "glitch", "loop"}, {"future_dark"}, true},
        {"low_hp_layer", {"glitch", "hum", "drone"}, {"low_charge_drone"}, true},
        {"wind_layer", {"wind", "air"}, {"soft_air"}, true},
    };
    return table;
}

// The catalogue's rule: a file joins every event one of whose keywords
// appears anywhere in its lower-cased path from the resource root.
std::vector<std::string> candidates(const Event& event) {
    std::vector<std::string> out;
    for (const auto& [path, decoded] : library()) {
        std::string p = lower(path);
        for (const std::string& k : event.keywords) {
            if (p.find(k) != std::string::npos) {
                out.push_back(path);
                // One match is enough. Without the break swamp_forest would be listed twice for
                // ambient_swamp, once for "forest" and once for "swamp".
                break;
            }
        }
    }
    return out;
}

double peak_db(const Decoded& d) {
    float top = 0.0f;
    for (const auto& ch : d.pcm) {
        for (float s : ch) {
            top = std::max(top, std::abs(s));
        }
    }
    // The floor keeps log10 away from zero, so pure silence reads -180 dB. A peak of 0.5 reads
    // about -6 dB.
    return 20.0 * std::log10(std::max(static_cast<double>(top), 1e-9));
}

double rms_db(const Decoded& d) {
    double sum = 0.0;
    for (const auto& ch : d.pcm) {
        for (float s : ch) {
            sum += static_cast<double>(s) * s;
        }
    }
    double mean = sum / static_cast<double>(d.frames() * d.pcm.size());
    // Ten times the log of the mean square equals twenty times the log of its root: a steady 0.1
    // has a mean square of 0.01 and reads -20 dB. The mean runs over all channels together.
    return 10.0 * std::log10(std::max(mean, 1e-18));
}

// The mean of one channel, which must not be empty. Channels are taken singly so that opposite
// offsets left and right cannot cancel out.
double dc(const std::vector<float>& ch) {
    double sum = 0.0;
    for (float s : ch) {
        sum += s;
    }
    return sum / static_cast<double>(ch.size());
}

TEST(GeneratedAudio, FolderHoldsExactlyThePlannedFiles) {
    std::set<std::string> expected;
    for (const Family& f : kPlan) {
        if (f.variants == 0) {
            expected.insert(std::string("audio/") + f.stem + ".ogg");
        }
        // Does not run for a loop, whose count is 0; jump with 3 gives jump_1 to jump_3.
        for (int v = 1; v <= f.variants; ++v) {
            expected.insert(std::string("audio/") + f.stem + "_" + std::to_string(v) + ".ogg");
        }
    }
    std::set<std::string> found;
    for (const auto& [path, decoded] : library()) {
        found.insert(path);
    }
    // Comparing whole sets catches a stray file as well as a missing one. The extension is
    // compared as spelled on disk, so a ".OGG" file is collected but does not match.
    EXPECT_EQ(found, expected);
}

TEST(GeneratedAudio, EveryFileDecodesAtASensibleLevel) {
    // With no files the loop below would check nothing and the test would pass.
    ASSERT_FALSE(library().empty());
    for (const auto& [path, d] : library()) {
        SCOPED_TRACE(path);
        // Has to come before the level checks, which divide by the number of samples.
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.rate, 48000);
        EXPECT_EQ(d.channels, d.is_loop() ? 2 : 1) << "effects are mono, layers stereo";
        EXPECT_GT(rms_db(d), -45.0) << "silent";
        EXPECT_LT(peak_db(d), -1.0) << "clips";
        for (const auto& ch : d.pcm) {
            EXPECT_LT(std::abs(dc(ch)), 0.005) << "DC offset";
        }
    }
}

TEST(GeneratedAudio, EffectsAreShortAndStartAndEndAtRest) {
    for (const auto& [path, d] : library()) {
        // Searching from position 0 backwards can only match at the start, so this asks whether
        // the path begins with the folder.
        if (path.rfind("audio/sfx/", 0) != 0) {
            continue;
        }
        SCOPED_TRACE(path);
        EXPECT_FALSE(d.is_loop());
        EXPECT_EQ(d.tags.count("LOOPLENGTH"), 0u);
        EXPECT_GT(d.seconds(), 0.02);
        EXPECT_LT(d.seconds(), 2.5);
        const auto& s = d.pcm.front();
        EXPECT_LT(std::abs(s.front()), 0.02) << "click at the start";
        EXPECT_LT(std::abs(s.back()), 0.02) << "click at the end";
    }
}

TEST(GeneratedAudio, LoopsAreTaggedAndJoinWithoutAClick) {
    int loops = 0;
    for (const auto& [path, d] : library()) {
        if (path.rfind("audio/layers/", 0) != 0) {
            continue;
        }
        ++loops;
        SCOPED_TRACE(path);
        ASSERT_TRUE(d.is_loop());
        EXPECT_EQ(d.tags.at("LOOPSTART"), "0");
        // The loop must span the whole file, counted in frames per channel: 30 seconds at 48000 Hz
        // would need the tag "1440000".
        EXPECT_EQ(d.tags.at("LOOPLENGTH"), std::to_string(d.frames()));
        EXPECT_GE(d.seconds(), 20.0);
        EXPECT_LE(d.seconds(), 40.0);
        // Across the seam the wave must move no more than it does anyway
        // just before and after it.
        const size_t window = 480;
        for (const auto& s : d.pcm) {
            size_t n = s.size();
            double local = 0.0;
            // Finds the largest step between neighbouring samples in the first and the last 480
            // frames, 10 ms each at 48000 Hz. The bound on i + 1 keeps both samples of a pair
            // inside the window.
            for (size_t i = 0; i + 1 < window; ++i) {
                local = std::max(local, static_cast<double>(std::abs(s[i + 1] - s[i])));
                local = std::max(local, static_cast<double>(std::abs(s[n - 1 - i] - s[n - 2 - i])));
            }
            // Playback goes from the last sample straight to the first, so their difference is the
            // step heard at the join.
            double seam = std::abs(s.front() - s.back());
            // The fixed part leaves room for loops that hardly move at their ends. With a local
            // step of 0.01 the seam may jump by up to 0.022.
            EXPECT_LE(seam, 2.0 * local + 0.002);
        }
    }
    // Also fails when no layer was found and the checks above never ran.
    EXPECT_EQ(loops, 6);
}

TEST(GeneratedAudio, BothMusicLoopsHaveTheSameLength) {
    // Started together, they stay in step so an era switch crossfades bar
    // for bar.
    const Decoded& past = library().at("audio/layers/music_calm.ogg");
    const Decoded& future = library().at("audio/layers/future_dark.ogg");
    // Compared in frames and without tolerance, because even a small difference would add up with
    // every pass of the loops.
    EXPECT_EQ(past.frames(), future.frames());
}

TEST(GeneratedAudio, EveryEventFindsCandidatesThatFitIt) {
    for (const Event& e : events()) {
        SCOPED_TRACE(e.name);
        std::vector<std::string> found = candidates(e);
        std::set<std::string> families;
        for (const std::string& path : found) {
            const Decoded& d = library().at(path);
            families.insert(family_of(path));
            EXPECT_TRUE(e.fitting.count(family_of(path)) > 0) << path << " does not suit it";
            // Layers pick one candidate at random, so every one must be a loop.
            EXPECT_EQ(d.is_loop(), e.layer) << path;
        }
        // Counts files, not families: footstep_trash has the single family concrete but four
        // variants of it. A layer event can do with one loop.
        EXPECT_GE(found.size(), e.layer ? 1u : 2u);
        // The check inside the loop rejects families that do not suit the event; this one also
        // notices a suitable family that no keyword reached.
        EXPECT_EQ(families, e.fitting) << "a planned family is missing";
    }
}

} // namespace
