#pragma once
// Channel arithmetic on 0xAARRGGBB pixels that the screen effects share.
// Internal to engine/render/screen_effects*.cpp.

#include <cstdint>

namespace rw::screen_effect_pixels {

inline uint32_t ch(uint32_t p, int shift) {
    return (p >> shift) & 0xFFu;
}
inline uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}
inline uint32_t sat(uint32_t v) {
    return v > 255 ? 255 : v;
}

} // namespace rw::screen_effect_pixels
