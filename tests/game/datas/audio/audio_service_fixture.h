#pragma once
// A headless tree with an audio folder written by the test: tiny OGG tones
// under chosen names, plus any other files. start() puts the audio service at
// the top of the tree over that folder and records every play it makes.

#include "engine/audio/audio_server.h"
#include "engine/resources/resource_root.h"
#include "game/datas/audio/audio_manager.h"
#include "tests/engine/audio/ogg_fixture.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rewild::test {

class AudioServiceTest : public ::testing::Test {
protected:
    // An OGG tone at `rel` below the folder (e.g. "audio/sfx/jump_1.ogg").
    void write_ogg(const std::string& rel, double seconds = 0.1, bool loop = false) {
        rw::test::Tone tone;
        tone.seconds = seconds;
        if (loop) {
            tone.tags = {{"LOOP", "1"}};
        }
        auto bytes = rw::test::encode_tone(tone);
        folder_.write(rel,
                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // The six layers, each with a loop of its own.
    void write_layers() {
        for (const char* name : {"forest", "industrial", "calm", "dark", "drone", "air"}) {
            write_ogg(std::string("audio/layers/") + name + ".ogg", 0.5, true);
        }
    }

    AudioManager* start() {
        root_ = rw::ResourceRoot(folder_.path());
        audio_ = AudioManager::install(h_.tree(), &root_);
        audio_->event_resolved.connect_fn(nullptr,
                                          [this](AudioEventPlay p) { plays_.push_back(p); });
        return audio_;
    }

    rw::AudioServer& server() { return h_.tree().system<rw::AudioServer>(); }
    int bus(const char* name) { return server().get_bus_index(name); }
    double bus_db(const char* name) { return server().get_bus_volume_db(bus(name)); }
    const std::vector<AudioCatalogue::Stream>& candidates(const char* event) {
        static const std::vector<AudioCatalogue::Stream> none;
        const auto* list = audio_->catalogue().candidates(event);
        return list ? *list : none;
    }

    rw::testing::TempFolder folder_;
    rw::test::Harness h_;
    rw::ResourceRoot root_;
    AudioManager* audio_ = nullptr;
    std::vector<AudioEventPlay> plays_;
};

} // namespace rewild::test
