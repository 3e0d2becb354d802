// The screen effects' shared ground: which effect a material names, the
// area an effect covers, how its pixels are had and given back, scratch
// targets; and the layer blend. The glitch is in screen_effects_glitch.cpp,
// the time tunnel in screen_effects_tunnel.cpp.

#include "engine/render/screen_effects.h"

#include "engine/render/screen_effect_pixels.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rw {

using namespace screen_effect_pixels;

// Effects clip their rectangle to whole pixels, then follow path_for: either change the frame's
// words in memory between open and finish, or draw from a copy taken by snapshot. The layer blend
// takes the same fork, but falls back to a plain draw when pixels cannot be had. Scratch textures
// are kept between calls and only grow. They belong to renderer_, so it must outlive this object.
ScreenEffects::~ScreenEffects() {
    renderer_.destroy_texture(stream_);
    renderer_.destroy_texture(snap_);
    renderer_.destroy_texture(layer_);
    renderer_.destroy_texture(rows_);
    renderer_.destroy_texture(rim_);
}

bool ScreenEffects::is_known(const std::string& effect) {
    // The same names that apply dispatches on; a new effect has to be added in both places.
    return effect == ShaderMaterial::kScreenGlitch || effect == ShaderMaterial::kTimeTunnel;
}

bool ScreenEffects::apply(const ShaderMaterial& m, TextureId target, Size2i target_size, Rect2 rect,
                          float opacity, double time) {
    if (m.effect() == ShaderMaterial::kScreenGlitch) {
        glitch(target, target_size, rect, m.get_shader_parameter("shake_power"),
               m.get_shader_parameter("shake_color_rate"), opacity, time);
        return true;
    }
    if (m.effect() == ShaderMaterial::kTimeTunnel) {
        tunnel(target, target_size, rect, m.get_shader_parameter("effect_power"), opacity, time);
        return true;
    }
    return false;
}

// Rounds outward so partly covered pixels count: x from 10.3 to 15.3 gives x0 = 10, x1 = 16, width
// 6. A rectangle wholly outside gets width or height 0, never negative, and callers test for that.
ScreenEffects::Area ScreenEffects::clip_area(Rect2 r, Size2i size) {
    int x0 = std::max(0, int(std::floor(r.position.x)));
    int y0 = std::max(0, int(std::floor(r.position.y)));
    int x1 = std::min(size.w, int(std::ceil(r.end().x)));
    int y1 = std::min(size.h, int(std::ceil(r.end().y)));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool ScreenEffects::read(const Area& a, std::vector<uint32_t>& into) {
    // The read comes from whichever target is current, so callers set it first.
    into.resize(size_t(a.w) * size_t(a.h));
    return renderer_.read_argb(a.x, a.y, a.w, a.h, into.data());
}

void ScreenEffects::write(TextureId target, const Area& a, const uint32_t* pixels) {
    if (stream_ == 0 || stream_size_.w < a.w || stream_size_.h < a.h) {
        renderer_.destroy_texture(stream_);
        // Each side keeps its larger value: 100x50 followed by a 60x80 request makes 100x80, so
        // alternating sizes stop causing new textures.
        stream_size_ = {std::max(a.w, stream_size_.w), std::max(a.h, stream_size_.h)};
        stream_ = renderer_.create_streaming(stream_size_.w, stream_size_.h);
    }
    renderer_.update_argb(stream_, a.w, a.h, pixels);
    renderer_.set_target(target);
    renderer_.set_clip(nullptr);
    Rect2 r(float(a.x), float(a.y), float(a.w), float(a.h));
    // The stream may be larger than the area, so only its top-left a.w by a.h is copied. None
    // replaces alpha too.
    renderer_.copy(stream_, Rect2(0, 0, float(a.w), float(a.h)), r, {}, BlendMode::None);
}

bool ScreenEffects::open(TextureId target, const Area& a, Pixels& px) {
    Size2i size;
    if (uint32_t* mem = renderer_.argb_pixels(target, &size);
        mem && a.x + a.w <= size.w && a.y + a.h <= size.h) {
        // Rows are a whole target width apart, not a.w: in a 100 wide target, an area at (5, 2)
        // starts at word 205 with stride 100.
        px = {mem + size_t(a.y) * size_t(size.w) + size_t(a.x), size_t(size.w), true};
        return true;
    }
    if (!read(a, src_)) {
        return false;
    }
    // base points into src_, which must not be resized or reused before finish.
    px = {src_.data(), size_t(a.w), false};
    return true;
}

void ScreenEffects::finish(TextureId target, const Area& a, const Pixels& px) {
    if (!px.direct) {
        write(target, a, px.base);
    }
}

ScreenEffects::Path ScreenEffects::path_for(TextureId target) const {
    // Tested first, so the output overrides even a forced Draws.
    if (target == 0 || path_ == Path::Pixels) {
        return Path::Pixels; // the output cannot be copied from
    }
    if (path_ == Path::Draws) {
        return Path::Draws;
    }
    return renderer_.prefers_pixel_effects() ? Path::Pixels : Path::Draws;
}

TextureId ScreenEffects::scratch(TextureId& id, Size2i& have, const Area& a) {
    if (id == 0 || have.w < a.w || have.h < a.h) {
        renderer_.destroy_texture(id);
        // Growing drops the old contents. If creation yields 0, callers see it, and the next call
        // tries again because id is still 0.
        have = {std::max(a.w, have.w), std::max(a.h, have.h)};
        id = renderer_.create_target(have.w, have.h);
    }
    return id;
}

bool ScreenEffects::snapshot(TextureId target, const Area& a) {
    if (scratch(snap_, snap_size_, a) == 0) {
        return false;
    }
    renderer_.set_target(snap_);
    renderer_.set_clip(nullptr);
    renderer_.copy(target, Rect2(float(a.x), float(a.y), float(a.w), float(a.h)),
                   Rect2(0, 0, float(a.w), float(a.h)), {}, BlendMode::None);
    renderer_.set_target(target);
    Rect2 r(float(a.x), float(a.y), float(a.w), float(a.h));
    renderer_.set_clip(&r);
    return true;
}

namespace {

// Rows of a layer (straight alpha) laid over the target's rows with its
// alpha times op / 256, as a Blend copy with alpha modulation would.
void blend_rows(const uint32_t* lay, size_t lay_stride, uint32_t* out_rows, size_t out_stride,
                int width, int height, uint32_t op) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256);
    const __m128i opv = _mm_set1_epi32(int(op)), solid = _mm_set1_epi32(int(0xFF000000u));
    // Each pixel's weight in the four 16-bit lanes of its channels.
    auto lanes = [](__m128i w32, int pair) {
        __m128i t = pair == 0 ? _mm_shuffle_epi32(w32, _MM_SHUFFLE(1, 1, 0, 0))
                              : _mm_shuffle_epi32(w32, _MM_SHUFFLE(3, 3, 2, 2));
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0), 0);
    };
