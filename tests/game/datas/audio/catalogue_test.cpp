/*
 * Checks what the audio service makes of a folder: which files the scan lists, which events they
 * become candidates for, and which of them are loaded. The fixture tests write their files first
 * and then call start(), because they read the catalogue as soon as it returns. Two further tests
 * build their own tree and install the service by hand, one over an empty or absent audio folder
 * and one over the built game's assets. The bus rule is a plain function of the event name and is
 * tested without a tree.
 */
#include "game/datas/audio/audio_catalogue.h"
#include "game/datas/audio/audio_events.h"
#include "tests/game/datas/audio/audio_service_fixture.h"

#include <algorithm>

namespace rewild::test {
namespace {

using Paths = std::vector<std::string>;

// Dereferences the candidate list directly, so the event must be in the table: candidates() gives
// a null pointer for an unknown name, but an empty list for a known event without sounds.
std::vector<std::string> files_of(const AudioCatalogue& catalogue, const char* event) {
    std::vector<std::string> out;
    for (const auto& stream : *catalogue.candidates(event)) {
        out.push_back(catalogue.path_of(stream));
    }
    return out;
}

// One folder that exercises every scan rule at once.
TEST_F(AudioServiceTest, ScanFollowsListingOrderSkipsHiddenAndFoldsCompanionRecords) {
    write_ogg("audio/Thud/any_name.ogg");      // keyword in a folder name
    write_ogg("audio/footstep_grass_1.ogg");   // three events, one stream
    write_ogg("audio/sfx/Jump_BIG.OGG");       // capitals, suffix included
    write_ogg("audio/sfx/.jump_hidden.ogg");   // hidden file
    write_ogg("audio/.cache/jump_cached.ogg"); // inside a hidden folder
    write_ogg("audio/toggle_1.ogg");           // direct and through its record
    // The record is listed under the name left when its suffix is dropped, so this one and the OGG
    // beside it fold into a single path. The deny record below yields a path too, though nothing
    // can be loaded from it.
    folder_.write("audio/toggle_1.ogg.import", "[remap]");
    folder_.write("audio/deny_1.ogg.remap", "[remap]"); // a record whose OGG is absent
    folder_.write("audio/crash_broken.ogg", "not an ogg file");
    folder_.write("audio/jump_notes.txt", "a jump keyword in a text file");
    folder_.write("audio/jump.ogg.bak.import", "two suffixes: no companion");
    write_ogg("audio/unheard.ogg"); // matches no event: never loaded
    start();

    // Byte order of the listing: capitals first, folders after the files.
    EXPECT_EQ(audio_->catalogue().paths(),
              (Paths{"audio/Thud/any_name.ogg", "audio/crash_broken.ogg", "audio/deny_1.ogg",
                     "audio/footstep_grass_1.ogg", "audio/sfx/Jump_BIG.OGG", "audio/toggle_1.ogg",
                     "audio/unheard.ogg"}));
    // Being listed is not being playable. Of the seven paths, deny_1 has no OGG, crash_broken
    // cannot be read and unheard matches no event, which leaves four streams with events to serve.
    const AudioCatalogue& c = audio_->catalogue();
    EXPECT_EQ(files_of(c, "jump"), (Paths{"audio/sfx/Jump_BIG.OGG"}));
    // The thud file qualifies through its folder's name alone and despite the capital, so keywords
    // are matched against the whole path with case folded. Candidates keep the order of the
    // listing.
    EXPECT_EQ(files_of(c, "land"),
              (Paths{"audio/Thud/any_name.ogg", "audio/footstep_grass_1.ogg"}));
    EXPECT_EQ(files_of(c, "ui_click"), (Paths{"audio/toggle_1.ogg"}));
    EXPECT_TRUE(c.candidates("time_switch_denied")->empty()) << "no OGG behind the record";
    EXPECT_TRUE(c.candidates("death")->empty()) << "an unreadable file is skipped";

    const auto& step = candidates("footstep_swamp");
    ASSERT_EQ(step.size(), 1u);
    // Index 1 is the footstep because the Thud folder is listed before it. Comparing the streams
    // themselves, not their paths, shows that the events share one loaded object.
    EXPECT_EQ(candidates("land")[1], step[0]) << "loaded once, shared";
    ASSERT_EQ(candidates("ambient_swamp").size(), 1u);
    EXPECT_EQ(candidates("ambient_swamp")[0], step[0]);
    EXPECT_EQ(c.loaded_count(), 4u) << "thud, footstep, jump, toggle";
    // Neither the unreadable file nor the record without an OGG may write to the log.
    EXPECT_TRUE(h_.log().lines().empty());
}

TEST_F(AudioServiceTest, CatalogueHoldsEveryEventInTableOrderAndNothingElse) {
    write_ogg("audio/jump_1.ogg");
    start();
    const auto& events = audio_->catalogue().events();
    ASSERT_EQ(events.size(), kAudioEvents.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].first, kAudioEvents[i].name);
    }
    EXPECT_EQ(events.front().second.size(), 1u);
    // Only file names are folded to one case; event names are looked up exactly as written, so
    // "Jump" is unknown although "jump" has a sound.
    EXPECT_EQ(audio_->catalogue().candidates("Jump"), nullptr) << "names are case-sensitive";
}

