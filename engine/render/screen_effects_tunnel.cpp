// The time tunnel of an era switch: a zoom blur with a swirl and a bright
// rim, on the pixel path worked out per block and mixed into the frame.

#include "engine/render/screen_effects.h"

#include "engine/render/pixel_rows.h"
#include "engine/render/screen_effect_pixels.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rw {

using namespace screen_effect_pixels;

namespace {

// Blue, green and red of an ARGB pixel, each in a 16-bit lane.
inline uint64_t spread(uint32_t q) {
    return (q & 0xFFu) | uint64_t(q & 0xFF00u) << 8 | uint64_t(q & 0xFF0000u) << 16;
}

} // namespace

// One time-tunnel frame: zoom-blurred, turned copies around the centre over
// the original, and a bright rim.
struct ScreenEffects::TunnelPlan {
    static constexpr int kCopies = 6;
    float e = 0.0f;
    int n = 0;
    float scale[kCopies] = {}, angle[kCopies] = {};
    uint32_t weight[kCopies] = {}; // of 256
    uint32_t keep = 256;           // the original's share, of 256
    float rim_gain = 0.0f;

    // The rim's glow at squared distance d2 from the centre (1 at the corners), of 1.
    float glow(float d2) const {
        float d = std::sqrt(d2);
        float r = clampf((d - 0.5f) / 0.5f, 0.0f, 1.0f);
        return r * r * rim_gain + 0.05f * e;
    }
};

void ScreenEffects::tunnel(TextureId target, Size2i target_size, Rect2 rect, float power,
                           float opacity, double time) {
    float e = clampf(power, 0.0f, 1.0f) * clampf(opacity, 0.0f, 1.0f);
    const Area a = clip_area(rect, target_size);
    if (e <= 0.001f || a.w <= 0 || a.h <= 0) {
        return;
    }
    // Zoom blur with a swirl: copies blown up around the centre, each turned
    // a little further, laid over one another with fading weights.
    TunnelPlan plan;
    plan.e = e;
    // Weaker blurs need fewer copies; the effect fades out fast, so most of
    // its frames are cheap.
    plan.n = std::clamp(int(std::ceil(e * float(TunnelPlan::kCopies))), 2, TunnelPlan::kCopies);
    const int n = plan.n;
    float swirl = std::sin(float(time) * 1.7f) >= 0 ? 1.0f : -1.0f;
    float rest = 1.0f; // weight left for the original
    float weights[TunnelPlan::kCopies];
    for (int k = n - 1; k >= 0; --k) {
        float t = float(k + 1) / float(n);
        float w = e * 0.55f * (1.0f - t * 0.6f);
        weights[k] = w * rest;
        rest *= 1.0f - w;
    }
    for (int k = 0; k < n; ++k) {
        float t = float(k + 1) / float(n);
        plan.scale[k] = 1.0f + e * 0.22f * t;
        plan.angle[k] = -swirl * e * 0.10f * t;
        plan.weight[k] = std::min(plan.keep, uint32_t(std::lround(weights[k] * 256.0f)));
        plan.keep -= plan.weight[k];
    }
    plan.rim_gain = clampf(e * 0.9f, 0.0f, 1.0f);
    if (path_for(target) == Path::Draws) {
        tunnel_draws(plan, target, a);
    } else {
        tunnel_pixels(plan, target, a);
    }
}

