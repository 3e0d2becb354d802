#pragma once
// How the CPU renderer puts colour on its pixels, shared by its fills, blits
// and triangles: coordinates truncated to whole pixels as SDL does, colours
// as bytes, and SDL's blend equations in 255ths. Internal to the renderer.

#include "engine/render/pixel_rows.h"
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace rw::software_blend {

// A coordinate as a whole pixel, as a cast would truncate it, kept far
// inside int so a huge or broken value cannot overflow (NaN reads as 0).
inline int pixel(float v) {
    constexpr float kFar = float(1 << 24);
    return v > -kFar && v < kFar ? int(v) : (v >= kFar ? int(kFar) : (v <= -kFar ? -int(kFar) : 0));
}
inline int pixel_round(float v) {
    return pixel(std::round(v));
}

// Rounded halves up, as std::lround would (the sum in double is exact), without its call.
inline uint32_t to_byte(float v) {
    return uint32_t(double(clampf(v, 0.0f, 1.0f) * 255.0f) + 0.5);
}

// a * b / 255, rounded, for a and b of 0..255.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    uint32_t x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// The four channels of a modulation or a flat colour, 0..255.
struct Mod {
    uint32_t r = 255, g = 255, b = 255, a = 255;
    bool rgb() const { return r != 255 || g != 255 || b != 255; }
};

inline Mod mod_of(Color c) {
    return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
}

// One source pixel (already modulated: straight colour, alpha sa) onto one
// destination pixel, by SDL's equations.
template <BlendMode M>
inline void put(uint32_t& d, uint32_t sa, uint32_t sr, uint32_t sg, uint32_t sb) {
    if constexpr (M == BlendMode::None) {
        d = pack(sa, sr, sg, sb);
    } else if constexpr (M == BlendMode::Blend) {
        if (sa == 0) {
            return;
        }
        if (sa == 255) {
            d = pack(255, sr, sg, sb);
            return;
        }
        uint32_t inv = 255 - sa;
        uint32_t dv = d;
        uint32_t r = mul255(sr, sa) + mul255((dv >> 16) & 0xFF, inv);
        uint32_t g = mul255(sg, sa) + mul255((dv >> 8) & 0xFF, inv);
        uint32_t b = mul255(sb, sa) + mul255(dv & 0xFF, inv);
        uint32_t a = sa + mul255(dv >> 24, inv);
        d = pack(std::min(a, 255u), std::min(r, 255u), std::min(g, 255u), std::min(b, 255u));
    } else if constexpr (M == BlendMode::Add) {
        if (sa == 0) {
            return;
        }
        uint32_t dv = d;
        uint32_t r = std::min(255u, ((dv >> 16) & 0xFF) + mul255(sr, sa));
        uint32_t g = std::min(255u, ((dv >> 8) & 0xFF) + mul255(sg, sa));
        uint32_t b = std::min(255u, (dv & 0xFF) + mul255(sb, sa));
        d = (dv & 0xFF000000u) | r << 16 | g << 8 | b;
    } else {
        uint32_t dv = d;
        d = (dv & 0xFF000000u) | mul255(sr, (dv >> 16) & 0xFF) << 16 |
            mul255(sg, (dv >> 8) & 0xFF) << 8 | mul255(sb, dv & 0xFF);
    }
}

// Calls pick with the blend mode as a compile-time constant, so what it
// picks or runs is made for that mode.
template <class Pick> auto with_mode(BlendMode mode, Pick pick) {
    using std::integral_constant;
    switch (mode) {
    case BlendMode::None:
        return pick(integral_constant<BlendMode, BlendMode::None>{});
    case BlendMode::Blend:
        return pick(integral_constant<BlendMode, BlendMode::Blend>{});
    case BlendMode::Add:
        return pick(integral_constant<BlendMode, BlendMode::Add>{});
    case BlendMode::Mod:
        return pick(integral_constant<BlendMode, BlendMode::Mod>{});
    }
    return pick(integral_constant<BlendMode, BlendMode::Blend>{});
}

// A flat translucent colour over a row: d = c * a + d * (1 - a).
inline void blend_fill_row(uint32_t* d, int n, const Mod& c) {
    pixel_rows().blend_fill(d, n, pack(c.a, c.r, c.g, c.b));
}

// A run of one colour: rectangles and flat triangles.
inline void fill_run(uint32_t* run, int n, const Mod& k, BlendMode mode) {
    if (mode == BlendMode::None || (mode == BlendMode::Blend && k.a == 255)) {
        std::fill(run, run + n, pack(mode == BlendMode::None ? k.a : 255, k.r, k.g, k.b));
    } else if (mode == BlendMode::Blend) {
        if (k.a > 0) {
            blend_fill_row(run, n, k);
        }
    } else {
        with_mode(mode, [&](auto m) {
            for (int i = 0; i < n; ++i) {
                put<decltype(m)::value>(run[i], k.a, k.r, k.g, k.b);
            }
        });
    }
}

} // namespace rw::software_blend
