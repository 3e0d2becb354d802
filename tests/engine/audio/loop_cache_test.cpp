// Streamed loops kept in memory: the cache itself, and loops that play their
// later laps from it exactly as they sounded when decoded.
#include "tests/engine/audio/ogg_fixture.h"

#include "engine/audio/loop_cache.h"

#include <gtest/gtest.h>

#include <thread>

namespace rw::test {
namespace {

// Stereo frames whose value tells their stream frame.
std::vector<float> frames_from(int64_t first, int frames) {
    std::vector<float> out(2 * size_t(frames));
    for (int i = 0; i < frames; ++i) {
        out[2 * i] = float(first + i) / 1024.0f;
        out[2 * i + 1] = -float(first + i) / 1024.0f;
    }
    return out;
}

TEST(LoopCache, KeepsOnlyWhatContinuesItsFillPoint) {
    LoopCache cache(100, 400, 2);
    EXPECT_EQ(cache.filled_to(), 100);
    EXPECT_EQ(cache.memory_bytes(), 0u); // nothing claimed before the first offer
    struct Offer {
        int64_t first;
        int frames;
        int64_t filled_after;
    };
    for (Offer o : {Offer{0, 50, 100},    // the intro, before the loop
                    Offer{150, 50, 100},  // a gap: dropped
                    Offer{60, 100, 160},  // overlaps the fill point: the new part is kept
                    Offer{100, 30, 160},  // already held
                    Offer{160, 500, 400}, // runs past the loop end: cut there
                    Offer{400, 10, 400}}) {
        auto samples = frames_from(o.first, o.frames);
        cache.offer(o.first, samples.data(), o.frames);
        EXPECT_EQ(cache.filled_to(), o.filled_after) << "offer at " << o.first;
    }
    EXPECT_TRUE(cache.is_complete());
    EXPECT_EQ(cache.memory_bytes(), LoopCache::bytes_for(300, 2));
    std::vector<float> back(2 * 300);
    cache.read(100, 300, back.data());
    auto want = frames_from(100, 300);
    LoopCache::round(want.data(), want.size());
    EXPECT_EQ(back, want);
}

TEST(LoopCache, RoundsToSixteenBitsOverTwoUnitsEachWay) {
    float v[] = {0.0f, 0.5f, -1.0f, 1.00001f, 1.9999f, 3.0f, -2.5f, 1e-6f};
    LoopCache::round(v, std::size(v));
    const float step = 1.0f / 16384.0f;
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.5f);
    EXPECT_EQ(v[2], -1.0f);
    EXPECT_NEAR(v[3], 1.00001f, step / 2);
    EXPECT_NEAR(v[4], 1.9999f, step / 2);
    EXPECT_EQ(v[5], 2.0f - step); // clamped
    EXPECT_EQ(v[6], -2.0f);
    EXPECT_EQ(v[7], 0.0f);
    float again[std::size(v)];
    std::copy(std::begin(v), std::end(v), again);
    LoopCache::round(again, std::size(again));
    EXPECT_TRUE(std::equal(std::begin(v), std::end(v), again)); // rounding twice changes nothing
}

TEST(LoopCache, MonoLoopsStoreOneChannelAndReadBackOnBoth) {
    LoopCache cache(0, 64, 1);
    auto samples = frames_from(0, 64);
    for (int i = 0; i < 64; ++i) {
        samples[2 * i + 1] = samples[2 * i]; // a mono sound decodes to equal sides
    }
    cache.offer(0, samples.data(), 64);
    EXPECT_EQ(cache.memory_bytes(), 64 * sizeof(int16_t));
    std::vector<float> back(2 * 64);
    cache.read(0, 64, back.data());
    LoopCache::round(samples.data(), samples.size());
    EXPECT_EQ(back, samples);
    EXPECT_TRUE(LoopCache::fits(int64_t(LoopCache::kMaxBytes / 4), 2));
    EXPECT_FALSE(LoopCache::fits(int64_t(LoopCache::kMaxBytes / 4) + 1, 2));
    EXPECT_FALSE(LoopCache::fits(0, 2));
}

// Two decoders (two trees' servers) playing one loop offer the same frames
// at once: one takes each part, and what is filled is never torn.
TEST(LoopCache, TwoDecodersOfferingAtOnceFillItOnce) {
    constexpr int kFrames = 1 << 16;
    LoopCache cache(0, kFrames, 2);
    auto samples = frames_from(0, kFrames);
    LoopCache::round(samples.data(), samples.size());
    auto offer_all = [&] {
        for (int at = 0; at < kFrames; at += 1000) {
            cache.offer(at, samples.data() + 2 * at, std::min(1000, kFrames - at));
        }
    };
    for (int round = 0; round < 5 && !cache.is_complete(); ++round) {
        std::thread a(offer_all), b(offer_all);
        a.join();
        b.join();
    }
    ASSERT_TRUE(cache.is_complete());
    std::vector<float> back(samples.size());
    cache.read(0, kFrames, back.data());
    EXPECT_EQ(back, samples);
}

// Decoded once: after the first lap the loop is in memory, and its laps mix
// exactly alike; the same loop decoded whole sounds the same.
TEST_F(AudioTest, AStreamedLoopIsDecodedOnceAndSoundsAlikeEveryLap) {
    auto bytes =
        encode_tone({.seconds = 2.0, .frequency = 375.0, .channels = 2, .tags = {{"LOOP", "1"}}});
    auto streamed = AudioStream::load_ogg(bytes, "bed", AudioStreamMode::Streamed);
    auto decoded = AudioStream::load_ogg(bytes, "bed", AudioStreamMode::Decoded);
    ASSERT_NE(streamed->loop_cache(), nullptr);
    EXPECT_EQ(decoded->loop_cache(), nullptr); // decoded whole: nothing to keep
    const size_t compressed = streamed->memory_bytes();

    std::vector<float> out[2];
    int i = 0;
    for (const auto& s : {streamed, decoded}) {
        auto* p = add_player(s);
        server_.clear_captured();
        p->play();
        run_seconds(0.5);
        if (s == streamed) {
            EXPECT_FALSE(s->loop_cache()->is_complete()); // decoded ~0.7 s ahead only
        }
        run_seconds(5.5); // three laps
        out[i++] = mix();
        p->queue_free();
    }
    EXPECT_TRUE(streamed->loop_cache()->is_complete());
    EXPECT_EQ(streamed->memory_bytes(), compressed + LoopCache::bytes_for(96000, 2));
    const size_t lap = 2 * 96000;
    ASSERT_GE(out[0].size(), 3 * lap);
    // The first lap (decoded) against the third (from memory).
    const std::vector<float> first(out[0].begin(), out[0].begin() + lap);
    const std::vector<float> third(out[0].begin() + 2 * lap, out[0].begin() + 3 * lap);
    EXPECT_EQ(first, third);
    EXPECT_LT(largest_difference(out[0], out[1]), 1e-4f);
    EXPECT_GT(rms(out[0], long(lap)), 0.3f);
}

// A loop in memory that waits quiet stays silent as any quiet loop does,
// keeps its place, and once raised plays from memory in step with the same
// loop decoded whole.
TEST_F(AudioTest, AQuietLoopInMemoryKeepsItsPlace) {
    auto bytes = encode_tone({.seconds = 0.5, .channels = 2, .tags = {{"LOOP", "1"}}});
    std::vector<float> out[2];
    int i = 0;
    for (auto mode : {AudioStreamMode::Decoded, AudioStreamMode::Streamed}) {
        auto s = AudioStream::load_ogg(bytes, "layer", mode);
        auto* p = add_player(s);
        p->play();
        run_seconds(0.6); // past one lap: in memory
        p->set_volume_db(-40.0);
        run_seconds(0.8); // the chunks decoded ahead while it was loud have played
        server_.clear_captured();
        run_seconds(0.3);
        if (s->is_streamed()) {
            EXPECT_TRUE(s->loop_cache()->is_complete());
            EXPECT_EQ(peak(mix()), 0.0f); // quiet chunks are silence
        }
        server_.clear_captured();
        p->set_volume_db(0.0);
        run_seconds(0.6);
        out[i++] = mix();
        p->queue_free();
    }
    // From 0.3 s after the rise: the quiet chunks written ahead have played.
    EXPECT_LT(largest_difference(out[0], out[1], 2 * 14400), 1e-4f);
    EXPECT_GT(rms(out[1], 14400), 0.3f);
}

} // namespace
} // namespace rw::test