void ScreenEffects::tunnel_draws(const TunnelPlan& plan, TextureId target, const Area& a) {
    if (!snapshot(target, a)) {
        return;
    }
    const float img_w = float(a.w), img_h = float(a.h);
    const Vec2 centre{img_w * 0.5f, img_h * 0.5f}, at{float(a.x), float(a.y)};
    float k = float(plan.keep) / 256.0f;
    renderer_.copy(snap_, Rect2(0, 0, img_w, img_h), Rect2(at.x, at.y, img_w, img_h), {k, k, k, 1},
                   BlendMode::None);
    // Each copy: the snapshot blown up by its scale and turned by its angle
    // around the centre, added at its weight. The pixel path looks up
    // src = centre + R(angle) (p - centre) / scale, so the picture turns by
    // -angle.
    for (int i = 0; i < plan.n; ++i) {
        float w = float(plan.weight[i]) / 256.0f, s = plan.scale[i];
        Rect2 dst(at.x + centre.x * (1.0f - s), at.y + centre.y * (1.0f - s), img_w * s, img_h * s);
        renderer_.copy_rotated(snap_, Rect2(0, 0, img_w, img_h), dst,
                               -plan.angle[i] * 180.0f / 3.14159265f, centre * s, {w, w, w, 1},
                               BlendMode::Add);
    }
    // The rim: its shape (squared, from the middle of the way out) is one
    // picture made once per size, added tinted by the effect's strength;
    // the light wash over everything is one fill.
    Size2i rim{std::max(1, a.w / 4), std::max(1, a.h / 4)};
    if (rim_ == 0 || rim_size_ != rim) {
        renderer_.destroy_texture(rim_);
        rim_size_ = rim;
        std::vector<uint8_t> px(size_t(rim.w) * size_t(rim.h) * 4);
        for (int y = 0; y < rim.h; ++y) {
            for (int x = 0; x < rim.w; ++x) {
                float dx = (float(x) + 0.5f) / float(rim.w) * 2.0f - 1.0f;
                float dy = (float(y) + 0.5f) / float(rim.h) * 2.0f - 1.0f;
                float d = std::sqrt(std::min(1.0f, (dx * dx + dy * dy) * 0.5f));
                float r = clampf((d - 0.5f) / 0.5f, 0.0f, 1.0f);
                uint8_t v = uint8_t(std::lround(r * r * 255.0f));
                uint8_t* p = &px[(size_t(y) * size_t(rim.w) + size_t(x)) * 4];
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        }
        rim_ = renderer_.create_texture(rim.w, rim.h, px.data());
    }
    const Color cold{140.0f / 255.0f, 215.0f / 255.0f, 1.0f, 1.0f};
    float g = plan.rim_gain;
    renderer_.copy(rim_, Rect2(0, 0, float(rim.w), float(rim.h)), Rect2(at.x, at.y, img_w, img_h),
                   {cold.r * g, cold.g * g, cold.b * g, 1}, BlendMode::Add);
    float wash = 0.05f * plan.e;
    renderer_.fill_rect(Rect2(at.x, at.y, img_w, img_h),
                        {cold.r * wash, cold.g * wash, cold.b * wash, 1}, BlendMode::Add);
}

// The tunnel on the pixel path. The copies and the rim are smooth blurs, so
// they are worked out once per block of kBlockX x kBlockY pixels and only the
// original is mixed in at full resolution.
struct ScreenEffects::TunnelBlocks {
    struct Copy {
        int32_t ux, uy, vx, vy; // 16.16 block-size source step per block across, down
        int32_t u0, v0;         // 16.16 block-size source of the first block
        uint32_t weight;        // of 256
    };
    // The bright rim looked up by squared distance from the centre.
    static constexpr int kRing = 1024;

    int n = 0;
    Copy copies[TunnelPlan::kCopies];
    uint32_t ring[kRing + 1];
    int img_w = 0, img_h = 0, blocks_w = 0, blocks_h = 0; // pixels, blocks
    float cx = 0, cy = 0;
    std::vector<float> col_d2; // per block column: half the squared distance across

    TunnelBlocks(const TunnelPlan& plan, int w, int h)
        : n(plan.n), img_w(w), img_h(h), blocks_w((w + kBlockX - 1) / kBlockX),
          blocks_h((h + kBlockY - 1) / kBlockY), cx(float(w) * 0.5f), cy(float(h) * 0.5f),
          col_d2(static_cast<size_t>(blocks_w)) {
        for (int k = 0; k < n; ++k) {
            float c = std::cos(plan.angle[k]) / plan.scale[k];
            float sn = std::sin(plan.angle[k]) / plan.scale[k];
            // src = centre + R * (p - centre) / scale, with p the centre of the
            // first block, scaled down to land on the block-size source.
            float bx = kBlockX / 2.0f - cx, by = kBlockY / 2.0f - cy;
            // One block across or down, in blocks of the source.
            constexpr float kAspect = float(kBlockX) / float(kBlockY);
            auto fx = [](float v) { return int32_t(std::lround(double(v) * 65536.0)); };
            copies[k] = {fx(c),
                         fx(sn * kAspect),
                         fx(-sn / kAspect),
                         fx(c),
                         fx((cx + c * bx - sn * by) / float(kBlockX)),
                         fx((cy + sn * bx + c * by) / float(kBlockY)),
                         plan.weight[k]};
        }
        for (int i = 0; i <= kRing; ++i) {
            ring[i] = uint32_t(plan.glow(float(i) / float(kRing)) * 256.0f);
        }
        for (int bx = 0; bx < blocks_w; ++bx) {
            float dx = (float(kBlockX * bx) + kBlockX / 2.0f - cx) / cx;
            col_d2[size_t(bx)] = dx * dx * 0.5f;
        }
    }

    // The source at block size, one box-filtered pixel per block (alpha 0),
    // so the copies read a fraction of the memory and it stays in the cache.
    // Summing, blue, green and red each take a 16-bit lane, so a copy's
    // weight multiplies all three at once and the weighted sum of the copies
    // fits each lane (the weights add up to at most 256).
    void shrink(const Pixels& px, std::vector<uint32_t>& half) const {
        half.resize(size_t(blocks_w) * size_t(blocks_h));
        for (int by = 0; by < blocks_h; ++by) {
            // Each block's four corners of its quarters averaged: a box filter,
            // so small bright details do not flicker in and out of the copies.
            const uint32_t* top = px.row(kBlockY * by);
            const uint32_t* low = px.row(std::min(img_h - 1, kBlockY * by + kBlockY / 2));
            uint32_t* h = &half[size_t(by) * size_t(blocks_w)];
            int bx = 0;
#if defined(__SSE2__)
            const __m128i z = _mm_setzero_si128();
            for (; kBlockX * bx + kBlockX <= img_w; ++bx) {
                __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + kBlockX * bx));
                __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low + kBlockX * bx));
                // Pixels 0 and 1 of the block's two rows in the low half, 2 and 3 in the high one.
                __m128i s =
                    _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(t, z), _mm_unpackhi_epi8(t, z)),
                                  _mm_add_epi16(_mm_unpacklo_epi8(l, z), _mm_unpackhi_epi8(l, z)));
                h[bx] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_srli_epi16(s, 2), z))) &
                        0x00FFFFFFu;
            }
