// Holds the generated sounds to the loudness the game's mix is balanced for
// (docs/audio.md): each family at its target under its true-peak ceiling,
// effects close to their family, footsteps of both surfaces alike, hits with
// a transient and a bright onset, no hiss above 12 kHz on tonal sounds, the
// layers and the footsteps balanced against each other through the game's
// fixed bus and layer volumes, and no burst at any loop's seam.

#include "tools/audiocheck/loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rw::audiocheck::Audio;
using rw::audiocheck::Measure;

const fs::path kAudio = fs::path(REWILD_TEST_ASSET_DIR) / "audio";

struct Sound {
    Audio audio;
    Measure m;
    bool loop = false;
    // What the family targets: the loudest 400 ms of an effect, the whole of a loop.
    double loudness() const { return loop ? m.integrated_lufs : m.momentary_max_lufs; }
};

// Every generated file by its path under audio/ without the variant number
// ("sfx/robot/jump"), measured once for all the tests.
const std::map<std::string, std::vector<Sound>>& sounds() {
    static const std::map<std::string, std::vector<Sound>> all = [] {
        std::map<std::string, std::vector<Sound>> found;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(kAudio, ec)) {
            if (!e.is_regular_file() || e.path().extension() != ".ogg") {
                continue;
            }
            Sound s;
            std::string error;
            EXPECT_TRUE(rw::audiocheck::decode_ogg(e.path(), s.audio, &error)) << error;
            s.m = rw::audiocheck::measure(s.audio);
            std::string stem = fs::relative(e.path(), kAudio).replace_extension().generic_string();
            s.loop = stem.rfind("layers/", 0) == 0;
            if (!s.loop) {
                stem.resize(stem.find_last_of('_'));
            }
            found[stem].push_back(std::move(s));
        }
        return found;
    }();
    return all;
}

std::vector<const Sound*> of(const std::vector<std::string>& stems) {
    std::vector<const Sound*> out;
    for (const std::string& stem : stems) {
        auto it = sounds().find(stem);
        EXPECT_NE(it, sounds().end()) << stem;
        if (it != sounds().end()) {
            for (const Sound& s : it->second) {
                out.push_back(&s);
            }
        }
    }
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -200.0 : v[v.size() / 2];
}

double median_loudness(const std::vector<const Sound*>& group) {
    std::vector<double> l;
    for (const Sound* s : group) {
        l.push_back(s->loudness());
    }
    return median(l);
}

struct FamilyTarget {
    const char* name;
    std::vector<std::string> stems;
    double lo, hi; // LUFS
};

const std::vector<FamilyTarget>& families() {
    static const std::vector<FamilyTarget> kFamilies = {
        {"music", {"layers/music_calm", "layers/future_dark"}, -7.0, -5.0},
        {"ambience",
         {"layers/swamp_forest", "layers/industrial_machines", "layers/soft_air"},
         -11.5,
         -8.0},
        {"low-charge drone", {"layers/low_charge_drone"}, -9.5, -6.5},
        {"low-charge tick", {"sfx/time/warning"}, -16.0, -11.0},
        {"footsteps", {"sfx/robot/carpet_moss", "sfx/robot/concrete"}, -34.0, -31.5},
        {"jumps and landings",
         {"sfx/robot/jump", "sfx/robot/whoosh", "sfx/robot/land", "sfx/robot/thud"},
         -29.5,
         -26.5},
        {"impacts",
         {"sfx/robot/explosion", "sfx/robot/destroy", "sfx/box/scratch", "sfx/box/slide",
          "sfx/box/break", "sfx/box/crunch"},
         -27.0,
         -24.0},
        {"interface", {"sfx/ui/scroll", "sfx/ui/toggle"}, -18.0, -14.0},
        {"eco cues",
         {"sfx/eco/pluck", "sfx/eco/glass", "sfx/eco/confirmation", "sfx/eco/highup"},
         -26.5,
         -23.5},
        {"era cues",
         {"sfx/time/powerup", "sfx/time/deny", "sfx/time/question", "sfx/time/highdown",
          "sfx/time/phaserdown", "sfx/time/open", "sfx/time/maximize"},
         -28.5,
         -25.5},
    };
    return kFamilies;
}

TEST(GeneratedLoudness, EveryFamilySitsAtItsTargetUnderItsCeiling) {
    size_t covered = 0;
    for (const FamilyTarget& f : families()) {
        SCOPED_TRACE(f.name);
        const std::vector<const Sound*> group = of(f.stems);
        covered += group.size();
        const double mid = median_loudness(group);
        EXPECT_GE(mid, f.lo);
        EXPECT_LE(mid, f.hi);
        for (const Sound* s : group) {
            EXPECT_LE(s->m.true_peak_dbtp, -1.0) << "over the true-peak ceiling";
            EXPECT_LE(std::abs(s->loudness() - mid), 4.0) << "strays from its family";
        }
    }
    size_t files = 0;
    for (const auto& [stem, list] : sounds()) {
        files += list.size();
    }
    EXPECT_EQ(covered, files) << "a sound belongs to no family";
}

TEST(GeneratedLoudness, FootstepSurfacesAndMusicLoopsMatch) {
    const double moss = median_loudness(of({"sfx/robot/carpet_moss"}));
    const double concrete = median_loudness(of({"sfx/robot/concrete"}));
    EXPECT_LE(std::abs(moss - concrete), 2.0);
    // The eras crossfade bar for bar; neither may jump out.
    const double calm = median_loudness(of({"layers/music_calm"}));
    const double dark = median_loudness(of({"layers/future_dark"}));
    EXPECT_LE(std::abs(calm - dark), 1.5);
}

