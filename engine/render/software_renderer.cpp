#include "engine/render/software_renderer.h"

#include "engine/render/pixel_rows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <tuple>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rw {

namespace {

// A coordinate as a whole pixel, as a cast would truncate it, kept far
// inside int so a huge or broken value cannot overflow (NaN reads as 0).
int pixel(float v) {
    constexpr float kFar = float(1 << 24);
    return v > -kFar && v < kFar ? int(v) : (v >= kFar ? int(kFar) : (v <= -kFar ? -int(kFar) : 0));
}
int pixel_round(float v) {
    return pixel(std::round(v));
}

// Rounded halves up, as std::lround would (the sum in double is exact), without its call.
uint32_t to_byte(float v) {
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

Mod mod_of(Color c) {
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

// One texel through a modulation onto a destination pixel.
template <BlendMode M, bool ModRgb, bool ModA>
inline void put_texel(uint32_t& d, uint32_t s, const Mod& m) {
    if constexpr (M == BlendMode::Blend && !ModRgb && !ModA) {
        uint32_t a = s >> 24;
        if (a == 255) {
            d = s;
            return;
        }
        if (a == 0) {
            return;
        }
    }
    if constexpr (M == BlendMode::None && !ModRgb && !ModA) {
        d = s;
        return;
    }
    uint32_t a = s >> 24, r = (s >> 16) & 0xFF, g = (s >> 8) & 0xFF, b = s & 0xFF;
    if constexpr (ModA) {
        a = mul255(a, m.a);
    }
    if constexpr (ModRgb) {
        r = mul255(r, m.r);
        g = mul255(g, m.g);
        b = mul255(b, m.b);
    }
    put<M>(d, a, r, g, b);
}

// A row of texels: `src` read at `cols` (or straight along when null).
template <BlendMode M, bool ModRgb, bool ModA>
void copy_row(uint32_t* dst, const uint32_t* src, const int* cols, int n, const Mod& m) {
    if (cols) {
        for (int i = 0; i < n; ++i) {
            put_texel<M, ModRgb, ModA>(dst[i], src[cols[i]], m);
        }
    } else if constexpr (M == BlendMode::None && !ModRgb && !ModA) {
        std::memcpy(dst, src, size_t(n) * 4);
    } else {
        for (int i = 0; i < n; ++i) {
            put_texel<M, ModRgb, ModA>(dst[i], src[i], m);
        }
    }
}

// copy_row for modulated blends, in the widest pixel rows: the same bytes.
void blend_row_modulated(uint32_t* dst, const uint32_t* src, const int* cols, int n, const Mod& m) {
    pixel_rows().blend_modulated(dst, src, cols, n, pack(m.a, m.r, m.g, m.b));
}

using RowFn = void (*)(uint32_t*, const uint32_t*, const int*, int, const Mod&);

template <BlendMode M> RowFn row_fn(bool mod_rgb, bool mod_a) {
    if constexpr (M == BlendMode::Blend) {
        if (mod_rgb || mod_a) {
            return blend_row_modulated;
        }
    }
    if (mod_rgb) {
        return mod_a ? copy_row<M, true, true> : copy_row<M, true, false>;
    }
    return mod_a ? copy_row<M, false, true> : copy_row<M, false, false>;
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

RowFn row_fn(BlendMode mode, const Mod& m) {
    bool rgb = m.rgb(), a = m.a != 255;
    return with_mode(mode, [&](auto M) { return row_fn<decltype(M)::value>(rgb, a); });
}

// A flat translucent colour over a row: d = c * a + d * (1 - a).
void blend_fill_row(uint32_t* d, int n, const Mod& c) {
    pixel_rows().blend_fill(d, n, pack(c.a, c.r, c.g, c.b));
}

// A run of one colour: rectangles and flat triangles.
void fill_run(uint32_t* run, int n, const Mod& k, BlendMode mode) {
    if (mode == BlendMode::None || (mode == BlendMode::Blend && k.a == 255)) {
        std::fill(run, run + n, pack(mode == BlendMode::None ? k.a : 255, k.r, k.g, k.b));
    } else if (mode == BlendMode::Blend) {
        if (k.a > 0) {
            blend_fill_row(run, n, k);
        }
    } else {
        with_mode(mode, [&](auto M) {
            for (int i = 0; i < n; ++i) {
                put<decltype(M)::value>(run[i], k.a, k.r, k.g, k.b);
            }
        });
    }
}

// A row scaled up `times` over: destination columns [first, first + n) of
// the picture, each texel repeated.
void widen_row(uint32_t* d, const uint32_t* s, int first, int n, int times) {
    const uint32_t* texel = s + first / times;
    int i = 0, phase = first % times;
    if (phase != 0) {
        for (; phase < times && i < n; ++phase) {
            d[i++] = *texel;
        }
        ++texel;
    }
    if (times == 2) {
        int pairs = (n - i) / 2;
        pixel_rows().widen2(d + i, texel, pairs);
        i += 2 * pairs;
        texel += pairs;
    }
    while (i < n) {
        uint32_t v = *texel++;
        for (int k = 0; k < times && i < n; ++k) {
            d[i++] = v;
        }
    }
}

Rect2 normalised(Rect2 r, bool& flip_h, bool& flip_v) {
    if (r.size.x < 0) {
        r.position.x += r.size.x;
        r.size.x = -r.size.x;
        flip_h = !flip_h;
    }
    if (r.size.y < 0) {
        r.position.y += r.size.y;
        r.size.y = -r.size.y;
        flip_v = !flip_v;
    }
    return r;
}

// What a smooth or textured triangle puts on each pixel of a row: its colour
// (0..255, plus a half so truncating rounds) and its texel coordinates at the
// row's first pixel, and how much each grows per pixel to the right.
struct Shade {
    float c[4] = {}, dc[4] = {}; // r, g, b, a
    float u = 0, v = 0, du = 0, dv = 0;
};

struct Texels {
    const uint32_t* px = nullptr;
    int w = 0, h = 0;
};

// One row of a triangle, its blend mode and its kind of shading fixed at
// compile time: colours stepped along the row (Smooth) or the flat one, the
// texture sampled or not.
template <BlendMode M, bool Tex, bool Smooth>
void shade_row(uint32_t* d, int n, const Shade& s, const Mod& flat, const Texels& t) {
    // Kept in 0..top before truncating, NaN read as 0, so broken values
    // stay in range.
    auto within = [](float v, float top) { return v > 0.0f ? (v < top ? v : top) : 0.0f; };
    auto channel = [&](int ch, float k) {
        return uint32_t(within(s.c[ch] + s.dc[ch] * k, 255.0f));
    };
    const float last_x = float(t.w - 1), last_y = float(t.h - 1);
    for (int i = 0; i < n; ++i) {
        const float k = float(i);
        uint32_t r = flat.r, g = flat.g, b = flat.b, a = flat.a;
        if constexpr (Smooth) {
            r = channel(0, k);
            g = channel(1, k);
            b = channel(2, k);
            a = channel(3, k);
        }
        if constexpr (Tex) {
            int tx = int(within(s.u + s.du * k, last_x));
            int ty = int(within(s.v + s.dv * k, last_y));
            uint32_t texel = t.px[size_t(ty) * size_t(t.w) + size_t(tx)];
            a = mul255(texel >> 24, a);
            r = mul255((texel >> 16) & 0xFF, r);
            g = mul255((texel >> 8) & 0xFF, g);
            b = mul255(texel & 0xFF, b);
        }
        put<M>(d[i], a, r, g, b);
    }
}

using ShadeFn = void (*)(uint32_t*, int, const Shade&, const Mod&, const Texels&);

template <BlendMode M> ShadeFn shade_fn(bool tex, bool smooth) {
    if (tex) {
        return smooth ? shade_row<M, true, true> : shade_row<M, true, false>;
    }
    return shade_row<M, false, true>; // flat untextured rows are fills
}

ShadeFn shade_fn(BlendMode mode, bool tex, bool smooth) {
    return with_mode(mode, [&](auto M) { return shade_fn<decltype(M)::value>(tex, smooth); });
}

} // namespace

SoftwareRenderer::SoftwareRenderer(Size2i output) {
    output_.w = std::max(1, output.w);
    output_.h = std::max(1, output.h);
    output_.px.assign(size_t(output_.w) * size_t(output_.h), 0xFF000000u);
    output_.live = true;
}

void SoftwareRenderer::resize_output(Size2i size) {
    output_.w = std::max(1, size.w);
    output_.h = std::max(1, size.h);
    output_.px.assign(size_t(output_.w) * size_t(output_.h), 0xFF000000u);
    output_clipped_ = false;
    if (target_ == 0) {
        clipped_ = false;
    }
}

void SoftwareRenderer::present() {
    if (presenter_) {
        presenter_(output_.px.data(), {output_.w, output_.h});
    }
}

SoftwareRenderer::~SoftwareRenderer() {
    release_uploads();
}

SoftwareRenderer::Surface* SoftwareRenderer::surface(TextureId id) {
    if (id == 0) {
        return &output_;
    }
    return id <= textures_.size() && textures_[id - 1].live ? &textures_[id - 1] : nullptr;
}

const SoftwareRenderer::Surface* SoftwareRenderer::surface(TextureId id) const {
    return const_cast<SoftwareRenderer*>(this)->surface(id);
}

TextureId SoftwareRenderer::store(int w, int h) {
    if (w <= 0 || h <= 0) {
        return 0;
    }
    TextureId id;
    if (!free_ids_.empty()) {
        id = free_ids_.back();
        free_ids_.pop_back();
    } else {
        textures_.emplace_back();
        id = TextureId(textures_.size());
    }
    // Growing the list may have moved the current target.
    current_ = surface(target_);
    Surface& s = textures_[id - 1];
    s.w = w;
    s.h = h;
    s.px.assign(size_t(w) * size_t(h), 0);
    s.live = true;
    s.runs.clear();
    s.first.clear();
    return id;
}

TextureId SoftwareRenderer::create_texture(int w, int h, const uint8_t* rgba) {
    TextureId id = store(w, h);
    if (id != 0 && rgba) {
        Surface& s = textures_[id - 1];
        write_rgba(s, rgba);
        find_runs(s);
    }
    return id;
}

bool SoftwareRenderer::write_rgba(Surface& s, const uint8_t* rgba) {
    uint32_t alpha_changed = 0;
    uint32_t* px = s.px.data();
    const size_t n = s.px.size();
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = rgba + i * 4;
        uint32_t v;
        if constexpr (std::endian::native == std::endian::little) {
            // Bytes r, g, b, a read as one word (a on top), red and blue
            // swapped: word operations, which vectorise.
            uint32_t w;
            std::memcpy(&w, p, 4);
            v = (w & 0xFF00FF00u) | (w & 0xFFu) << 16 | ((w >> 16) & 0xFFu);
        } else {
            v = pack(p[3], p[0], p[1], p[2]);
        }
        alpha_changed |= (v ^ px[i]) >> 24;
        px[i] = v;
    }
    return alpha_changed != 0;
}

bool SoftwareRenderer::update_texture(TextureId id, const uint8_t* rgba) {
    Surface* s = id == 0 ? nullptr : surface(id);
    if (!s || !rgba) {
        return false;
    }
    // The runs follow alpha alone: a new colour at the same alpha keeps them.
    if (write_rgba(*s, rgba) && !s->first.empty()) {
        s->runs.clear();
        find_runs(*s);
    }
    return true;
}

void SoftwareRenderer::find_runs(Surface& s) {
    // Runs shorter than this, and gaps shorter than this, are not worth a
    // call of their own: they join their neighbours as blended pixels.
    constexpr int kShort = 4;
    s.first.assign(size_t(s.h) + 1, 0);
    for (int y = 0; y < s.h; ++y) {
        s.first[size_t(y)] = uint32_t(s.runs.size());
        const uint32_t* row = &s.px[size_t(y) * size_t(s.w)];
        const size_t row_start = s.runs.size();
        int x = 0;
        while (x < s.w) {
            uint32_t a = row[x] >> 24;
            if (a == 0) {
                ++x;
                continue;
            }
            bool opaque = a == 255;
            int end = x + 1;
            while (end < s.w && (row[end] >> 24) != 0 && ((row[end] >> 24) == 255) == opaque) {
                ++end;
            }
            Run run{x, end, opaque && end - x >= kShort};
            if (s.runs.size() > row_start) {
                Run& last = s.runs.back();
                bool close = run.begin - last.end < kShort;
                if (close && !last.opaque && !run.opaque) {
                    last.end = run.end; // one blended run over the small gap
                    x = end;
                    continue;
                }
                if (close && run.begin == last.end && last.opaque == run.opaque) {
                    last.end = run.end;
                    x = end;
                    continue;
                }
            }
            s.runs.push_back(run);
            x = end;
        }
    }
    s.first[size_t(s.h)] = uint32_t(s.runs.size());
}

TextureId SoftwareRenderer::create_target(int w, int h) {
    return store(w, h);
}

TextureId SoftwareRenderer::create_streaming(int w, int h) {
    return store(w, h);
}

void SoftwareRenderer::destroy_texture(TextureId id) {
    if (id == 0 || !surface(id)) {
        return;
    }
    if (target_ == id) {
        set_target(0);
    }
    Surface& s = textures_[id - 1];
    s = Surface{};
    free_ids_.push_back(id);
}

Size2i SoftwareRenderer::texture_size(TextureId id) const {
    const Surface* s = id == 0 ? nullptr : surface(id);
    return s ? Size2i{s->w, s->h} : Size2i{};
}

void SoftwareRenderer::set_target(TextureId id) {
    Surface* s = id == 0 ? nullptr : surface(id);
    if (target_ == 0 && s) {
        output_clipped_ = clipped_;
        output_clip_ = clip_;
    }
    if (s) {
        clipped_ = false;
    } else if (target_ != 0) {
        clipped_ = output_clipped_;
        clip_ = output_clip_;
    }
    target_ = s ? id : 0;
    current_ = s ? s : &output_;
}

void SoftwareRenderer::set_clip(const Rect2* rect) {
    clipped_ = rect != nullptr;
    if (rect) {
        // Rounded like the SDL backend's clip rectangles.
        int x0 = pixel_round(rect->position.x), y0 = pixel_round(rect->position.y);
        int x1 = pixel_round(rect->position.x + rect->size.x);
        int y1 = pixel_round(rect->position.y + rect->size.y);
        clip_ = {x0, y0, x1, y1};
    }
}

SoftwareRenderer::Box SoftwareRenderer::drawable() const {
    Box b{0, 0, current_->w, current_->h};
    if (clipped_) {
        b = {std::max(b.x0, clip_.x0), std::max(b.y0, clip_.y0), std::min(b.x1, clip_.x1),
             std::min(b.y1, clip_.y1)};
    }
    return b;
}

void SoftwareRenderer::clear(Color c) {
    // Like SDL: the whole target, whatever the clip.
    Mod k = mod_of(c);
    std::fill(current_->px.begin(), current_->px.end(), pack(k.a, k.r, k.g, k.b));
}

void SoftwareRenderer::fill_rect(const Rect2& rect, Color c, BlendMode mode) {
    // SDL truncates a float rectangle to whole pixels, at least one wide.
    int x = pixel(rect.position.x), y = pixel(rect.position.y);
    int w = std::max(1, pixel(rect.size.x)), h = std::max(1, pixel(rect.size.y));
    if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) {
        return;
    }
    Box b = drawable();
    Box r{std::max(b.x0, x), std::max(b.y0, y), std::min(b.x1, x + w), std::min(b.y1, y + h)};
    if (r.empty()) {
        return;
    }
    Mod k = mod_of(c);
    const int n = r.x1 - r.x0;
    Surface& s = *current_;
    for (int yy = r.y0; yy < r.y1; ++yy) {
        fill_run(&s.px[size_t(yy) * size_t(s.w) + size_t(r.x0)], n, k, mode);
    }
}

void SoftwareRenderer::copy(TextureId id, const Rect2& src_rect, const Rect2& dst_rect, Color mod,
                            BlendMode mode, bool flip_h, bool flip_v) {
    const Surface* tex = id == 0 ? nullptr : surface(id);
    if (!tex || dst_rect.size.x == 0 || dst_rect.size.y == 0) {
        return;
    }
    Rect2 dst = normalised(dst_rect, flip_h, flip_v);
    // The source rounded to whole texels and kept inside the texture (the
    // destination is not adjusted, as in SDL).
    int sx0 = std::max(0, pixel_round(src_rect.position.x));
    int sy0 = std::max(0, pixel_round(src_rect.position.y));
    int sx1 = std::min(tex->w, pixel_round(src_rect.position.x + src_rect.size.x));
    int sy1 = std::min(tex->h, pixel_round(src_rect.position.y + src_rect.size.y));
    int sw = sx1 - sx0, sh = sy1 - sy0;
    int dx = pixel(dst.position.x), dy = pixel(dst.position.y);
    int dw = pixel(dst.size.x), dh = pixel(dst.size.y);
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) {
        return;
    }
    Box b = drawable();
    Box r{std::max(b.x0, dx), std::max(b.y0, dy), std::min(b.x1, dx + dw), std::min(b.y1, dy + dh)};
    if (r.empty()) {
        return;
    }
    // Copying a target onto itself reads what it writes; go through a copy.
    std::vector<uint32_t> own;
    const uint32_t* pixels = tex->px.data();
    if (tex == current_) {
        own = tex->px;
        pixels = own.data();
    }
    // Nearest sampling at the centre of each destination pixel, in 16.16.
    const int64_t inc_x = (int64_t(sw) << 16) / dw, inc_y = (int64_t(sh) << 16) / dh;
    const int n = r.x1 - r.x0;
    const bool straight = sw == dw && !flip_h;
    const int* cols = nullptr;
    if (!straight) {
        columns_.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            int64_t k = r.x0 + i - dx;
            if (flip_h) {
                k = dw - 1 - k;
            }
            columns_[size_t(i)] = std::min(sw - 1, int((k * inc_x + inc_x / 2) >> 16));
        }
        cols = columns_.data();
    }
    Mod m = mod_of(mod);
    RowFn fn = row_fn(mode, m);
    Surface& out = *current_;
    // Whole-number scales up (the world onto the frame) repeat each texel.
    const int times = !flip_h && dw % sw == 0 ? dw / sw : 0;
    const bool plain = mode == BlendMode::None && !m.rgb() && m.a == 255;
    // Blends of a picture skip its empty stretches (a transparent texel
    // stays transparent however it is modulated), and without a modulation
    // copy its opaque stretches without blending.
    const bool spans = mode == BlendMode::Blend && !tex->first.empty() && tex != current_;
    const bool plain_mod = !m.rgb() && m.a == 255;
    RowFn opaque_fn = plain_mod ? row_fn(BlendMode::None, m) : fn;
    // The first destination column (within the picture, before mirroring)
    // that samples source column c or one after it.
    auto first_sampling = [&](int c) {
        if (sw == dw) {
            return c;
        }
        int64_t num = (int64_t(c) << 16) - inc_x / 2;
        return num <= 0 ? 0 : int((num + inc_x - 1) / inc_x);
    };
    int last_row = -1;
    for (int y = r.y0; y < r.y1; ++y) {
        int64_t k = y - dy;
        if (flip_v) {
            k = dh - 1 - k;
        }
        int row = sh == dh ? int(k) : std::min(sh - 1, int((k * inc_y + inc_y / 2) >> 16));
        uint32_t* d = &out.px[size_t(y) * size_t(out.w) + size_t(r.x0)];
        if (mode == BlendMode::None && row == last_row) {
            // A scaled-up row repeats the one above it.
            std::memcpy(d, d - out.w, size_t(n) * 4);
            continue;
        }
        const uint32_t* s = pixels + size_t(sy0 + row) * size_t(tex->w) + size_t(sx0);
        last_row = row;
        if (spans) {
            const uint32_t y_src = uint32_t(sy0 + row);
            for (uint32_t i = tex->first[y_src]; i < tex->first[y_src + 1]; ++i) {
                const Run& run = tex->runs[i];
                int lo = std::max(0, run.begin - sx0), hi = std::min(sw, run.end - sx0);
                if (hi <= lo) {
                    continue;
                }
                // The run in destination columns, within the clipped row.
                int kf = first_sampling(lo), kt = std::min(dw, first_sampling(hi));
                if (flip_h) {
                    std::tie(kf, kt) = std::pair(dw - kt, dw - kf);
                }
                int from = std::max(r.x0, dx + kf), to = std::min(r.x1, dx + kt);
                if (to <= from) {
                    continue;
                }
                int skip = from - r.x0;
                if (run.opaque && plain_mod && times > 1) {
                    widen_row(d + skip, s, from - dx, to - from, times);
                    continue;
                }
                if (times > 1) {
                    // A whole-number scale-up: the run's texels widened in a
                    // row of their own, then blended straight along.
                    widened_.resize(size_t(to - from));
                    widen_row(widened_.data(), s, from - dx, to - from, times);
                    (run.opaque ? opaque_fn : fn)(d + skip, widened_.data(), nullptr, to - from, m);
                    continue;
                }
                const uint32_t* at = straight ? s + (from - dx) : s;
                const int* at_cols = straight ? nullptr : cols + skip;
                (run.opaque ? opaque_fn : fn)(d + skip, at, at_cols, to - from, m);
            }
            continue;
        }
        if (plain && times > 1) {
            widen_row(d, s, r.x0 - dx, n, times);
            continue;
        }
        fn(d, straight ? s + (r.x0 - dx) : s, cols, n, m);
    }
}

