// Loading sounds: format, loop tags, what is decoded whole and what is
// streamed, and files that are missing, empty or damaged.
#include "tests/engine/audio/ogg_fixture.h"

#include "engine/audio/ogg_reader.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace rw::test {
namespace {

TEST(AudioStream, DecodesShortSoundsWholeAndStreamsLongOnes) {
    auto effect = load_tone({.seconds = 0.5, .channels = 2, .rate = 44100});
    ASSERT_TRUE(effect);
    EXPECT_FALSE(effect->is_streamed());
    EXPECT_FALSE(effect->is_decoded()); // left for its first use
    EXPECT_EQ(effect->channels(), 2);
    EXPECT_EQ(effect->sample_rate(), 44100);
    EXPECT_EQ(effect->length_frames(), 22050);
    EXPECT_NEAR(peak(std::vector<float>(effect->pcm(), effect->pcm() + 2 * 22050)), 0.5, 0.05);
    EXPECT_TRUE(effect->is_decoded());

    auto music = load_tone({.seconds = 6.0});
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->is_streamed());
    EXPECT_EQ(music->length_frames(), 6 * 48000);
    // Kept compressed: far smaller than the decoded samples would be.
    EXPECT_LT(music->memory_bytes(), size_t(6 * 48000 * 4) / 4);
}

TEST(AudioStream, LoopTags) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> tags;
        bool loop;
        int64_t start, end;
        bool warns;
    };
    const Case cases[] = {
        {{}, false, 0, 24000, false},
        {{{"LOOP", "1"}}, true, 0, 24000, false},
        {{{"LOOPSTART", "4800"}}, true, 4800, 24000, false},
        {{{"LOOPSTART", "4800"}, {"LOOPLENGTH", "9600"}}, true, 4800, 14400, false},
        {{{"loopstart", "100"}, {"looplength", "200"}}, true, 100, 300, false},
        {{{"LOOPSTART", "30000"}}, true, 0, 24000, true},
        {{{"LOOPSTART", "100"}, {"LOOPLENGTH", "99999"}}, true, 0, 24000, true},
        {{{"LOOPSTART", "100"}, {"LOOPLENGTH", "9223372036854775807"}}, true, 0, 24000, true},
        {{{"LOOPSTART", "-5"}}, true, 0, 24000, true},
        {{{"LOOPSTART", "soon"}}, true, 0, 24000, true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto s = load_tone({.seconds = 0.5, .tags = c.tags});
        ASSERT_TRUE(s);
        SCOPED_TRACE(c.tags.empty() ? "untagged" : c.tags[0].first + "=" + c.tags[0].second);
        EXPECT_EQ(s->is_looping(), c.loop);
        EXPECT_EQ(s->loop_start(), c.start);
        EXPECT_EQ(s->loop_end(), c.end);
        EXPECT_EQ(log.count(LogLevel::Warning), c.warns ? 1u : 0u);
    }
}

TEST(AudioStream, RefusesMissingEmptyAndForeignFiles) {
    auto dir = std::filesystem::temp_directory_path() /
               ("rewild_audio_stream_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "empty.ogg").close();
    std::ofstream(dir / "text.ogg") << "this is not a sound";
    auto good = encode_tone({.seconds = 0.5});
    std::ofstream(dir / "cut_header.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), 120);
    for (const char* name : {"missing.ogg", "empty.ogg", "text.ogg", "cut_header.ogg"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(AudioStream::load_ogg_file(dir / name), nullptr);
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    std::filesystem::remove_all(dir);
}

// A file cut short keeps what decodes (with a warning) and plays to its end.
TEST_F(AudioTest, TruncatedFilePlaysThePartThatDecodes) {
    auto bytes = encode_tone({.seconds = 4.0});
    bytes.resize(bytes.size() * 3 / 4);
    for (auto mode : {AudioStreamMode::Decoded, AudioStreamMode::Streamed}) {
        server_.clear_captured();
        LogCapture log;
        auto s = AudioStream::load_ogg(bytes, "half", mode);
        ASSERT_TRUE(s);
        auto* p = add_player(s);
        p->play();
        run_seconds(3.0);
        EXPECT_FALSE(p->playing());
        EXPECT_LE(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 1u);
        long heard = sounding_frames(mix());
        EXPECT_GT(heard, 48000);
        EXPECT_LT(heard, 3 * 48000);
        p->queue_free();
    }
}

// libvorbisfile divides by zero when it is called again after some damage,
// so the reader stays at its end once a read has failed.
TEST(OggReader, StaysAtTheEndAfterDamage) {
    auto bytes = corrupt_pages(encode_tone({.seconds = 0.3}), 3, 1);
    OggReader reader;
    ASSERT_TRUE(reader.open(bytes.data(), bytes.size(), nullptr));
    float buf[2 * 512];
    for (int i = 0; i < 100 && reader.read(buf, 512, 2) > 0; ++i) {
    }
    EXPECT_EQ(reader.read(buf, 512, 2), 0);
    EXPECT_FALSE(reader.seek(0));
    EXPECT_EQ(reader.read(buf, 512, 2), 0);
}

TEST_F(AudioTest, TheFirstPlayOfAShortSoundWaitsForItsDecoding) {
    auto effect = load_tone({.seconds = 0.3});
    ASSERT_TRUE(effect);
    ASSERT_FALSE(effect->is_decoded());
    add_player(effect)->play();
    run_frames(3);
    EXPECT_TRUE(effect->is_decoded());
    EXPECT_NEAR(peak(mix()), 0.5, 0.05); // sound from the first frame on
}

// Damaged bytes anywhere in a file, behind valid page checksums or not:
// refused or played, never a crash, at most one line per load.
TEST_F(AudioTest, DamagedFilesNeverCrash) {
    const std::vector<unsigned char> goods[] = {
        encode_tone({.seconds = 0.3, .tags = {{"LOOP", "1"}}}),
        encode_tone({.seconds = 0.5, .channels = 2, .rate = 22050, .tags = {{"LOOPSTART", "99"}}}),
    };
    std::mt19937 rng(7);
    int played = 0;
    for (int round = 0; round < 120; ++round) {
        auto bytes = goods[round % 2];
        if (round % 3 == 0) {
            std::uniform_int_distribution<size_t> at(0, bytes.size() - 1);
            for (int k = 0; k < 1 + round % 8; ++k) {
                bytes[at(rng)] ^= static_cast<unsigned char>(1 + rng() % 255);
            }
        } else {
            bytes = corrupt_pages(bytes, uint32_t(round), 1 + round % 5);
        }
        LogCapture log;
        const AudioStreamMode modes[] = {AudioStreamMode::Streamed, AudioStreamMode::Decoded,
                                         AudioStreamMode::Auto};
        auto mode = modes[round / 2 % 3];
        auto s = AudioStream::load_ogg(bytes, "damaged", mode);
        if (s) {
            s->ensure_decoded(); // Auto: the damage may show only now
        }
        EXPECT_LE(log.lines().size(), 1u);
        if (!s) {
            continue;
        }
        ++played;
        auto* p = add_player(s);
        p->set_pitch_scale(0.5 + (round % 7) * 0.5);
        p->play();
        run_frames(10);
        p->queue_free();
        run_frames(1);
    }
    EXPECT_GT(played, 10); // some damage lands where the sound still plays
    for (float v : mix()) {
        ASSERT_TRUE(std::isfinite(v));
    }
}

} // namespace
} // namespace rw::test
