/*
 * Runs widening, scaling, mixing and blending loops over rows of 32-bit pixels, and picks the
 * table of functions that callers go through. Each base function takes four pixels (or one block
 * of four) per step where SSE2 is compiled in, by spreading bytes into 16-bit lanes, multiplying,
 * shifting back and packing. The index carries over from the vector loop into a plain loop, which
 * finishes what is left with the one-pixel helpers. The functions share no state; only the table
 * is kept, built on the first call to pixel_rows().
 */
#include "engine/render/pixel_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rw {

namespace pixel_rows_detail {

#if defined(__SSE2__)
namespace {

// Per 16-bit lane of two unpacked pixels: `colour` (of 256) for blue, green
// and red, `alpha` for alpha; multiplied in and shifted down by 8, an alpha
// of 256 keeps the pixel's alpha.
inline __m128i lanes(uint64_t colour, uint64_t alpha) {
    return _mm_set1_epi64x(int64_t(alpha << 48 | colour * 0x0000000100010001ull));
}
inline __m128i load(const uint32_t* q) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}
inline void store(uint32_t* q, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), v);
}

} // namespace
#endif

void widen2_base(uint32_t* d, const uint32_t* texel, int pairs) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= pairs; i += 4) {
        __m128i v = load(texel + i);
        // Interleaving a register with itself doubles its texels: t0 t1 t2 t3 gives t0 t0 t1 t1
        // here and t2 t2 t3 t3 in the next store. The output index therefore runs at twice i.
        store(d + 2 * i, _mm_unpacklo_epi32(v, v));
        store(d + 2 * i + 4, _mm_unpackhi_epi32(v, v));
    }
#endif
    for (; i < pairs; ++i) {
        d[2 * i] = d[2 * i + 1] = texel[i];
    }
}

void tunnel_mix_base(uint32_t* out, const uint32_t* colours, int blocks, uint32_t keep) {
#if defined(__SSE2__)
    // A keep of at most 256 holds the largest product, 255 * 256 = 65280, inside an unsigned
    // 16-bit lane, so the low half that mullo returns is the whole product.
    const __m128i scale = lanes(keep, 256), zero = _mm_setzero_si128();
    for (int j = 0; j < blocks; ++j, out += 4) {
        __m128i p = load(out);
        __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), scale), 8);
        __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), scale), 8);
        // The saturating add works on all four bytes, so the block colour needs alpha 0;
        // tunnel_pixel ignores that byte, but here it would be added to the kept alpha. With keep
        // 128, a channel of 200 becomes 100 before the block's colour is added.
        store(out, _mm_adds_epu8(_mm_packus_epi16(lo, hi), _mm_set1_epi32(int32_t(colours[j]))));
    }
#else
    for (int j = 0; j < blocks; ++j, out += 4) {
        for (int k = 0; k < 4; ++k) {
            out[k] = tunnel_pixel(out[k], colours[j], keep);
        }
    }
#endif
}

// Pixel x is loaded before it is written, so line may be the same row as in. Channel sources that
// lag behind line in the same buffer would be read after being overwritten. The plain tail reads
// in[x] even at keep 256, so in must cover the row whatever the mix.
void glitch_row_base(uint32_t* line, const uint32_t* pr, const uint32_t* pg, const uint32_t* pb,
                     const uint32_t* in, int n, uint32_t m, uint32_t add, uint32_t keep) {
    int x = 0;
#if defined(__SSE2__)
    // Red, green and blue from their own offsets, then the row's darkening
    // (alpha scaled by 256, which keeps it) and flicker.
    const __m128i scale = lanes(m, 256);
    // One copy of add goes into blue, green and red and none into alpha. It has to fit a byte, or
    // it would carry into the next channel.
    const __m128i bright = _mm_set1_epi32(int(add * 0x010101u));
    const __m128i zero = _mm_setzero_si128();
    const __m128i red = _mm_set1_epi32(0x00FF0000), blue = _mm_set1_epi32(0x000000FF);
    const __m128i alpha_green = _mm_set1_epi32(int(0xFF00FF00u));
    auto gather = [&](int at) {
        return _mm_or_si128(
            _mm_or_si128(_mm_and_si128(load(pr + at), red), _mm_and_si128(load(pb + at), blue)),
            _mm_and_si128(load(pg + at), alpha_green));
    };
    // A translucent glitch mixes with the row as it was: colour by the
    // effect's share, alpha kept.
    const __m128i take = lanes(keep, 0), leave = lanes(256 - keep, 256);
    // The two shares add up to at most 256, so the sum of both products stays within 65280 and
    // needs no wider lanes. In the alpha lane, leave is 256 and the other share 0, which returns
    // the old alpha.
    auto weigh = [&](__m128i was, __m128i now, __m128i now_share) {
        auto half = [&](__m128i w, __m128i v) {
            return _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(w, leave), _mm_mullo_epi16(v, now_share)), 8);
        };
        return _mm_packus_epi16(half(_mm_unpacklo_epi8(was, zero), _mm_unpacklo_epi8(now, zero)),
                                half(_mm_unpackhi_epi8(was, zero), _mm_unpackhi_epi8(now, zero)));
    };
    if (keep < 256 && add == 0) {
        // No flicker on the row, so nothing saturates: the darkening and the
        // mix with the row as it was are one weighted sum.
        const __m128i dark_take = lanes((m * keep) >> 8, 0);
        for (; x + 4 <= n; x += 4) {
            store(line + x, weigh(load(in + x), gather(x), dark_take));
        }
    }
    // After the weighted-sum loop fewer than four pixels remain, so this loop does not run then;
    // it serves opaque rows and rows with flicker.
    for (; x + 4 <= n; x += 4) {
        __m128i c = gather(x);
        __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), scale), 8);
        __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), scale), 8);
        __m128i g = _mm_adds_epu8(_mm_packus_epi16(lo, hi), bright);
        store(line + x, keep < 256 ? weigh(load(in + x), g, take) : g);
    }