#endif
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = lay + size_t(y) * lay_stride;
        uint32_t* out = out_rows + size_t(y) * out_stride;
        int x0 = 0;
#if defined(__SSE2__)
        for (; x0 + 4 <= width; x0 += 4) {
            __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x0));
            // Alpha is at most 255 and op at most 256, so the product, 65280, fits the low 16-bit
            // lane.
            __m128i w = _mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(src, 24), opv), 8);
            // Skips only when all four weights are 0. A single zero weight in a mixed group still
            // gives d * 256 >> 8 = d, matching the scalar skip.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(w, zero)) == 0xFFFF) {
                continue;
            }
            // Stretches 0..255 to 0..256 so full weight replaces the colour exactly: 255 becomes
            // 256, 127 stays 127.
            w = _mm_add_epi32(w, _mm_srli_epi32(w, 7));
            __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x0));
            // Alpha goes towards opaque, the colours towards the layer's.
            __m128i v = _mm_or_si128(src, solid);
            auto half = [&](__m128i d, __m128i sv, __m128i wl) {
                // The weights sum to 256, so the sum is at most 65280 and the unsigned shift loses
                // nothing.
                return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, wl)),
                                                    _mm_mullo_epi16(sv, wl)),
                                      8);
            };
            __m128i lo =
                half(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi8(v, zero), lanes(w, 0));
            __m128i hi =
                half(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi8(v, zero), lanes(w, 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x0), _mm_packus_epi16(lo, hi));
        }
#endif
        // The last width % 4 pixels, or whole rows without SSE2. The arithmetic must equal the
        // vector form, or the right edge would differ.
        for (int x = x0; x < width; ++x) {
            uint32_t src = in[x];
            uint32_t w = (ch(src, 24) * op) >> 8; // 0..255
            if (w == 0) {
                continue;
            }
            w += w >> 7; // 0..256
            uint32_t dst = out[x];
            // With alpha 128 and op 128, w is 64; a layer value of 200 over 100 gives (100 * 192 +
            // 200 * 64) >> 8 = 125.
            auto lerp = [w](uint32_t d, uint32_t v) { return (d * (256 - w) + v * w) >> 8; };
            out[x] = pack(lerp(ch(dst, 24), 255), lerp(ch(dst, 16), ch(src, 16)),
                          lerp(ch(dst, 8), ch(src, 8)), lerp(ch(dst, 0), ch(src, 0)));
        }
    }
}

} // namespace

void ScreenEffects::blend_layer(TextureId layer, TextureId target, Size2i target_size, Rect2 rect,
                                float opacity) {
    const Area a = clip_area(rect, target_size);
    // The clamp also keeps op within the 0..256 that blend_rows relies on.
    opacity = clampf(opacity, 0.0f, 1.0f);
    if (a.w <= 0 || a.h <= 0 || opacity <= 0.0f) {
        return;
    }
    Rect2 r(float(a.x), float(a.y), float(a.w), float(a.h));
    auto draw = [&] {
        // Sets target and clip itself, since it also serves as the fallback after other targets
        // were current.
        renderer_.set_target(target);
        renderer_.set_clip(&r);
        renderer_.copy(layer, r, r, {1, 1, 1, opacity}, BlendMode::Blend);
    };
    if (path_for(target) == Path::Draws) {
        draw();
        return;
    }
    // The layer's pixels, read in place or into a copy; the target's to change.
    Size2i layer_size;
    const uint32_t* lay = renderer_.argb_pixels(layer, &layer_size);
    size_t lay_stride = size_t(layer_size.w);
    if (lay && (a.x + a.w > layer_size.w || a.y + a.h > layer_size.h)) {
        lay = nullptr;
    }
    if (lay) {
        lay += size_t(a.y) * lay_stride + size_t(a.x);
    } else {
        renderer_.set_target(layer);
        // Kept apart from src_, which open may fill while lay still points here.
        bool ok = read(a, layer_px_);
        // Restored before the result is tested, because open reads the current target.
        renderer_.set_target(target);
        if (!ok) {
            draw();
            return;
        }
        lay = layer_px_.data();
        lay_stride = size_t(a.w);
    }
    Pixels px;
    if (!open(target, a, px)) {
        // Nothing has been written yet, so drawing here cannot blend the layer twice.
        draw();
        return;
    }
    blend_rows(lay, lay_stride, px.base, px.stride, a.w, a.h,
               uint32_t(std::lround(opacity * 256.0f)));
    finish(target, a, px);
}

} // namespace rw