#endif
            for (; bx < blocks_w; ++bx) {
                int l = kBlockX * bx, r = std::min(img_w - 1, l + kBlockX / 2);
                uint64_t sum4 = spread(top[l]) + spread(top[r]) + spread(low[l]) + spread(low[r]);
                uint64_t q = (sum4 >> 2) & 0x000000FF00FF00FFull;
                h[bx] = uint32_t(q & 0xFF) | uint32_t(q >> 16 & 0xFF) << 8 |
                        uint32_t(q >> 32 & 0xFF) << 16;
            }
        }
    }

    // The colour to add to each block of block row `by` (alpha 0): its
    // copies summed from the block-size source `src` and its rim added,
    // saturating.
    void row_colours(int by, const uint32_t* src, uint32_t* colours) const {
        const float dy = (float(kBlockY * by) + kBlockY / 2.0f - cy) / cy;
        const float dy2 = dy * dy * 0.5f;
        int bx = 0;
#if defined(__SSE2__)
        bx = row_colours_sse2(by, dy2, src, colours);
#endif
        const int32_t max_u = (blocks_w - 1) << 16, max_v = (blocks_h - 1) << 16;
        for (; bx < blocks_w; ++bx) {
            uint64_t t = 0;
            for (int k = 0; k < n; ++k) {
                const Copy& cp = copies[k];
                int32_t u = cp.u0 + cp.vx * by + cp.ux * bx, v = cp.v0 + cp.vy * by + cp.uy * bx;
                int32_t su = std::clamp(u, 0, max_u), sv = std::clamp(v, 0, max_v);
                t +=
                    spread(src[size_t(sv >> 16) * size_t(blocks_w) + size_t(su >> 16)]) * cp.weight;
            }
            float d2 = std::min(1.0f, col_d2[size_t(bx)] + dy2);
            uint32_t glow = ring[int(d2 * float(kRing))];
            uint32_t b = sat((uint32_t(t & 0xFFFF) + 255 * glow) >> 8);
            uint32_t g = sat((uint32_t(t >> 16 & 0xFFFF) + 215 * glow) >> 8);
            uint32_t r = sat((uint32_t(t >> 32 & 0xFFFF) + 140 * glow) >> 8);
            colours[bx] = r << 16 | g << 8 | b;
        }
    }

