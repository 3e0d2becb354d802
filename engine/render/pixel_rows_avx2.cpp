// The AVX2 forms of the pixel rows: built with AVX2 enabled for this file
// only (see engine/CMakeLists.txt) and used only where the processor has it.
// Each handles eight pixels at a time and leaves the rest of its row to the
// SSE2 form, so both give the same bytes.
#include "engine/render/pixel_rows.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace rw::pixel_rows_detail {

#if defined(__AVX2__)
namespace {

// As the SSE2 form's lanes, in both halves.
inline __m256i lanes(uint64_t colour, uint64_t alpha) {
    // The multiplication repeats colour in the three low 16-bit lanes and alpha goes into the
    // fourth, matching the blue, green, red, alpha order of an unpacked pixel. Both values may be
    // 256, which is why they need lanes wider than a byte.
    return _mm256_set1_epi64x(int64_t(alpha << 48 | colour * 0x0000000100010001ull));
}
inline __m256i load(const uint32_t* q) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
}
inline void store(uint32_t* q, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), v);
}

// Four texels fill one 256-bit store of eight pixels, so this loop steps by four, not eight.
// Widening to 64 bits puts the texels in their final order across both halves, where a 256-bit
// unpack would work inside each half and need a permute afterwards.
void widen2_avx2(uint32_t* d, const uint32_t* texel, int pairs) {
    int i = 0;
    for (; i + 4 <= pairs; i += 4) {
        // Each texel zero-extended to 64 bits, then copied into the high half.
        __m256i v =
            _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texel + i)));
        store(d + 2 * i, _mm256_or_si256(v, _mm256_slli_epi64(v, 32)));
    }
    // At most three texels are left, and the output pointer moves two pixels for each of them.
    // With nothing left the base loops do not run.
    widen2_base(d + 2 * i, texel + i, pairs - i);
}

void tunnel_mix_avx2(uint32_t* out, const uint32_t* colours, int blocks, uint32_t keep) {
    const __m256i scale = lanes(keep, 256), zero = _mm256_setzero_si256();
    // Two blocks at a time: their colours each spread over their four pixels.
    const __m256i spread = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    int j = 0;
    for (; j + 2 <= blocks; j += 2, out += 8) {
        // Loads just the two colours in use, so nothing past the end of the array is read. The
        // upper half of the cast register is undefined, but spread picks elements 0 and 1 alone.
        __m256i q = _mm256_permutevar8x32_epi32(
            _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(colours + j))),
            spread);
        __m256i p = load(out);
        // Unpacking works within each 128-bit half, so lo holds pixels 0, 1, 4, 5 and hi holds 2,
        // 3, 6, 7. Packing also works per half and puts them back in order, so no permute is
        // needed here or in the other loops.
        __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), scale), 8);
        __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), scale), 8);
        store(out, _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), q));
    }
    // out has already advanced with the loop while colours has not, hence the offset on one
    // pointer alone. At most one block remains.
    tunnel_mix_base(out, colours + j, blocks - j, keep);
}

void glitch_row_avx2(uint32_t* line, const uint32_t* pr, const uint32_t* pg, const uint32_t* pb,
                     const uint32_t* in, int n, uint32_t m, uint32_t add, uint32_t keep) {
    int x = 0;
    const __m256i scale = lanes(m, 256);
    const __m256i bright = _mm256_set1_epi32(int(add * 0x010101u));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i red = _mm256_set1_epi32(0x00FF0000), blue = _mm256_set1_epi32(0x000000FF);
    const __m256i alpha_green = _mm256_set1_epi32(int(0xFF00FF00u));
    // All three sources are read at the same index, since the shift between channels is already in
    // the pointers. Alpha comes along with green.
    auto gather = [&](int at) {
        return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(load(pr + at), red),
                                               _mm256_and_si256(load(pb + at), blue)),
                               _mm256_and_si256(load(pg + at), alpha_green));
    };
    // At keep 256 or more these weights go unused, as both places that mix test keep first.
    const __m256i take = lanes(keep, 0), leave = lanes(256 - keep, 256);
    auto weigh = [&](__m256i was, __m256i now, __m256i now_share) {
        auto half = [&](__m256i w, __m256i v) {
            return _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(w, leave), _mm256_mullo_epi16(v, now_share)),
                8);
        };
        return _mm256_packus_epi16(
            half(_mm256_unpacklo_epi8(was, zero), _mm256_unpacklo_epi8(now, zero)),
            half(_mm256_unpackhi_epi8(was, zero), _mm256_unpackhi_epi8(now, zero)));
    };
    // The condition must match the one in glitch_row_base. Otherwise the pixels done here and the
    // end of the row done there could round differently.
    if (keep < 256 && add == 0) {
        const __m256i dark_take = lanes((m * keep) >> 8, 0);
        for (; x + 8 <= n; x += 8) {
            store(line + x, weigh(load(in + x), gather(x), dark_take));
        }
    } else {
        for (; x + 8 <= n; x += 8) {
            __m256i c = gather(x);
            __m256i lo =
                _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(c, zero), scale), 8);
            __m256i hi =
                _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(c, zero), scale), 8);
            __m256i g = _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), bright);
            store(line + x, keep < 256 ? weigh(load(in + x), g, take) : g);
        }
    }
    // All five pointers move on together, and m, add and keep pass unchanged so that the base form
    // takes the same path. A row of 15 pixels is done as eight here, then four and three there.
    glitch_row_base(line + x, pr + x, pg + x, pb + x, in + x, n - x, m, add, keep);
}

