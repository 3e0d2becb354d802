// The loudness measurement behind docs/audio.md's figures: the reference
// tone reads as EBU R128 says it must, short sounds are measured in their
// block, the mix's WAV reads like the same samples, and a click at a loop's
// seam shows over the loop's own texture.

#include "engine/audio/wav_writer.h"
#include "tests/engine/storage/temp_folder.h"
#include "tools/audiocheck/loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using rw::audiocheck::Audio;
constexpr double kPi = 3.14159265358979323846;

Audio tone(double hz, double peak, double seconds, int channels) {
    Audio a{channels, 48000, {}};
    const auto frames = static_cast<size_t>(seconds * a.rate);
    for (size_t i = 0; i < frames; ++i) {
        const auto v =
            static_cast<float>(peak * std::sin(2.0 * kPi * hz * static_cast<double>(i) / a.rate));
        a.samples.insert(a.samples.end(), static_cast<size_t>(channels), v);
    }
    return a;
}

TEST(AudioCheck, ReferenceToneAndBrightness) {
    // A 1 kHz stereo sine peaking at -23 dBFS reads -23 LUFS.
    const auto m = rw::audiocheck::measure(tone(1000.0, std::pow(10.0, -23.0 / 20.0), 5.0, 2));
    EXPECT_NEAR(m.integrated_lufs, -23.0, 0.1);
    EXPECT_NEAR(m.momentary_max_lufs, -23.0, 0.1);
    EXPECT_NEAR(m.true_peak_dbtp, -23.0, 0.1);
    EXPECT_LT(m.high_share, 0.001);
    EXPECT_LT(m.low_share, 0.001);
    EXPECT_GT(rw::audiocheck::measure(tone(12000.0, 0.1, 1.0, 1)).high_share, 0.95);
    EXPECT_GT(rw::audiocheck::measure(tone(60.0, 0.1, 1.0, 1)).low_share, 0.9);
}

TEST(AudioCheck, ShortSoundsAndSilence) {
    // 40 ms of tone in its 400 ms block: ten times less energy, 10 LU down.
    const auto full = rw::audiocheck::measure(tone(1000.0, 0.1, 0.4, 1));
    const auto blip = rw::audiocheck::measure(tone(1000.0, 0.1, 0.04, 1));
    EXPECT_NEAR(full.momentary_max_lufs - blip.momentary_max_lufs, 10.0, 0.3);
    const auto silent = rw::audiocheck::measure(Audio{1, 48000, std::vector<float>(48000, 0.0f)});
    EXPECT_EQ(silent.integrated_lufs, -200.0);
    EXPECT_EQ(silent.true_peak_dbtp, -200.0);
}

TEST(AudioCheck, ReadsTheMixWav) {
    rw::testing::TempFolder dir;
    const Audio a = tone(440.0, 0.25, 1.0, 2);
    {
        rw::WavWriter w;
        ASSERT_TRUE(w.open(dir.path() / "mix.wav"));
        w.write(a.samples.data(), static_cast<int>(a.frames()));
    }
    Audio back;
    std::string error;
    ASSERT_TRUE(rw::audiocheck::read_wav(dir.path() / "mix.wav", back, &error)) << error;
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.frames(), a.frames());
    EXPECT_NEAR(rw::audiocheck::measure(back).integrated_lufs,
                rw::audiocheck::measure(a).integrated_lufs, 0.05);
    EXPECT_FALSE(rw::audiocheck::read_wav(dir.path() / "missing.wav", back, &error));
}

TEST(AudioCheck, SeamBurstShowsAClickAtTheJoin) {
    std::mt19937 gen(7);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    Audio loop{1, 48000, std::vector<float>(48000 * 6)};
    for (float& s : loop.samples) {
        s = noise(gen);
    }
    EXPECT_LE(rw::audiocheck::seam_burst_db(loop), 0.0);
    // A jump across the join: the last samples far from the first.
    for (size_t i = loop.samples.size() - 48; i < loop.samples.size(); ++i) {
        loop.samples[i] = 0.9f;
    }
    EXPECT_GT(rw::audiocheck::seam_burst_db(loop), 6.0);
}

} // namespace
