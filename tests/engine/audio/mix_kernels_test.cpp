// The mixer's inner loops against plain double-precision arithmetic, and the
// vector exp and log of the bus effects against the standard library.
#include "engine/audio/mix_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace rw::test {
namespace {

// Every pitch the game can ask for, at whole and in-between start positions,
// whole blocks and odd lengths. The source holds exactly the frames the call
// may read, then NaN: a read past them would show in the output.
TEST(MixKernels, ResampleMatchesLinearInterpolationAndReadsOnlyWhatItMay) {
    const double pitches[] = {1.0 / 64, 0.5, 0.96, 1.0, 1.05, 1.37, 2.0, 8.0};
    const uint64_t starts[] = {0, uint64_t(3) << 32, (uint64_t(7) << 32) + 0x9abcdef0u};
    const int lengths[] = {1, 7, 77, 512};
    for (int channels : {1, 2}) {
        for (double pitch : pitches) {
            for (uint64_t start : starts) {
                for (int n : lengths) {
                    SCOPED_TRACE(testing::Message() << channels << " ch, pitch " << pitch
                                                    << ", from " << (start >> 32) << ", " << n);
                    const uint64_t step = uint64_t(pitch * 4294967296.0);
                    const uint64_t last = start + step * uint64_t(n - 1);
                    const size_t frames = size_t(last >> 32) + 2; // index + 1 of the last
                    std::vector<float> src(channels * (frames + 4),
                                           std::numeric_limits<float>::quiet_NaN());
                    for (size_t i = 0; i < channels * frames; ++i) {
                        src[i] = float(std::sin(double(i / channels) * 0.13 + i % channels));
                    }
                    std::vector<float> dst(2 * size_t(n), 0.25f);
                    uint64_t pos = start;
                    float g = 0.5f;
                    const float dg = 0.3f / 512;
                    if (channels == 1) {
                        mix::resample<1, true>(src.data(), pos, step, dst.data(), n, g, dg);
                    } else {
                        mix::resample<2, true>(src.data(), pos, step, dst.data(), n, g, dg);
                    }
                    EXPECT_EQ(pos, start + step * uint64_t(n));
                    EXPECT_NEAR(g, 0.5f + dg * float(n), 1e-6f);
                    double worst = 0.0;
                    for (int k = 0; k < n; ++k) {
                        const uint64_t p = start + step * uint64_t(k);
                        const size_t i = size_t(p >> 32);
                        const double f = double(uint32_t(p)) / 4294967296.0;
                        for (int c = 0; c < 2; ++c) {
                            const int ch = c % channels;
                            double a = src[channels * i + ch], b = src[channels * (i + 1) + ch];
                            double want = 0.25 + (a + (b - a) * f) * (0.5 + double(dg) * k);
                            double got = dst[2 * size_t(k) + c];
                            worst = std::isnan(got) ? 1e9 : std::max(worst, std::fabs(got - want));
                        }
                    }
                    EXPECT_LT(worst, 1e-4);
                }
            }
        }
    }
}

TEST(MixKernels, ExpAndLogStayWithinAFewUlpOfTheStandardOnes) {
    double worst_exp = 0.0, worst_log = 0.0;
    for (double x = -87.0; x <= 88.0; x += 0.0137) {
        float got = simd::exp4(simd::splat(float(x)))[0];
        double want = std::exp(double(float(x)));
        worst_exp = std::max(worst_exp, std::fabs(got - want) / want);
    }
    for (double x = 1e-37; x < 1e30; x *= 1.0009) {
        float got = simd::log4(simd::splat(float(x)))[0];
        double want = std::log(double(float(x)));
        worst_log = std::max(worst_log, std::fabs(got - want) / std::max(1.0, std::fabs(want)));
    }
    EXPECT_LT(worst_exp, 3e-7);
    EXPECT_LT(worst_log, 3e-7);
    // Out of range: finite and at the ends, never NaN.
    EXPECT_EQ(simd::exp4(simd::splat(-1000.0f))[0] < 1e-37f, true);
    EXPECT_TRUE(std::isfinite(simd::exp4(simd::splat(1000.0f))[0]));
    EXPECT_TRUE(std::isfinite(simd::log4(simd::splat(0.0f))[0]));
}

} // namespace
} // namespace rw::test