#endif
    for (; x < n; ++x) {
        line[x] = glitch_pixel(pr[x], pg[x], pb[x], in[x], m, add, keep);
    }
}

#if defined(__SSE2__)
namespace {
// mul255 on 16-bit lanes of 0..255.
inline __m128i mul255_lanes(__m128i a, __m128i b) {
    // The largest sum, 65025 + 128 + 254 = 65407, still fits an unsigned lane, which is why the
    // shifts must be logical ones.
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
// blend_pixel on two unpacked texels and destination pixels.
inline __m128i blend_two(__m128i s, __m128i d, __m128i mod) {
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alpha_lanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    s = mul255_lanes(s, mod);
    // Copies each pixel's alpha lane over its four lanes. This has to follow the modulation, since
    // the blend weight is the modulated alpha.
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    // The alpha lane adds a itself (a * 255 / 255) to the destination's share.
    __m128i colour =
        _mm_or_si128(_mm_andnot_si128(alpha_lanes, s), _mm_and_si128(alpha_lanes, full));
    __m128i out = _mm_add_epi16(mul255_lanes(colour, a), mul255_lanes(d, _mm_sub_epi16(full, a)));
    return _mm_min_epi16(out, full);
}
} // namespace
#endif

void blend_modulated_base(uint32_t* d, const uint32_t* src, const int* cols, int n, uint32_t mod) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i m = _mm_unpacklo_epi8(_mm_set1_epi32(int(mod)), zero);
    for (; i + 4 <= n; i += 4) {
        // The arguments run from the highest lane down, so cols[i] lands in the lowest lane and
        // matches d[i]. Columns may repeat or go backwards, as each texel is fetched on its own.
        __m128i s = cols ? _mm_set_epi32(int(src[cols[i + 3]]), int(src[cols[i + 2]]),
                                         int(src[cols[i + 1]]), int(src[cols[i]]))
                         : load(src + i);
        __m128i p = load(d + i);
        store(d + i, _mm_packus_epi16(
                         blend_two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(p, zero), m),
                         blend_two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(p, zero), m)));
    }
#endif
    for (; i < n; ++i) {
        d[i] = blend_pixel(d[i], cols ? src[cols[i]] : src[i], mod);
    }
}

void blend_fill_base(uint32_t* d, int n, uint32_t colour) {
    int i = 0;
#if defined(__SSE2__)
    // Per 16-bit lane: (c * a + d * (255 - a) + 128) / 255, rounded like mul255.
    const uint32_t a = ch(colour, 24);
    const __m128i inv = _mm_set1_epi16(short(255 - a));
    // Products reach 65025, beyond a signed short, but just the bit pattern matters: the lane
    // additions wrap and the final shift is unsigned.
    const short r = short(ch(colour, 16) * a), g = short(ch(colour, 8) * a),
                b = short(ch(colour, 0) * a), al = short(255 * a);
    const __m128i src = _mm_set_epi16(al, r, g, b, al, r, g, b);
    const __m128i half = _mm_set1_epi16(128);
    const __m128i zero = _mm_setzero_si128();
    auto lanes16 = [&](__m128i v) {
        // Both shares are summed before the single rounding, unlike blend_two, which rounds each.
        // Colour 200 at alpha 128 over 100 is 25600 + 12700 + 128 = 38428, which comes out as 150.
        __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(v, inv), src), half);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        __m128i p = load(d + i);
        store(d + i, _mm_packus_epi16(lanes16(_mm_unpacklo_epi8(p, zero)),
                                      lanes16(_mm_unpackhi_epi8(p, zero))));
    }
#endif
    for (; i < n; ++i) {
        d[i] = fill_pixel(d[i], colour);
    }
}

} // namespace pixel_rows_detail

const PixelRows& pixel_rows() {
    using namespace pixel_rows_detail;
    // The initialiser runs once, even with several threads calling, and later calls return the
    // same table.
    static const PixelRows rows = [] {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_cpu_init();
        // The pointer is tested first because avx2_rows() returns null in a build without those
        // forms; the base table is then used whatever the processor supports.
        if (const PixelRows* wide = avx2_rows(); wide && __builtin_cpu_supports("avx2")) {
            return *wide;
        }
#endif
        return PixelRows{widen2_base, tunnel_mix_base, glitch_row_base, blend_modulated_base,
                         blend_fill_base};
    }();
    return rows;
}

} // namespace rw
