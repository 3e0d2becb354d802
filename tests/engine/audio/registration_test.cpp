// Scene files: the player's settings by name, and sounds loaded by resource path.
#include "tests/engine/audio/ogg_fixture.h"

#include "engine/core/log.h"
#include "engine/resources/class_registry.h"
#include "engine/resources/resource_cache.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace rw::test {
namespace {

// Gives each test a per-process folder with one valid sound and one text file named like a sound,
// plus a registry and a resource cache rooted there. The cache is attached to the tree in the
// constructor, so players added by a test can resolve their paths through it.
class AudioResourcesTest : public AudioTest {
protected:
    AudioResourcesTest() {
        std::filesystem::create_directories(dir_ / "audio");
        auto bytes = encode_tone({.seconds = 0.2});
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it. The upper-case extension also requires the loader to accept that
        // spelling.
        std::ofstream(dir_ / "audio" / "Tone.OGG", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::ofstream(dir_ / "audio" / "broken.ogg") << "not a sound";
        register_scene_types(registry_);
        register_audio_types(registry_);
        register_audio_resources(cache_);
        tree_.attach(cache_);
    }
    ~AudioResourcesTest() override { std::filesystem::remove_all(dir_); }
    // Takes the route by name: look up the setting, convert the value to its type, then assign it.
    // A failed ASSERT returns only from this helper, so the calling test carries on.
    void set(Node& node, const char* setting, const Variant& value) {
        const SettingInfo* info = registry_.find_setting("AudioStreamPlayer", setting);
        ASSERT_NE(info, nullptr) << setting;
        auto converted = convert_setting(*info, value, nullptr);
        ASSERT_TRUE(converted) << setting;
        info->set_value(node, *converted);
    }

    // Members initialize in declaration order, and root_ needs dir_ just as cache_ needs root_, so
    // keep this order.
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                                 ("rewild_audio_resources_" + std::to_string(::getpid()));
    ResourceRoot root_{dir_};
    ResourceCache cache_{root_};
    ClassRegistry registry_;
};

TEST_F(AudioResourcesTest, ScenesSetEveryPlayerSetting) {
    auto node = registry_.create("AudioStreamPlayer");
    ASSERT_NE(node, nullptr);
    // The reference stays valid after the node is moved into the tree, because only ownership
    // changes hands.
    auto& p = static_cast<AudioStreamPlayer&>(*node);
    set(p, "stream", "audio/Tone.OGG");
    set(p, "volume_db", -6.0);
    set(p, "pitch_scale", 0.5);
    set(p, "bus", "Music");
    set(p, "autoplay", true);
    // The sound loads as the player enters the tree, before it autoplays.
    auto* player = static_cast<AudioStreamPlayer*>(tree_.root()->add_child(std::move(node)));
    ASSERT_NE(p.stream(), nullptr);
    EXPECT_EQ(p.stream()->resource_path(), "audio/Tone.OGG");
    EXPECT_EQ(p.volume_db(), -6.0);
    EXPECT_EQ(p.pitch_scale(), 0.5);
    EXPECT_EQ(p.bus(), "Music");
    EXPECT_TRUE(p.autoplay());
    // Signals and handlers must be found by name too, not just settings.
    EXPECT_NE(registry_.find_signal("AudioStreamPlayer", "finished"), nullptr);
    EXPECT_NE(registry_.find_handler("AudioStreamPlayer", "stop"), nullptr);

    EXPECT_TRUE(player->playing()); // autoplay
    // 21 frames of 1/60 s, which use up 0.175 s of the 0.2 s sound at half speed. The six frames
    // after that reach 0.45 s, past its end at 0.4 s.
    run_seconds(0.35);
    EXPECT_TRUE(player->playing()); // 0.2 s at half speed lasts 0.4 s
    run_seconds(0.1);
    EXPECT_FALSE(player->playing());
}

TEST_F(AudioResourcesTest, StreamsLoadOnceAndBadPathsLeaveNoStream) {
    auto& a = *tree_.root()->add_new<AudioStreamPlayer>();
    auto& b = *tree_.root()->add_new<AudioStreamPlayer>();
    a.set_stream_path("audio/Tone.OGG");
    b.set_stream_path("audio/Tone.OGG");
    // Equal pointers show that both players share one cached stream.
    EXPECT_EQ(a.stream(), b.stream());
    for (const char* path : {"audio/missing.ogg", "audio/broken.ogg", "../outside.ogg"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        // The first pass replaces a working stream, so a failed load must clear the old one rather
        // than keep it. The log capture is new on each pass, which makes the single error count
        // per path.
        a.set_stream_path(path);
        EXPECT_EQ(a.stream(), nullptr);
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
    }
}

} // namespace
} // namespace rw::test