void SoftwareRenderer::geometry(TextureId tex_id, std::span<const Vertex> vertices,
                                std::span<const int> indices, BlendMode mode) {
    if (vertices.empty() || indices.size() < 3) {
        return;
    }
    const Surface* tex = nullptr;
    if (tex_id != 0) {
        tex = surface(tex_id);
        if (!tex || tex == current_) {
            return;
        }
    }
    Box b = drawable();
    if (b.empty()) {
        return;
    }
    const size_t count = vertices.size();
    // Corners are shared between triangles: their colours as bytes, once.
    vertex_colors_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        Mod m = mod_of(vertices[i].color);
        vertex_colors_[i] = pack(m.a, m.r, m.g, m.b);
    }
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || size_t(i0) >= count || size_t(i1) >= count ||
            size_t(i2) >= count) {
            continue;
        }
        triangle(
            vertices[size_t(i0)], vertices[size_t(i1)], vertices[size_t(i2)],
            {vertex_colors_[size_t(i0)], vertex_colors_[size_t(i1)], vertex_colors_[size_t(i2)]},
            tex, mode, b);
    }
}

void SoftwareRenderer::triangle(const Vertex& a, const Vertex& b0, const Vertex& c0,
                                std::array<uint32_t, 3> argb, const Surface* tex, BlendMode mode,
                                const Box& box) {
    auto edge = [](Vec2 p, Vec2 q, float x, float y) {
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    float area = edge(a.position, b0.position, c0.position.x, c0.position.y);
    if (!(std::fabs(area) > 1e-6f) || !std::isfinite(area)) {
        return;
    }
    // Wound one way, so inside means all three edges non-negative.
    const bool area_was_negative = area < 0;
    const Vertex& b = area_was_negative ? c0 : b0;
    const Vertex& c = area_was_negative ? b0 : c0;
    area = std::fabs(area);
    const Vec2 p[3] = {a.position, b.position, c.position};
    float minx = std::min({p[0].x, p[1].x, p[2].x}), maxx = std::max({p[0].x, p[1].x, p[2].x});
    float miny = std::min({p[0].y, p[1].y, p[2].y}), maxy = std::max({p[0].y, p[1].y, p[2].y});
    int x0 = std::max(box.x0, pixel(std::floor(minx))),
        x1 = std::min(box.x1, pixel(std::ceil(maxx)));
    int y0 = std::max(box.y0, pixel(std::floor(miny))),
        y1 = std::min(box.y1, pixel(std::ceil(maxy)));
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    // Edge k is opposite vertex k. A pixel centre exactly on an edge belongs
    // to the triangle only on a top or left edge, so triangles that share an
    // edge never both draw it. `step` is how much the edge function grows
    // per pixel to the right: edges it grows along bound a row on the left.
    // Where a slanted edge crosses the row through cy, in columns (a pixel
    // whose left side is at g has its centre on the edge): g = g0 + dg * (cy
    // - from.y). Farther than `margin` from a whole column (beyond what
    // rounding can move it) the first column past the crossing is certain;
    // nearer, the exact test decides.
    //
    // A row meets the triangle between the two edges that span its height,
    // so an edge is tested only on rows within its own height (widened by
    // what rounding could move it, where the exact test still decides).
    struct Edge {
        Vec2 from, to;
        bool top_left;
        float step;
        float g0, dg, margin;
        float top, bottom;
    };
    const float reach = 2.0f + std::max(std::fabs(float(x0)), std::fabs(float(x1)));
    const float pad = (2.0f + std::fabs(miny) + std::fabs(maxy)) * (1.0f / 65536.0f);
    auto make = [&](Vec2 from, Vec2 to) {
        float dy = to.y - from.y, dx = to.x - from.x;
        bool top_left = dy < 0 || (dy == 0 && dx > 0);
        float margin = (reach + std::fabs(from.x)) * (1.0f / 65536.0f);
        return Edge{from,
                    to,
                    top_left,
                    -dy,
                    from.x - 0.5f,
                    dy != 0 ? dx / dy : 0.0f,
                    margin,
                    std::min(from.y, to.y) - pad,
                    std::max(from.y, to.y) + pad};
    };
    const Edge e[3] = {make(p[1], p[2]), make(p[2], p[0]), make(p[0], p[1])};
    if (area_was_negative) {
        std::swap(argb[1], argb[2]);
    }
    auto unpack = [](uint32_t w) {
        return Mod{(w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF, w >> 24};
    };
    const Mod col[3] = {unpack(argb[0]), unpack(argb[1]), unpack(argb[2])};
    const bool flat = argb[0] == argb[1] && argb[0] == argb[2];
    const ShadeFn shade_row = flat && !tex ? nullptr : shade_fn(mode, tex != nullptr, !flat);
    // What a shaded row samples, as planes over the target: a value at the
    // first corner and its growth per pixel across and down (from the
    // barycentric weights' growth: edge k's function over the area).
    struct Plane {
        float at = 0, dx = 0, dy = 0;
    };
    Plane planes[6]; // r, g, b, a, then u and v in texels
    const Vec2 origin = p[0];
    if (shade_row) {
        const float inv_area = 1.0f / area;
        float wx[3], wy[3];
        for (int k = 0; k < 3; ++k) {
            wx[k] = e[k].step * inv_area;
            wy[k] = (e[k].to.x - e[k].from.x) * inv_area;
        }
        auto plane = [&](float f0, float f1, float f2) {
            return Plane{f0, f0 * wx[0] + f1 * wx[1] + f2 * wx[2],
                         f0 * wy[0] + f1 * wy[1] + f2 * wy[2]};
        };
        const int shift[4] = {16, 8, 0, 24}; // r, g, b, a in 0xAARRGGBB
        for (int ch = 0; ch < 4; ++ch) {
            auto byte = [&](size_t k) { return float((argb[k] >> shift[ch]) & 0xFF); };
            planes[ch] = plane(byte(0), byte(1), byte(2));
        }
        if (tex) {
            const Vec2 uv[3] = {a.uv, b.uv, c.uv};
            const float w = float(tex->w), h = float(tex->h);
            planes[4] = plane(uv[0].x * w, uv[1].x * w, uv[2].x * w);
            planes[5] = plane(uv[0].y * h, uv[1].y * h, uv[2].y * h);
        }
    }
    const Texels texels = tex ? Texels{tex->px.data(), tex->w, tex->h} : Texels{};
    Shade shade;
    for (int ch = 0; ch < 4; ++ch) {
        shade.dc[ch] = planes[ch].dx;
    }
    shade.du = planes[4].dx;
    shade.dv = planes[5].dx;
    Surface& out = *current_;
    for (int y = y0; y < y1; ++y) {
        const float cy = float(y) + 0.5f;
        // The run of pixels inside on this row (a triangle is convex): each
        // edge's crossing of the row is guessed, then settled by the exact
        // test, so shared edges split their pixels exactly.
        if (cy < miny - pad || cy > maxy + pad) {
            continue;
        }
        int lo = x0, hi = x1;
        for (const Edge& ed : e) {
            if (cy < ed.top || cy > ed.bottom) {
                continue;
            }
            auto in = [&](int x) {
                float w = edge(ed.from, ed.to, float(x) + 0.5f, cy);
                return w > 0.0f || (w == 0.0f && ed.top_left);
            };
            if (ed.step == 0.0f) {
                if (!in(x0)) {
                    hi = lo;
                }
                continue;
            }
            const float g = ed.g0 + ed.dg * (cy - ed.from.y), margin = ed.margin;
            int x = x0;
            bool sure = true;
            if (g >= float(x1) + margin) {
                x = x1;
            } else if (g > float(x0) - margin) {
                float guess = g > float(x0) ? (g < float(x1) ? g : float(x1)) : float(x0);
                x = int(guess);
                x += float(x) < guess ? 1 : 0; // ceil
                float gap = float(x) - g;
                sure = gap > margin && gap < 1.0f - margin;
            }
            if (ed.step > 0.0f) { // x: the first pixel inside
                while (!sure && x > x0 && in(x - 1)) {
                    --x;
                }
                while (!sure && x < x1 && !in(x)) {
                    ++x;
                }
                lo = std::max(lo, x);
            } else { // x: the first pixel past the run
                while (!sure && x > x0 && !in(x - 1)) {
                    --x;
                }
                while (!sure && x < x1 && in(x)) {
                    ++x;
                }
                hi = std::min(hi, x);
            }
        }
        if (hi <= lo) {
            continue;
        }
        uint32_t* row = &out.px[size_t(y) * size_t(out.w)];
        if (!shade_row) {
            fill_run(row + lo, hi - lo, col[0], mode);
            continue;
        }
        // The planes at the run's first pixel; the row steps on from there.
        const float across = float(lo) + 0.5f - origin.x, down = cy - origin.y;
        auto at = [&](const Plane& pl) { return pl.at + pl.dx * across + pl.dy * down; };
        for (int ch = 0; ch < 4; ++ch) {
            shade.c[ch] = at(planes[ch]) + 0.5f;
        }
        shade.u = at(planes[4]);
        shade.v = at(planes[5]);
        shade_row(row + lo, hi - lo, shade, col[0], texels);
    }
}

PixelBuffer SoftwareRenderer::read_pixels() {
    PixelBuffer buf;
    buf.width = current_->w;
    buf.height = current_->h;
    buf.rgba.resize(current_->px.size() * 4);
    uint8_t* o = buf.rgba.data();
    for (uint32_t p : current_->px) {
        o[0] = uint8_t(p >> 16);
        o[1] = uint8_t(p >> 8);
        o[2] = uint8_t(p);
        o[3] = uint8_t(p >> 24);
        o += 4;
    }
    return buf;
}

bool SoftwareRenderer::read_argb(int x, int y, int w, int h, uint32_t* out) {
    const Surface& s = *current_;
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || int64_t(x) + w > s.w || int64_t(y) + h > s.h) {
        return false;
    }
    for (int row = 0; row < h; ++row) {
        std::memcpy(out + size_t(row) * size_t(w), &s.px[size_t(y + row) * size_t(s.w) + size_t(x)],
                    size_t(w) * 4);
    }
    return true;
}

void SoftwareRenderer::update_argb(TextureId id, int w, int h, const uint32_t* pixels) {
    Surface* s = id == 0 ? nullptr : surface(id);
    if (!s || !pixels) {
        return;
    }
    s->runs.clear();
    s->first.clear();
    const int stride = w;
    w = std::min(w, s->w);
    h = std::min(h, s->h);
    for (int row = 0; row < h; ++row) {
        std::memcpy(&s->px[size_t(row) * size_t(s->w)], pixels + size_t(row) * size_t(stride),
                    size_t(std::max(0, w)) * 4);
    }
}

uint32_t* SoftwareRenderer::argb_pixels(TextureId id, Size2i* size) {
    Surface* s = surface(id);
    if (!s) {
        return nullptr;
    }
    if (size) {
        *size = {s->w, s->h};
    }
    return s->px.data();
}

} // namespace rw
