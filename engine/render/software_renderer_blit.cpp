// SoftwareRenderer's blits: a texture's rectangle onto the target, sampled
// nearest as SDL does, with fast rows for what pixel art is made of.

#include "engine/render/software_blend.h"
#include "engine/render/software_renderer.h"

#include <cstring>
#include <tuple>

namespace rw {

using namespace software_blend;

namespace {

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

RowFn row_fn(BlendMode mode, const Mod& m) {
    bool rgb = m.rgb(), a = m.a != 255;
    return with_mode(mode,
                     [&](auto mode_tag) { return row_fn<decltype(mode_tag)::value>(rgb, a); });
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

} // namespace

// What one copy() draws, worked out before its rows: the source in whole
// texels (kept inside the texture; the destination is not adjusted, as in
// SDL), the destination in whole pixels, what of it lies in the drawable
// box, and the row functions for its blend and modulation. Sampling is
// nearest, at the centre of each destination pixel, in 16.16.
struct SoftwareRenderer::Blit {
    int sx0 = 0, sy0 = 0, sw = 0, sh = 0;
    int dx = 0, dy = 0, dw = 0, dh = 0;
    Box r;
    bool flip_h = false, flip_v = false;
    int64_t inc_x = 0, inc_y = 0;
    int n = 0;             // pixels drawn per row
    bool straight = false; // source columns one for one
    // Whole-number scales up (the world onto the frame) repeat each texel.
    int times = 0;
    Mod m;
    RowFn fn = nullptr;
    // Without a modulation, opaque runs copy without blending.
    bool plain_mod = false;
    RowFn opaque_fn = nullptr;

    Blit(const Surface& tex, const Rect2& src_rect, const Rect2& dst_rect, bool fh, bool fv,
         const Box& drawable, Color mod, BlendMode mode)
        : flip_h(fh), flip_v(fv) {
        Rect2 dst = normalised(dst_rect, flip_h, flip_v);
        sx0 = std::max(0, pixel_round(src_rect.position.x));
        sy0 = std::max(0, pixel_round(src_rect.position.y));
        sw = std::min(tex.w, pixel_round(src_rect.position.x + src_rect.size.x)) - sx0;
        sh = std::min(tex.h, pixel_round(src_rect.position.y + src_rect.size.y)) - sy0;
        dx = pixel(dst.position.x);
        dy = pixel(dst.position.y);
        dw = pixel(dst.size.x);
        dh = pixel(dst.size.y);
        if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) {
            return;
        }
        const Box& b = drawable;
        r = {std::max(b.x0, dx), std::max(b.y0, dy), std::min(b.x1, dx + dw),
             std::min(b.y1, dy + dh)};
        if (r.empty()) {
            return;
        }
        inc_x = (int64_t(sw) << 16) / dw;
        inc_y = (int64_t(sh) << 16) / dh;
        n = r.x1 - r.x0;
        straight = sw == dw && !flip_h;
        times = !flip_h && dw % sw == 0 ? dw / sw : 0;
        m = mod_of(mod);
        fn = row_fn(mode, m);
        plain_mod = !m.rgb() && m.a == 255;
        opaque_fn = plain_mod ? row_fn(BlendMode::None, m) : fn;
    }

    // The source column of each destination column drawn.
    const int* columns(std::vector<int>& out) const {
        out.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            int64_t k = r.x0 + i - dx;
            if (flip_h) {
                k = dw - 1 - k;
            }
            out[size_t(i)] = std::min(sw - 1, int((k * inc_x + inc_x / 2) >> 16));
        }
        return out.data();
    }

    // The source row (from sy0) that destination row y samples.
    int source_row(int y) const {
        int64_t k = y - dy;
        if (flip_v) {
            k = dh - 1 - k;
        }
        return sh == dh ? int(k) : std::min(sh - 1, int((k * inc_y + inc_y / 2) >> 16));
    }

    // The first destination column (within the picture, before mirroring)
    // that samples source column c or one after it.
    int first_sampling(int c) const {
        if (sw == dw) {
            return c;
        }
        int64_t num = (int64_t(c) << 16) - inc_x / 2;
        return num <= 0 ? 0 : int((num + inc_x - 1) / inc_x);
    }

    // A blended row of a picture, run by run: its empty stretches skipped (a
    // transparent texel stays transparent however it is modulated). d is the
    // row's first drawn pixel, s the source row at sx0.
    void runs_row(uint32_t* d, const uint32_t* s, const Surface& tex, int row, const int* cols,
                  std::vector<uint32_t>& widened) const {
        const uint32_t y_src = uint32_t(sy0 + row);
        for (uint32_t i = tex.first[y_src]; i < tex.first[y_src + 1]; ++i) {
            const Run& run = tex.runs[i];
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
                widened.resize(size_t(to - from));
                widen_row(widened.data(), s, from - dx, to - from, times);
                (run.opaque ? opaque_fn : fn)(d + skip, widened.data(), nullptr, to - from, m);
                continue;
            }
            const uint32_t* at = straight ? s + (from - dx) : s;
            const int* at_cols = straight ? nullptr : cols + skip;
            (run.opaque ? opaque_fn : fn)(d + skip, at, at_cols, to - from, m);
        }
    }
};

void SoftwareRenderer::copy(TextureId id, const Rect2& src_rect, const Rect2& dst_rect, Color mod,
                            BlendMode mode, bool flip_h, bool flip_v) {
    const Surface* tex = id == 0 ? nullptr : surface(id);
    if (!tex || dst_rect.size.x == 0 || dst_rect.size.y == 0) {
        return;
    }
    const Blit blit(*tex, src_rect, dst_rect, flip_h, flip_v, drawable(), mod, mode);
    const Box& r = blit.r;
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
    const int n = blit.n;
    const int* cols = blit.straight ? nullptr : blit.columns(columns_);
    Surface& out = *current_;
    const bool plain = mode == BlendMode::None && blit.plain_mod;
    // Blends of a picture go run by run (see runs_row).
    const bool spans = mode == BlendMode::Blend && !tex->first.empty() && tex != current_;
    int last_row = -1;
    for (int y = r.y0; y < r.y1; ++y) {
        const int row = blit.source_row(y);
        uint32_t* d = &out.px[size_t(y) * size_t(out.w) + size_t(r.x0)];
        if (mode == BlendMode::None && row == last_row) {
            // A scaled-up row repeats the one above it.
            std::memcpy(d, d - out.w, size_t(n) * 4);
            continue;
        }
        const uint32_t* s = pixels + size_t(blit.sy0 + row) * size_t(tex->w) + size_t(blit.sx0);
        last_row = row;
        if (spans) {
            blit.runs_row(d, s, *tex, row, cols, widened_);
        } else if (plain && blit.times > 1) {
            widen_row(d, s, r.x0 - blit.dx, n, blit.times);
        } else {
            blit.fn(d, blit.straight ? s + (r.x0 - blit.dx) : s, cols, n, blit.m);
        }
    }
}

} // namespace rw
