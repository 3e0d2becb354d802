/*
 * Runs the simulation with the audio sim registered, plays events from a frame hook and checks the
 * JSON summary that the run prints last. One test compares the listed plays and the size of the
 * written WAV file; the other overfills the list and checks how many plays were dropped. The audio
 * sim and the hook go into the registry before the arguments are parsed and the run starts.
 */
#include "engine/app/sim_runner.h"
#include "engine/storage/json.h"
#include "game/datas/audio/audio_manager.h"
#include "game/datas/audio/audio_sim.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

namespace rewild {
namespace {

// The runner's summary: the last line it printed.
std::optional<rw::json::Json> last_summary(const std::ostringstream& text) {
    std::string last = text.str();
    // Dropping the final newline lets rfind find the break before the last line. With a single
    // line rfind gives npos, and npos + 1 wraps to 0, so the whole text is parsed. The text must
    // not be empty.
    last.pop_back();
    return rw::json::parse(last.substr(last.rfind('\n') + 1));
}

TEST(AudioSim, SummaryListsEveryPlayAndTheWholeRunIsWritten) {
    rw::testing::TempFolder out;
    rw::SimRunner runner;
    register_audio_sim(runner.registry());
    runner.registry().add_frame_hook([](rw::App& app) {
        auto* audio = app.tree().find_attached<AudioManager>();
        if (audio && app.tree().process_frames() == 2) {
            rw::Dictionary options;
            // The options ask for the Music bus, yet the expected entry below says SFX; only the
            // pitch carries over.
            options.set("bus", "Music");
            options.set("pitch", 0.9);
            audio->play_event("jump", options);
            audio->play_event("no_such_event");
        }
    });
    const std::string wav = (out / "run.wav").string();
    ASSERT_TRUE(runner.parse_args({"--frames", "30", "--audio-out", wav}));
    std::ostringstream text;
    EXPECT_EQ(runner.run(text), 0);

    auto summary = last_summary(text);
    ASSERT_TRUE(summary) << text.str();
    EXPECT_EQ((*summary)["audio_events"], rw::json::parse(R"([
        {"event": "jump", "bus": "SFX", "volume_db": 0, "pitch": 0.9, "played": true},
        {"event": "no_such_event", "bus": "SFX", "volume_db": 0, "pitch": null, "played": false}
    ])")
                                              .value());
    EXPECT_EQ((*summary)["audio_events_dropped"], 0);
    EXPECT_EQ((*summary)["log_errors"], 0);
    // 30 frames of 1/60 s at 48 kHz, 16-bit stereo, after a 44-byte header.
    EXPECT_EQ(std::filesystem::file_size(wav), 44u + 30u * 800u * 4u);
}

TEST(AudioSim, ALongRunKeepsTheFirstPlaysAndCountsTheRest) {
    rw::SimRunner runner;
    register_audio_sim(runner.registry());
    runner.registry().add_frame_hook([](rw::App& app) {
        auto* audio = app.tree().find_attached<AudioManager>();
        // Five frames of 1000 plays make 5000, so 4096 are listed and 904 are counted as dropped.
        for (int i = 0; audio && i < 1000; ++i) {
            audio->play_event("no_such_event");
        }
    });
    ASSERT_TRUE(runner.parse_args({"--frames", "5"}));
    std::ostringstream text;
    EXPECT_EQ(runner.run(text), 0);
    auto summary = last_summary(text);
    ASSERT_TRUE(summary);
    EXPECT_EQ((*summary)["audio_events"].size(), 4096u);
    EXPECT_EQ((*summary)["audio_events_dropped"], 5000 - 4096);
}

} // namespace
} // namespace rewild