inline __m256i mul255_lanes(__m256i a, __m256i b) {
    // For 200 and 128: 25600 + 128 = 25728, adding its own high byte 100 gives 25828, and the
    // shift leaves 100, the rounded value of 100.39.
    __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// As the SSE2 form's blend_two, on four pixels.
inline __m256i blend_four(__m256i s, __m256i d, __m256i mod) {
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i alpha_lanes = _mm256_set1_epi64x(int64_t(0xFFFF000000000000ull));
    // The modulation comes first because the spread alpha below must be the modulated one. Lanes
    // of 0 to 255 go in and come out, so the next products fit as well.
    s = mul255_lanes(s, mod);
    __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    // Putting 255 in the alpha lane lets one formula serve all four channels: there mul255 of 255
    // and a gives back a itself.
    __m256i colour =
        _mm256_or_si256(_mm256_andnot_si256(alpha_lanes, s), _mm256_and_si256(alpha_lanes, full));
    __m256i out =
        _mm256_add_epi16(mul255_lanes(colour, a), mul255_lanes(d, _mm256_sub_epi16(full, a)));
    return _mm256_min_epi16(out, full);
}

void blend_modulated_avx2(uint32_t* d, const uint32_t* src, const int* cols, int n, uint32_t mod) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i m = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(mod)), zero);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        // The gather takes the column numbers as signed 32-bit indices, and the scale of 4 is the
        // size of a texel in bytes. Each index must lie inside src.
        __m256i s = cols ? _mm256_i32gather_epi32(
                               reinterpret_cast<const int*>(src),
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols + i)), 4)
                         : load(src + i);
        __m256i p = load(d + i);
        store(d + i,
              _mm256_packus_epi16(
                  blend_four(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(p, zero), m),
                  blend_four(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(p, zero), m)));
    }
    // Straight along, the rest of the row starts at src + i.
    blend_modulated_base(d + i, cols ? src : src + i, cols ? cols + i : nullptr, n - i, mod);
}

void blend_fill_avx2(uint32_t* d, int n, uint32_t colour) {
    const uint32_t a = ch(colour, 24);
    const __m256i inv = _mm256_set1_epi16(short(255 - a));
    // Each product is at most 65025, so the four can be packed side by side in 64 bits without
    // touching each other. Colour 0x80FF0000 gives 32640 for red and alpha and an inv of 127; over
    // opaque black the result is 0xFF800000.
    const uint64_t r = ch(colour, 16) * a, g = ch(colour, 8) * a, b = ch(colour, 0) * a,
                   al = 255 * a;
    const __m256i src = _mm256_set1_epi64x(int64_t(al << 48 | r << 32 | g << 16 | b));
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i zero = _mm256_setzero_si256();
    auto lanes16 = [&](__m256i v) {
        __m256i x = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(v, inv), src), half);
        return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
    };
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i p = load(d + i);
        store(d + i, _mm256_packus_epi16(lanes16(_mm256_unpacklo_epi8(p, zero)),
                                         lanes16(_mm256_unpackhi_epi8(p, zero))));
    }
    // Up to seven pixels remain. The base form works out the same products again from colour, so
    // no prepared value has to be handed over.
    blend_fill_base(d + i, n - i, colour);
}

} // namespace

const PixelRows* avx2_rows() {
    // The entries are matched to the fields of PixelRows by position. The table is static, so the
    // returned pointer stays good after the call.
    static const PixelRows rows{widen2_avx2, tunnel_mix_avx2, glitch_row_avx2, blend_modulated_avx2,
                                blend_fill_avx2};
    return &rows;
}
#else
// A null result tells pixel_rows() to use the base table.
const PixelRows* avx2_rows() {
    return nullptr;
}
#endif

} // namespace rw::pixel_rows_detail