// The start of the name decides, and case counts: "loading_music" goes to UI in spite of its
// ending, "menu_ui_" has its keyword too late, and "UI_hover" has the wrong case. Whatever matches
// no rule, the empty name included, falls back to SFX.
TEST(AudioEvents, DefaultBusRuleTestsTheNameAsWritten) {
    const std::pair<const char*, const char*> cases[] = {
        {"ui_hover", "UI"},           {"loading_tick", "UI"},
        {"ambient_swamp", "Ambient"}, {"music_future", "Ambient"},
        {"low_hp_layer", "Glitch"},   {"low_hp_tick", "Glitch"},
        {"wind_layer", "SFX"},        {"jump", "SFX"},
        {"UI_hover", "SFX"},          {"loading_music", "UI"},
        {"menu_ui_", "SFX"},          {"", "SFX"},
    };
    for (const auto& [event, bus] : cases) {
        EXPECT_EQ(default_bus_for_event(event), bus) << event;
    }
}

TEST(AudioServiceFolder, EmptyOrMissingFolderIsSilentWithoutAWord) {
    for (bool make_folder : {true, false}) {
        SCOPED_TRACE(make_folder ? "empty folder" : "no folder");
        rw::testing::TempFolder other;
        if (make_folder) {
            std::filesystem::create_directories(other / "audio");
        }
        rw::test::Harness tree;
        rw::ResourceRoot empty_root(other.path());
        AudioManager* service = AudioManager::install(tree.tree(), &empty_root);
        for (const auto& [name, streams] : service->catalogue().events()) {
            EXPECT_TRUE(streams.empty()) << name;
        }
        // Without files the layer players still exist, but hold no stream, so calls that fade them
        // must cope with that.
        for (auto* layer :
             {service->music_a(), service->music_b(), service->ambient_a(), service->ambient_b(),
              service->low_hp_layer(), service->loading_layer()}) {
            EXPECT_FALSE(layer->stream());
        }
        std::vector<AudioEventPlay> heard;
        service->event_resolved.connect_fn(nullptr, [&](AudioEventPlay p) { heard.push_back(p); });
        service->play_event("jump");
        service->play_event("no_such_event");
        service->set_time_era(true);
        service->set_low_hp_state(true, 1.0);
        service->on_loading_start();
        tree.seconds(1.0);
        // A lower bound, since the number of ticks in that second depends on the interval for the
        // intensity. Each request is reported even though nothing could sound.
        ASSERT_GE(heard.size(), 4u) << "jump, unknown, loading start, a tick";
        EXPECT_TRUE(std::none_of(heard.begin(), heard.end(), [](auto& p) { return p.played; }));
        EXPECT_TRUE(tree.log().lines().empty());
    }
}

// The built game's sounds give every event something to play.
TEST(AudioServiceAssets, EveryEventHasACandidate) {
    rw::test::Harness h;
    rw::ResourceRoot assets(REWILD_TEST_ASSET_DIR);
    AudioManager* service = AudioManager::install(h.tree(), &assets);
    for (const auto& [name, streams] : service->catalogue().events()) {
        EXPECT_FALSE(streams.empty()) << name;
        // A change of scene's sounds are decoded on the helpers, never by
        // the frame that first plays one.
        const auto& ahead = AudioCatalogue::kDecodedAhead;
        if (std::find(ahead.begin(), ahead.end(), name) != ahead.end()) {
            for (const auto& stream : streams) {
                EXPECT_TRUE(stream->is_streamed() || stream->is_decoded()) << name;
            }
        }
    }
    // Nothing has been asked of the service yet: the layers must already run after install alone,
    // because later calls only move their volumes.
    for (auto* layer : {service->music_a(), service->music_b(), service->ambient_a(),
                        service->ambient_b(), service->low_hp_layer(), service->loading_layer()}) {
        EXPECT_TRUE(layer->stream() && layer->playing()) << layer->name();
    }
    EXPECT_TRUE(h.log().lines().empty());
}

} // namespace
} // namespace rewild::test