// The game plays the loops through fixed volumes (layer + bus): music
// −14 + −7 dB, ducked −14 + −12; ambience −16 + −10; the drone at about
// −17.5 (a low charge, mid-way up its rise) + −13.
TEST(GeneratedLoudness, LoopsBalanceThroughTheGamesVolumes) {
    const double music = median_loudness(of({"layers/music_calm", "layers/future_dark"}));
    const double ambience =
        median_loudness(of({"layers/swamp_forest", "layers/industrial_machines"}));
    const double drone = median_loudness(of({"layers/low_charge_drone"}));
    const double ambience_under_music = (music - 21.0) - (ambience - 26.0);
    EXPECT_GE(ambience_under_music, 4.0);
    EXPECT_LE(ambience_under_music, 9.0);
    const double drone_under_ducked = (music - 26.0) - (drone - 30.5);
    EXPECT_GE(drone_under_ducked, 4.0);
    EXPECT_LE(drone_under_ducked, 8.0);
}

// While the robot walks the music leads: a footstep (loudest 400 ms, at 0 dB
// on the −4 dB effects bus) sits 4 to 8 LU under the music (integrated, at
// −14 dB on the −7 dB music bus), and the low-charge tick (0 dB on the
// −13 dB low-charge bus) is heard over the footsteps, within 6 LU of them.
// Mono effects play on both channels of the mix: 3 LU over the file.
TEST(GeneratedLoudness, FootstepsSitUnderTheMusicAndTheTickOverThem) {
    const double music = median_loudness(of({"layers/music_calm", "layers/future_dark"})) - 21.0;
    const double steps =
        median_loudness(of({"sfx/robot/carpet_moss", "sfx/robot/concrete"})) - 4.0 + 3.0;
    const double tick = median_loudness(of({"sfx/time/warning"})) - 13.0 + 3.0;
    EXPECT_GE(music - steps, 4.0);
    EXPECT_LE(music - steps, 8.0);
    EXPECT_GE(tick - steps, -6.0);
}

// The hits a player triggers all the time need a transient to cut through
// the music without being loud: peak-to-average of 12 dB or more, peak
// reached within 5 ms.
TEST(GeneratedLoudness, HitsHaveATransient) {
    for (const char* stem :
         {"sfx/robot/carpet_moss", "sfx/robot/concrete", "sfx/robot/jump", "sfx/robot/whoosh",
          "sfx/robot/land", "sfx/robot/thud", "sfx/ui/scroll", "sfx/ui/toggle"}) {
        for (const Sound* s : of({stem})) {
            EXPECT_GE(s->m.crest_db, 12.0) << stem;
            EXPECT_LT(s->m.attack_ms, 5.0) << stem;
        }
    }
}

TEST(GeneratedLoudness, HitsAreBrightAndTonalSoundsDoNotHiss) {
    // Steps and landings click on small speakers; the hard floor brighter
    // than the moss.
    for (const char* stem : {"sfx/robot/carpet_moss", "sfx/robot/concrete", "sfx/robot/land",
                             "sfx/robot/thud", "sfx/box/break"}) {
        for (const Sound* s : of({stem})) {
            EXPECT_GE(s->m.high_share, 0.025) << stem;
        }
    }
    auto median_high = [](const char* stem) {
        std::vector<double> v;
        for (const Sound* s : of({stem})) {
            v.push_back(s->m.high_share);
        }
        return median(v);
    };
    EXPECT_GT(median_high("sfx/robot/concrete"), median_high("sfx/robot/carpet_moss"));
    // Nothing but noise by nature (whooshes, blasts, scrapes, the beds) keeps
    // energy above 12 kHz; a short click's edge is all a tonal sound has.
    for (const char* stem :
         {"sfx/robot/jump",     "sfx/robot/land",      "sfx/robot/thud",   "sfx/robot/carpet_moss",
          "sfx/robot/concrete", "sfx/time/powerup",    "sfx/time/deny",    "sfx/time/question",
          "sfx/time/highdown",  "sfx/time/phaserdown", "sfx/time/warning", "sfx/time/open",
          "sfx/time/maximize",  "sfx/eco/pluck",       "sfx/eco/glass",    "sfx/eco/confirmation",
          "sfx/eco/highup",     "sfx/ui/scroll",       "sfx/ui/toggle",    "layers/music_calm",
          "layers/future_dark"}) {
        for (const Sound* s : of({stem})) {
            EXPECT_LE(s->m.air_share, 0.015) << stem;
        }
    }
}

// The music carries the mix from the menu to the ending, so its low end is
// the mix's: neither boomy nor thin.
TEST(GeneratedLoudness, MusicIsNeitherBoomyNorThin) {
    for (const Sound* s : of({"layers/music_calm", "layers/future_dark"})) {
        EXPECT_GE(s->m.bass_share, 0.12);
        EXPECT_LE(s->m.bass_share, 0.35);
    }
}

TEST(GeneratedLoudness, NoLoopSeamBurstsOverItsOwnTexture) {
    for (const Sound* s :
         of({"layers/music_calm", "layers/future_dark", "layers/swamp_forest",
             "layers/industrial_machines", "layers/low_charge_drone", "layers/soft_air"})) {
        EXPECT_LE(rw::audiocheck::seam_burst_db(s->audio), 0.0);
    }
}

} // namespace
