// The pixel rows in the form this processor runs (AVX2 where it has it)
// against the SSE2 form and one pixel at a time: the same bytes at every
// length, so the ends of rows and the rounding agree whichever form runs.

#include "engine/render/pixel_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace rw::test {
namespace {

using namespace pixel_rows_detail;

// Runs each row operation on seeded noise in three ways: through the table pixel_rows() returns,
// through the _base function, and through a per-pixel function in a plain loop. All three start
// from copies of the same buffer, so comparing whole vectors also shows writes past the row. A
// given seed and length yield the same noise in each run, which makes a failure repeatable.
std::vector<uint32_t> noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> v(n);
    for (uint32_t& p : v) {
        p = rng();
    }
    return v;
}

TEST(PixelRows, EveryFormGivesTheSameBytesAtEveryLength) {
    const PixelRows& best = pixel_rows();
    // Lengths 0 to 37 cover the empty row, rows shorter than a vector, and each possible remainder
    // after whole vectors of four or eight pixels.
    for (int n = 0; n <= 37; ++n) {
        SCOPED_TRACE(n);
        std::vector<uint32_t> texel = noise(size_t(n), 1);
        // The row needs 2n entries; the extra one holds 7 as a guard.
        std::vector<uint32_t> wide(size_t(2 * n) + 1, 7), sse(wide);
        best.widen2(wide.data(), texel.data(), n);
        widen2_base(sse.data(), texel.data(), n);
        EXPECT_EQ(wide, sse);
        for (int i = 0; i < 2 * n; ++i) {
            // Each texel fills two neighbours: outputs 4 and 5 both come from texel 2.
            ASSERT_EQ(wide[size_t(i)], texel[size_t(i / 2)]);
        }
        EXPECT_EQ(wide.back(), 7u); // nothing written past the row

        for (uint32_t keep : {0u, 1u, 137u, 255u, 256u}) {
            std::vector<uint32_t> colours = noise(size_t(n), 2);
            for (uint32_t& c : colours) {
                c &= 0x00FFFFFFu; // block colours have no alpha
            }
            // Each colour spans four pixels, so n colours need 4n entries. The extra entry is
            // noise that the plain loop leaves alone, so equality with plain proves it untouched.
            std::vector<uint32_t> row = noise(size_t(4 * n) + 1, 3), a(row), b(row), plain(row);
            best.tunnel_mix(a.data(), colours.data(), n, keep);
            tunnel_mix_base(b.data(), colours.data(), n, keep);
            for (int i = 0; i < 4 * n; ++i) {
                plain[size_t(i)] = tunnel_pixel(row[size_t(i)], colours[size_t(i / 4)], keep);
            }
            EXPECT_EQ(a, b) << "keep " << keep;
            EXPECT_EQ(a, plain) << "keep " << keep;
        }

        std::vector<uint32_t> src = noise(size_t(n) + 8, 4), in = noise(size_t(n), 5);
        struct Row {
            uint32_t m, add, keep;
        } rows[] = {{256, 0, 256}, {166, 0, 256}, {225, 40, 256}, {166, 0, 154}, {225, 30, 77}};
        for (const Row& r : rows) {
            std::vector<uint32_t> a(size_t(n) + 1, 9), b(a), plain(a);
            // The three sources are overlapping views of one buffer at different offsets. The
            // furthest read is pr[n - 1], which is src[n + 4] and lies inside the n + 8 entries.
            const uint32_t *pr = src.data() + 5, *pg = src.data() + 2, *pb = src.data();
            best.glitch_row(a.data(), pr, pg, pb, in.data(), n, r.m, r.add, r.keep);
            glitch_row_base(b.data(), pr, pg, pb, in.data(), n, r.m, r.add, r.keep);
            EXPECT_EQ(a, b) << "m " << r.m << " add " << r.add << " keep " << r.keep;
            // A translucent row without flicker is one weighted sum in the
            // vectors, a pixel or so from the pixel-at-a-time rounding.
            for (int i = 0; i < n; ++i) {
                plain[size_t(i)] =
                    glitch_pixel(pr[i], pg[i], pb[i], in[size_t(i)], r.m, r.add, r.keep);
            }
            // Of the five rows only {166, 0, 154} goes to the tolerant branch. The vector form
            // must still equal the base form there, as checked above.
            if (r.keep == 256 || r.add > 0) {
                EXPECT_EQ(a, plain) << "m " << r.m << " add " << r.add << " keep " << r.keep;
            } else {
                for (int i = 0; i < n; ++i) {
                    // Channels are compared one by one, since a difference of one in a high byte
                    // would look huge in the whole word.
                    for (int shift : {0, 8, 16, 24}) {
                        int got = int(ch(a[size_t(i)], shift)),
                            want = int(ch(plain[size_t(i)], shift));
                        EXPECT_LE(std::abs(got - want), 1) << "m " << r.m << " keep " << r.keep
                                                           << " pixel " << i << " shift " << shift;
                    }
                }
            }
            // The tolerant branch does not look past the row, so the guard is checked here for all
            // rows.
            EXPECT_EQ(a.back(), 9u);
        }

        // Modulated blends, straight along and sampled through columns (a
        // mirrored scale-up), and translucent fills; alpha 0 and 255 among them.
        std::vector<uint32_t> texels = noise(size_t(n) + 4, 6), under = noise(size_t(n) + 1, 7);
        for (size_t i = 0; i < texels.size(); i += 3) {
            // Indices 0, 6, 12 become fully transparent and 3, 9, 15 opaque; the others keep their
            // random alpha.
            texels[i] = i % 2 ? texels[i] | 0xFF000000u : texels[i] & 0x00FFFFFFu;
        }
        std::vector<int> cols(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i) {
            // For n = 6 the columns are 2, 2, 1, 1, 0, 0, running backwards with each texel used
            // twice.
            cols[size_t(i)] = (n - 1 - i) / 2;
        }
        for (uint32_t mod : {0xD9FFFFFFu, 0xFFFF8040u, 0x99CCE6FFu, 0x00FFFFFFu}) {
            // A null column list means texel i goes to pixel i.
            for (const int* at :
                 {static_cast<const int*>(nullptr), static_cast<const int*>(cols.data())}) {
                std::vector<uint32_t> a(under), b(under), plain(under);
                best.blend_modulated(a.data(), texels.data(), at, n, mod);
                blend_modulated_base(b.data(), texels.data(), at, n, mod);
                for (int i = 0; i < n; ++i) {
                    plain[size_t(i)] =
                        blend_pixel(under[size_t(i)], texels[size_t(at ? at[i] : i)], mod);
                }
                EXPECT_EQ(a, b) << std::hex << mod << (at ? " through columns" : "");
                EXPECT_EQ(a, plain) << std::hex << mod << (at ? " through columns" : "");
            }
            std::vector<uint32_t> a(under), b(under), plain(under);
            best.blend_fill(a.data(), n, mod);
            blend_fill_base(b.data(), n, mod);
            for (int i = 0; i < n; ++i) {
                plain[size_t(i)] = fill_pixel(under[size_t(i)], mod);
            }
            EXPECT_EQ(a, b) << "fill " << std::hex << mod;
            EXPECT_EQ(a, plain) << "fill " << std::hex << mod;
        }
    }
}

} // namespace
} // namespace rw::test