#if defined(__SSE2__)
    // row_colours four blocks at a time, the same bytes; returns the blocks done.
    int row_colours_sse2(int by, float dy2, const uint32_t* src, uint32_t* colours) const {
        const __m128i zero = _mm_setzero_si128();
        // A copy's source position as a 16-bit column and row, clamped to the
        // source, and turned into an index by one multiply-add.
        const __m128i upper = _mm_set1_epi32(int32_t(0xFFFF0000u));
        const __m128i low16 = _mm_set1_epi32(0xFFFF);
        const __m128i last = _mm_set1_epi32((blocks_h - 1) << 16 | (blocks_w - 1));
        const __m128i to_index = _mm_set1_epi32(blocks_w << 16 | 1);
        // The rim per lane (blue, green, red, -): its strength, clamped for blue
        // where 255 times it would overflow the lane (the sum saturates there
        // anyway), times each channel's share.
        const __m128i rim_cap = _mm_set_epi16(0, 32767, 32767, 257, 0, 32767, 32767, 257);
        const __m128i rim_tint = _mm_set_epi16(0, 140, 215, 255, 0, 140, 215, 255);
        __m128i wk[TunnelPlan::kCopies], cu[TunnelPlan::kCopies], cv[TunnelPlan::kCopies],
            step_u[TunnelPlan::kCopies], step_v[TunnelPlan::kCopies];
        for (int k = 0; k < n; ++k) {
            const Copy& cp = copies[k];
            wk[k] = _mm_set1_epi16(int16_t(cp.weight));
            int32_t u = cp.u0 + cp.vx * by, v = cp.v0 + cp.vy * by;
            cu[k] = _mm_add_epi32(_mm_set1_epi32(u), _mm_set_epi32(3 * cp.ux, 2 * cp.ux, cp.ux, 0));
            cv[k] = _mm_add_epi32(_mm_set1_epi32(v), _mm_set_epi32(3 * cp.uy, 2 * cp.uy, cp.uy, 0));
            step_u[k] = _mm_set1_epi32(4 * cp.ux);
            step_v[k] = _mm_set1_epi32(4 * cp.uy);
        }
        int bx = 0;
        for (; bx + 4 <= blocks_w; bx += 4) {
            __m128i acc01 = _mm_setzero_si128(), acc23 = _mm_setzero_si128();
            for (int k = 0; k < n; ++k) {
                __m128i at = _mm_or_si128(_mm_and_si128(cv[k], upper),
                                          _mm_and_si128(_mm_srai_epi32(cu[k], 16), low16));
                at = _mm_min_epi16(_mm_max_epi16(at, zero), last);
                __m128i idx = _mm_madd_epi16(at, to_index);
                alignas(16) int32_t i4[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(i4), idx);
                auto two = [&](int32_t i, int32_t j) {
                    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(src[i])),
                                                                _mm_cvtsi32_si128(int32_t(src[j]))),
                                             zero);
                };
                __m128i s01 = two(i4[0], i4[1]), s23 = two(i4[2], i4[3]);
                acc01 = _mm_add_epi16(acc01, _mm_mullo_epi16(s01, wk[k]));
                acc23 = _mm_add_epi16(acc23, _mm_mullo_epi16(s23, wk[k]));
                cu[k] = _mm_add_epi32(cu[k], step_u[k]);
                cv[k] = _mm_add_epi32(cv[k], step_v[k]);
            }
            // The rim by squared distance from the centre.
            __m128 d2 = _mm_min_ps(_mm_add_ps(_mm_loadu_ps(&col_d2[size_t(bx)]), _mm_set1_ps(dy2)),
                                   _mm_set1_ps(1.0f));
            alignas(16) int32_t ri[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(ri),
                            _mm_cvttps_epi32(_mm_mul_ps(d2, _mm_set1_ps(float(kRing)))));
            __m128i g01 =
                _mm_set_epi16(0, int16_t(ring[ri[1]]), int16_t(ring[ri[1]]), int16_t(ring[ri[1]]),
                              0, int16_t(ring[ri[0]]), int16_t(ring[ri[0]]), int16_t(ring[ri[0]]));
            __m128i g23 =
                _mm_set_epi16(0, int16_t(ring[ri[3]]), int16_t(ring[ri[3]]), int16_t(ring[ri[3]]),
                              0, int16_t(ring[ri[2]]), int16_t(ring[ri[2]]), int16_t(ring[ri[2]]));
            g01 = _mm_mullo_epi16(_mm_min_epi16(g01, rim_cap), rim_tint);
            g23 = _mm_mullo_epi16(_mm_min_epi16(g23, rim_cap), rim_tint);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(colours + bx),
                             _mm_packus_epi16(_mm_srli_epi16(_mm_adds_epu16(acc01, g01), 8),
                                              _mm_srli_epi16(_mm_adds_epu16(acc23, g23), 8)));
        }
        return bx;
    }
#endif
};

void ScreenEffects::tunnel_pixels(const TunnelPlan& plan, TextureId target, const Area& a) {
    Pixels px;
    if (!open(target, a, px)) {
        return;
    }
    const TunnelBlocks blocks(plan, a.w, a.h);
    blocks.shrink(px, half_);
    // Each block's colour to add, for one block row.
    row_.resize(size_t(blocks.blocks_w));
    uint32_t* colours = row_.data();
    const int img_w = a.w, img_h = a.h;
    // Row by row: the block-size source is small enough to stay in the
    // cache while a turned copy reads its slanted lines, and the frame is
    // read and written in order.
    for (int by = 0; by < blocks.blocks_h; ++by) {
        blocks.row_colours(by, half_.data(), colours);
        const int y0 = kBlockY * by, rows = std::min(kBlockY, img_h - y0);
        // In place: each pixel depends only on itself and its block.
        for (int y = y0; y < y0 + rows; ++y) {
            uint32_t* out = px.row(y);
            pixel_rows().tunnel_mix(out, colours, img_w / kBlockX, plan.keep);
            for (int x = img_w / kBlockX * kBlockX; x < img_w; ++x) {
                out[x] = pixel_rows_detail::tunnel_pixel(out[x], colours[x / kBlockX], plan.keep);
            }
        }
    }
    finish(target, a, px);
}

} // namespace rw
