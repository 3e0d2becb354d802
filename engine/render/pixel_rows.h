#pragma once
// The inner loops over whole rows of ARGB pixels that the CPU renderer and
// the screen effects spend most of a busy frame in, in the widest form the
// processor runs: AVX2 where it has it (picked once, at first use), SSE2
// otherwise, plain C++ elsewhere. The vector forms give the same bytes as each
// other, and as the plain one-pixel-at-a-time rules below, with one exception:
// a translucent glitch row without flicker is one weighted sum in the
// vectors, so a channel may be one step from the plain rounding
// (tests/engine/render/pixel_rows_test.cpp holds both).

#include <cstdint>

namespace rw {

struct PixelRows {
    // d[0, 2 * pairs) = each of texel[0, pairs) twice over: a row scaled up two times.
    void (*widen2)(uint32_t* d, const uint32_t* texel, int pairs);
    // Time tunnel: each pixel of `blocks` blocks of four, its colour scaled by
    // keep / 256 (alpha kept), plus its block's colour (alpha 0), saturating.
    void (*tunnel_mix)(uint32_t* out, const uint32_t* colours, int blocks, uint32_t keep);
    // Glitch, one row of n pixels: red, green (with alpha) and blue read from
    // their own offsets, darkened by m / 256, brightened by `add`, then mixed
    // by keep / 256 into `in` (the row as it was); into `line`.
    void (*glitch_row)(uint32_t* line, const uint32_t* pr, const uint32_t* pg, const uint32_t* pb,
                       const uint32_t* in, int n, uint32_t m, uint32_t add, uint32_t keep);
    // A blend of n texels (src read at cols[i], or straight along when cols
    // is null) through a modulation `mod` (0xAARRGGBB of 255ths) onto d, by
    // SDL's blend equations in 255ths as blend_pixel.
    void (*blend_modulated)(uint32_t* d, const uint32_t* src, const int* cols, int n, uint32_t mod);
    // One colour (0xAARRGGBB) blended over n pixels, as fill_pixel.
    void (*blend_fill)(uint32_t* d, int n, uint32_t colour);
};

// The forms this processor runs best; the same object for the whole run.
const PixelRows& pixel_rows();

namespace pixel_rows_detail {

inline uint32_t ch(uint32_t p, int shift) {
    return (p >> shift) & 0xFFu;
}
inline uint32_t sat(uint32_t v) {
    return v > 255 ? 255 : v;
}

// One pixel of each loop, for the ends the vectors leave and for plain C++.
inline uint32_t tunnel_pixel(uint32_t p, uint32_t q, uint32_t keep) {
    return (p & 0xFF000000u) | sat(((ch(p, 16) * keep) >> 8) + ch(q, 16)) << 16 |
           sat(((ch(p, 8) * keep) >> 8) + ch(q, 8)) << 8 | sat(((ch(p, 0) * keep) >> 8) + ch(q, 0));
}
inline uint32_t glitch_pixel(uint32_t r_src, uint32_t g_src, uint32_t b_src, uint32_t was,
                             uint32_t m, uint32_t add, uint32_t keep) {
    uint32_t r = sat(((ch(r_src, 16) * m) >> 8) + add);
    uint32_t g = sat(((ch(g_src, 8) * m) >> 8) + add);
    uint32_t b = sat(((ch(b_src, 0) * m) >> 8) + add);
    if (keep >= 256) {
        return (g_src & 0xFF000000u) | r << 16 | g << 8 | b;
    }
    uint32_t iw = 256 - keep;
    return (was & 0xFF000000u) | ((ch(was, 16) * iw + r * keep) >> 8) << 16 |
           ((ch(was, 8) * iw + g * keep) >> 8) << 8 | ((ch(was, 0) * iw + b * keep) >> 8);
}

// a * b / 255, rounded, for a and b of 0..255.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    uint32_t x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}
// Texel s through modulation mod onto d: out = s * a + d * (1 - a) per
// colour and a + d.a * (1 - a) for alpha, a the modulated alpha; alpha 0
// leaves d and 255 replaces it, as the sums come out.
inline uint32_t blend_pixel(uint32_t d, uint32_t s, uint32_t mod) {
    const uint32_t a = mul255(ch(s, 24), ch(mod, 24)), inv = 255 - a;
    auto colour = [&](int shift) {
        return sat(mul255(mul255(ch(s, shift), ch(mod, shift)), a) + mul255(ch(d, shift), inv));
    };
    return sat(a + mul255(ch(d, 24), inv)) << 24 | colour(16) << 16 | colour(8) << 8 | colour(0);
}
// Colour c over d: (c * a + d * (255 - a)) / 255 rounded, alpha as a colour of 255.
inline uint32_t fill_pixel(uint32_t d, uint32_t c) {
    const uint32_t a = ch(c, 24), inv = 255 - a;
    auto lane = [&](uint32_t s, uint32_t dc) {
        uint32_t x = s * a + dc * inv + 128;
        return sat((x + (x >> 8)) >> 8);
    };
    return lane(255, ch(d, 24)) << 24 | lane(ch(c, 16), ch(d, 16)) << 16 |
           lane(ch(c, 8), ch(d, 8)) << 8 | lane(ch(c, 0), ch(d, 0));
}

// The base forms: SSE2 where the compiler targets it (every x86-64 build),
// plain C++ elsewhere; the AVX2 forms finish the ends of their rows with them.
void widen2_base(uint32_t* d, const uint32_t* texel, int pairs);
void tunnel_mix_base(uint32_t* out, const uint32_t* colours, int blocks, uint32_t keep);
void glitch_row_base(uint32_t* line, const uint32_t* pr, const uint32_t* pg, const uint32_t* pb,
                     const uint32_t* in, int n, uint32_t m, uint32_t add, uint32_t keep);
void blend_modulated_base(uint32_t* d, const uint32_t* src, const int* cols, int n, uint32_t mod);
void blend_fill_base(uint32_t* d, int n, uint32_t colour);
// The AVX2 forms, or null where they were not built.
const PixelRows* avx2_rows();

} // namespace pixel_rows_detail

} // namespace rw
