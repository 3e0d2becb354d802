#include "engine/render/screen_effects.h"

#include "engine/render/pixel_rows.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rw {

namespace {

// Small deterministic generator: the same time gives the same glitch.
struct Hash {
    uint64_t state;
    explicit Hash(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float unit() { return float(next() >> 40) / float(1 << 24); } // [0, 1)
    float signed_unit() { return unit() * 2.0f - 1.0f; }          // [-1, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
};

inline uint32_t ch(uint32_t p, int shift) {
    return (p >> shift) & 0xFFu;
}
inline uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}
inline uint32_t sat(uint32_t v) {
    return v > 255 ? 255 : v;
}
// Blue, green and red of an ARGB pixel, each in a 16-bit lane.
inline uint64_t spread(uint32_t q) {
    return (q & 0xFFu) | uint64_t(q & 0xFF00u) << 8 | uint64_t(q & 0xFF0000u) << 16;
}

} // namespace

ScreenEffects::~ScreenEffects() {
    renderer_.destroy_texture(stream_);
    renderer_.destroy_texture(snap_);
    renderer_.destroy_texture(layer_);
    renderer_.destroy_texture(rows_);
    renderer_.destroy_texture(rim_);
}

bool ScreenEffects::is_known(const std::string& effect) {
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

namespace {

struct Span {
    int x, y, w, h;
};

Span clip_area(Rect2 r, Size2i size) {
    int x0 = std::max(0, int(std::floor(r.position.x)));
    int y0 = std::max(0, int(std::floor(r.position.y)));
    int x1 = std::min(size.w, int(std::ceil(r.end().x)));
    int y1 = std::min(size.h, int(std::ceil(r.end().y)));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

} // namespace

bool ScreenEffects::read(const Area& a, std::vector<uint32_t>& into) {
    into.resize(size_t(a.w) * size_t(a.h));
    return renderer_.read_argb(a.x, a.y, a.w, a.h, into.data());
}

void ScreenEffects::write(TextureId target, const Area& a, const uint32_t* pixels) {
    if (stream_ == 0 || stream_size_.w < a.w || stream_size_.h < a.h) {
        renderer_.destroy_texture(stream_);
        stream_size_ = {std::max(a.w, stream_size_.w), std::max(a.h, stream_size_.h)};
        stream_ = renderer_.create_streaming(stream_size_.w, stream_size_.h);
    }
    renderer_.update_argb(stream_, a.w, a.h, pixels);
    renderer_.set_target(target);
    renderer_.set_clip(nullptr);
    Rect2 r(float(a.x), float(a.y), float(a.w), float(a.h));
    renderer_.copy(stream_, Rect2(0, 0, float(a.w), float(a.h)), r, {}, BlendMode::None);
}

bool ScreenEffects::open(TextureId target, const Area& a, Pixels& px) {
    Size2i size;
    if (uint32_t* mem = renderer_.argb_pixels(target, &size);
        mem && a.x + a.w <= size.w && a.y + a.h <= size.h) {
        px = {mem + size_t(a.y) * size_t(size.w) + size_t(a.x), size_t(size.w), true};
        return true;
    }
    if (!read(a, src_)) {
        return false;
    }
    px = {src_.data(), size_t(a.w), false};
    return true;
}

void ScreenEffects::finish(TextureId target, const Area& a, const Pixels& px) {
    if (!px.direct) {
        write(target, a, px.base);
    }
}

ScreenEffects::Path ScreenEffects::path_for(TextureId target) const {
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

void ScreenEffects::blend_layer(TextureId layer, TextureId target, Size2i target_size, Rect2 rect,
                                float opacity) {
    Span s = clip_area(rect, target_size);
    Area a{s.x, s.y, s.w, s.h};
    opacity = clampf(opacity, 0.0f, 1.0f);
    if (a.w <= 0 || a.h <= 0 || opacity <= 0.0f) {
        return;
    }
    Rect2 r(float(a.x), float(a.y), float(a.w), float(a.h));
    auto draw = [&] {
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
        bool ok = read(a, layer_px_);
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
        draw();
        return;
    }
    const uint32_t op = uint32_t(std::lround(opacity * 256.0f));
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
    for (int y = 0; y < a.h; ++y) {
        const uint32_t* in = lay + size_t(y) * lay_stride;
        uint32_t* out = px.row(y);
        int x0 = 0;
#if defined(__SSE2__)
        for (; x0 + 4 <= a.w; x0 += 4) {
            __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x0));
            __m128i w = _mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(src, 24), opv), 8);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(w, zero)) == 0xFFFF) {
                continue;
            }
            w = _mm_add_epi32(w, _mm_srli_epi32(w, 7));
            __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x0));
            // Alpha goes towards opaque, the colours towards the layer's.
            __m128i v = _mm_or_si128(src, solid);
            auto half = [&](__m128i d, __m128i sv, __m128i wl) {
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
        for (int x = x0; x < a.w; ++x) {
            uint32_t src = in[x];
            uint32_t w = (ch(src, 24) * op) >> 8; // 0..255
            if (w == 0) {
                continue;
            }
            w += w >> 7; // 0..256
            uint32_t dst = out[x];
            auto lerp = [w](uint32_t d, uint32_t v) { return (d * (256 - w) + v * w) >> 8; };
            out[x] = pack(lerp(ch(dst, 24), 255), lerp(ch(dst, 16), ch(src, 16)),
                          lerp(ch(dst, 8), ch(src, 8)), lerp(ch(dst, 0), ch(src, 0)));
        }
    }
    finish(target, a, px);
}

// What one glitch frame does, drawn from the generator in a fixed order so
// both paths show the same frame.
struct ScreenEffects::GlitchPlan {
    struct Block {
        int x, y, w, h, from;
        bool cyan;
        uint32_t strength;
    };
    std::vector<int> push;         // per row: how far the slice is pushed
    std::vector<uint32_t> row_mul; // per row: scanline darkening, of 256
    std::vector<uint32_t> row_add; // per row: flicker brightening
    int split = 0;                 // RGB split in pixels
    uint32_t keep = 256;           // the effect's share, of 256
    std::vector<Block> blocks;     // torn blocks, tinted cyan or magenta
};

void ScreenEffects::glitch(TextureId target, Size2i target_size, Rect2 rect, float shake_power,
                           float color_rate, float opacity, double time) {
    float power = std::max(0.0f, shake_power), rate = std::max(0.0f, color_rate);
    opacity = clampf(opacity, 0.0f, 1.0f);
    Span s = clip_area(rect, target_size);
    Area a{s.x, s.y, s.w, s.h};
    if ((power <= 0.0f && rate <= 0.0f) || opacity <= 0.0f || a.w <= 0 || a.h <= 0) {
        return;
    }
    const int W = a.w, H = a.h;
    Hash rng(uint64_t(std::floor(time * 24.0)) + 1);
    GlitchPlan plan;
    plan.push.assign(size_t(H), 0);
    plan.row_mul.assign(size_t(H), 256);
    plan.row_add.assign(size_t(H), 0);
    float push_chance = clampf(power * 14.0f, 0.0f, 0.85f);
    float max_push = power * float(W) * 1.5f;
    for (int y = 0; y < H;) {
        int h = std::min(H - y, int(rng.range(2.0f, std::max(3.0f, float(H) / 10.0f))));
        int dx = 0;
        if (max_push >= 1.0f && rng.unit() < push_chance) {
            float u = rng.signed_unit();
            dx = int(std::lround(u * std::fabs(u) * max_push));
        }
        std::fill(plan.push.begin() + y, plan.push.begin() + y + h, dx);
        y += h;
    }
    float scan = clampf(power * 9.0f, 0.0f, 1.0f);
    for (int y = 0; y < H; ++y) {
        int k = (y + a.y) % 3;
        float dark = k == 0 ? 0.35f : (k == 1 ? 0.12f : 0.0f);
        plan.row_mul[size_t(y)] = uint32_t(256.0f * (1.0f - dark * scan));
    }
    int flickers = int(float(H) * power * 0.5f);
    for (int i = 0; i < flickers; ++i) {
        size_t y = size_t(rng.unit() * float(H));
        plan.row_add[y] = uint32_t(rng.range(15.0f, 55.0f));
    }
    plan.split = int(std::lround(rate * float(W) * rng.range(0.6f, 1.0f)));
    plan.keep = uint32_t(std::lround(opacity * 256.0f));
    int blocks = int(power * 240.0f);
    for (int i = 0; i < blocks; ++i) {
        GlitchPlan::Block b{};
        b.w = std::max(1, int(rng.range(8.0f, std::max(9.0f, float(W) * 0.06f))));
        b.h = std::max(1, int(rng.range(2.0f, 8.0f)));
        b.x = int(rng.unit() * float(std::max(1, W - b.w)));
        b.y = int(rng.unit() * float(std::max(1, H - b.h)));
        b.from = int(rng.signed_unit() * max_push);
        b.cyan = rng.unit() < 0.5f;
        b.strength = uint32_t(rng.range(40.0f, 140.0f) * opacity);
        plan.blocks.push_back(b);
    }
    if (path_for(target) == Path::Draws) {
        glitch_draws(plan, target, a);
    } else {
        glitch_pixels(plan, target, a);
    }
}

void ScreenEffects::glitch_pixels(const GlitchPlan& plan, TextureId target, const Area& a) {
    Pixels px;
    if (!open(target, a, px)) {
        return;
    }
    const int W = a.w, H = a.h;
    row_.resize(size_t(W) * 2);
    auto wrap = [W](int v) { return ((v % W) + W) % W; };
    // The torn blocks by row, in drawing order, so each row is finished in
    // one go and the picture can be changed in place.
    block_rows_.clear();
    for (size_t i = 0; i < plan.blocks.size(); ++i) {
        const GlitchPlan::Block& bk = plan.blocks[i];
        for (int y = bk.y; y < std::min(H, bk.y + bk.h); ++y) {
            block_rows_.emplace_back(y, int(i));
        }
    }
    std::stable_sort(block_rows_.begin(), block_rows_.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    size_t next_block = 0;
    for (int y = 0; y < H; ++y) {
        uint32_t* line = px.row(y);
        // The row as it was, twice over, so every shifted read is a plain
        // offset; blocks and the mix read it too.
        std::copy(line, line + W, row_.begin());
        std::copy(line, line + W, row_.begin() + W);
        const uint32_t* in = row_.data();
        int dx = plan.push[size_t(y)];
        const uint32_t* pr = &row_[size_t(wrap(plan.split - dx))];
        const uint32_t* pg = &row_[size_t(wrap(-dx))];
        const uint32_t* pb = &row_[size_t(wrap(-plan.split - dx))];
        pixel_rows().glitch_row(line, pr, pg, pb, in, W, plan.row_mul[size_t(y)],
                                plan.row_add[size_t(y)], plan.keep);
        for (; next_block < block_rows_.size() && block_rows_[next_block].first == y;
             ++next_block) {
            const GlitchPlan::Block& bk = plan.blocks[size_t(block_rows_[next_block].second)];
            uint32_t st = bk.strength;
            // Read from the doubled row: one wrap for the whole block.
            const uint32_t* from = in + wrap(bk.x + bk.from) - bk.x;
            for (int k = bk.x; k < std::min(W, bk.x + bk.w); ++k) {
                uint32_t p = from[k];
                uint32_t r = sat(ch(p, 16) + (bk.cyan ? st / 4 : st));
                uint32_t g = sat(ch(p, 8) + (bk.cyan ? st : st / 5));
                uint32_t b = sat(ch(p, 0) + (bk.cyan ? st : st / 2));
                line[k] = pack(ch(p, 24), r, g, b);
            }
        }
    }
    finish(target, a, px);
}

void ScreenEffects::glitch_draws(const GlitchPlan& plan, TextureId target, const Area& a) {
    const int W = a.w, H = a.h;
    if (!snapshot(target, a)) {
        return;
    }
    auto wrap = [W](int v) { return ((v % W) + W) % W; };
    // A translucent glitch is drawn whole into a layer of its own and laid
    // over the frame once; an opaque one straight onto the frame.
    bool layered = plan.keep < 256 && scratch(layer_, layer_size_, a) != 0;
    TextureId dest = layered ? layer_ : target;
    Vec2 o = layered ? Vec2(0, 0) : Vec2(float(a.x), float(a.y));
    Rect2 whole(o.x, o.y, float(W), float(H));
    renderer_.set_target(dest);
    renderer_.set_clip(&whole);
    renderer_.fill_rect(whole, {0, 0, 0, 1}, BlendMode::None);
    // Each run of rows pushed alike: the three channels added from the
    // snapshot at their own offsets, wrapping around the row.
    const Color channels[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int y = 0; y < H;) {
        int dx = plan.push[size_t(y)];
        int h = 1;
        while (y + h < H && plan.push[size_t(y + h)] == dx) {
            ++h;
        }
        const int shifts[3] = {plan.split - dx, -dx, -plan.split - dx};
        for (int c = 0; c < 3; ++c) {
            int from = wrap(shifts[c]);
            float fy = float(y), fh = float(h);
            renderer_.copy(snap_, Rect2(float(from), fy, float(W - from), fh),
                           Rect2(o.x, o.y + fy, float(W - from), fh), channels[c], BlendMode::Add);
            if (from > 0) {
                renderer_.copy(snap_, Rect2(0, fy, float(from), fh),
                               Rect2(o.x + float(W - from), o.y + fy, float(from), fh), channels[c],
                               BlendMode::Add);
            }
        }
        y += h;
    }
    // Scanlines darken by multiplying, flicker lines brighten by adding: one
    // column of each per row, stretched across in one copy apiece.
    if (rows_ == 0 || rows_size_.h < H) {
        renderer_.destroy_texture(rows_);
        rows_size_ = {2, std::max(H, rows_size_.h)};
        rows_ = renderer_.create_streaming(rows_size_.w, rows_size_.h);
    }
    row_.resize(size_t(H) * 2);
    for (int y = 0; y < H; ++y) {
        uint32_t m = std::min<uint32_t>(255, plan.row_mul[size_t(y)]);
        uint32_t add = plan.row_add[size_t(y)];
        row_[size_t(y) * 2] = pack(255, m, m, m);
        row_[size_t(y) * 2 + 1] = pack(255, add, add, add);
    }
    renderer_.update_argb(rows_, 2, H, row_.data());
    renderer_.copy(rows_, Rect2(0, 0, 1, float(H)), whole, {}, BlendMode::Mod);
    renderer_.copy(rows_, Rect2(1, 0, 1, float(H)), whole, {}, BlendMode::Add);
    Rect2 area(float(a.x), float(a.y), float(W), float(H));
    if (layered) {
        renderer_.set_target(target);
        renderer_.set_clip(&area);
        renderer_.copy(layer_, Rect2(0, 0, float(W), float(H)), area,
                       {1, 1, 1, float(plan.keep) / 256.0f}, BlendMode::Blend);
    }
    // Torn blocks go on top at their own strength, as on the CPU.
    for (const GlitchPlan::Block& bk : plan.blocks) {
        int bw = std::min(bk.w, W - bk.x), bh = std::min(bk.h, H - bk.y);
        if (bw <= 0 || bh <= 0) {
            continue;
        }
        float x = float(a.x + bk.x), y = float(a.y + bk.y);
        int from = wrap(bk.x + bk.from);
        int first = std::min(bw, W - from);
        renderer_.copy(snap_, Rect2(float(from), float(bk.y), float(first), float(bh)),
                       Rect2(x, y, float(first), float(bh)), {}, BlendMode::None);
        if (first < bw) {
            renderer_.copy(snap_, Rect2(0, float(bk.y), float(bw - first), float(bh)),
                           Rect2(x + float(first), y, float(bw - first), float(bh)), {},
                           BlendMode::None);
        }
        uint32_t st = bk.strength;
        Color tint =
            bk.cyan ? Color(float(st / 4) / 255.0f, float(st) / 255.0f, float(st) / 255.0f, 1)
                    : Color(float(st) / 255.0f, float(st / 5) / 255.0f, float(st / 2) / 255.0f, 1);
        renderer_.fill_rect(Rect2(x, y, float(bw), float(bh)), tint, BlendMode::Add);
    }
}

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
    Span s = clip_area(rect, target_size);
    Area a{s.x, s.y, s.w, s.h};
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
    const float W = float(a.w), H = float(a.h);
    const Vec2 centre{W * 0.5f, H * 0.5f}, at{float(a.x), float(a.y)};
    float k = float(plan.keep) / 256.0f;
    renderer_.copy(snap_, Rect2(0, 0, W, H), Rect2(at.x, at.y, W, H), {k, k, k, 1},
                   BlendMode::None);
    // Each copy: the snapshot blown up by its scale and turned by its angle
    // around the centre, added at its weight. The pixel path looks up
    // src = centre + R(angle) (p - centre) / scale, so the picture turns by
    // -angle.
    for (int i = 0; i < plan.n; ++i) {
        float w = float(plan.weight[i]) / 256.0f, s = plan.scale[i];
        Rect2 dst(at.x + centre.x * (1.0f - s), at.y + centre.y * (1.0f - s), W * s, H * s);
        renderer_.copy_rotated(snap_, Rect2(0, 0, W, H), dst, -plan.angle[i] * 180.0f / 3.14159265f,
                               centre * s, {w, w, w, 1}, BlendMode::Add);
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
    renderer_.copy(rim_, Rect2(0, 0, float(rim.w), float(rim.h)), Rect2(at.x, at.y, W, H),
                   {cold.r * g, cold.g * g, cold.b * g, 1}, BlendMode::Add);
    float wash = 0.05f * plan.e;
    renderer_.fill_rect(Rect2(at.x, at.y, W, H), {cold.r * wash, cold.g * wash, cold.b * wash, 1},
                        BlendMode::Add);
}

void ScreenEffects::tunnel_pixels(const TunnelPlan& plan, TextureId target, const Area& a) {
    Pixels px;
    if (!open(target, a, px)) {
        return;
    }
    const int W = a.w, H = a.h;
    const float cx = float(W) * 0.5f, cy = float(H) * 0.5f;
    // The copies and the rim are smooth blurs, so they are worked out once
    // per block of kBlockX x kBlockY pixels and only the original is mixed in
    // at full resolution.
    const int n = plan.n;
    const uint32_t keep = plan.keep;
    struct Copy {
        int32_t ux, uy, vx, vy; // 16.16 block-size source step per block across, down
        int32_t u0, v0;         // 16.16 block-size source of the first block
        uint32_t weight;        // of 256
    };
    Copy copies[TunnelPlan::kCopies];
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
    // The bright rim looked up by squared distance from the centre.
    constexpr int kRing = 1024;
    uint32_t ring[kRing + 1];
    for (int i = 0; i <= kRing; ++i) {
        ring[i] = uint32_t(plan.glow(float(i) / float(kRing)) * 256.0f);
    }

    const int BW = (W + kBlockX - 1) / kBlockX, BH = (H + kBlockY - 1) / kBlockY;
    // Per block column: half the squared distance across.
    std::vector<float> col_d2(static_cast<size_t>(BW));
    for (int bx = 0; bx < BW; ++bx) {
        float dx = (float(kBlockX * bx) + kBlockX / 2.0f - cx) / cx;
        col_d2[size_t(bx)] = dx * dx * 0.5f;
    }
    // The source at block size, one box-filtered pixel per block (alpha 0),
    // so the copies read a fraction of the memory and it stays in the cache.
    // Summing, blue, green and red each take a 16-bit lane, so a copy's
    // weight multiplies all three at once and the weighted sum of the copies
    // fits each lane (the weights add up to at most 256).
    half_.resize(size_t(BW) * size_t(BH));
    for (int by = 0; by < BH; ++by) {
        // Each block's four corners of its quarters averaged: a box filter,
        // so small bright details do not flicker in and out of the copies.
        const uint32_t* top = px.row(kBlockY * by);
        const uint32_t* low = px.row(std::min(H - 1, kBlockY * by + kBlockY / 2));
        uint32_t* h = &half_[size_t(by) * size_t(BW)];
        int bx = 0;
#if defined(__SSE2__)
        const __m128i z = _mm_setzero_si128();
        for (; kBlockX * bx + kBlockX <= W; ++bx) {
            __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + kBlockX * bx));
            __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low + kBlockX * bx));
            // Pixels 0 and 1 of the block's two rows in the low half, 2 and 3 in the high one.
            __m128i s = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(t, z), _mm_unpackhi_epi8(t, z)),
                                      _mm_add_epi16(_mm_unpacklo_epi8(l, z), _mm_unpackhi_epi8(l, z)));
            h[bx] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_srli_epi16(s, 2), z))) &
                    0x00FFFFFFu;
        }
#endif
        for (; bx < BW; ++bx) {
            int l = kBlockX * bx, r = std::min(W - 1, l + kBlockX / 2);
            uint64_t sum4 = spread(top[l]) + spread(top[r]) + spread(low[l]) + spread(low[r]);
            uint64_t q = (sum4 >> 2) & 0x000000FF00FF00FFull;
            h[bx] = uint32_t(q & 0xFF) | uint32_t(q >> 16 & 0xFF) << 8 | uint32_t(q >> 32 & 0xFF) << 16;
        }
    }
    const int32_t max_u = (BW - 1) << 16, max_v = (BH - 1) << 16;
    const uint32_t* src = half_.data();
    // A block's copies summed and its rim added, saturating: the colour
    // added to its pixels (alpha 0).
    auto block_colour = [&](uint64_t t, uint32_t glow) {
        uint32_t b = sat((uint32_t(t & 0xFFFF) + 255 * glow) >> 8);
        uint32_t g = sat((uint32_t(t >> 16 & 0xFFFF) + 215 * glow) >> 8);
        uint32_t r = sat((uint32_t(t >> 32 & 0xFFFF) + 140 * glow) >> 8);
        return r << 16 | g << 8 | b;
    };
    // Each block's colour to add, for one block row.
    row_.resize(size_t(BW));
    uint32_t* colours = row_.data();
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // A copy's source position as a 16-bit column and row, clamped to the
    // source, and turned into an index by one multiply-add.
    const __m128i upper = _mm_set1_epi32(int32_t(0xFFFF0000u));
    const __m128i low16 = _mm_set1_epi32(0xFFFF);
    const __m128i last = _mm_set1_epi32((BH - 1) << 16 | (BW - 1));
    const __m128i to_index = _mm_set1_epi32(BW << 16 | 1);
    // The rim per lane (blue, green, red, -): its strength, clamped for blue
    // where 255 times it would overflow the lane (the sum saturates there
    // anyway), times each channel's share.
    const __m128i rim_cap = _mm_set_epi16(0, 32767, 32767, 257, 0, 32767, 32767, 257);
    const __m128i rim_tint = _mm_set_epi16(0, 140, 215, 255, 0, 140, 215, 255);
    __m128i wk[TunnelPlan::kCopies];
    for (int k = 0; k < n; ++k) {
        wk[k] = _mm_set1_epi16(int16_t(copies[k].weight));
    }
#endif
    // Row by row: the block-size source is small enough to stay in the
    // cache while a turned copy reads its slanted lines, and the frame is
    // read and written in order.
    for (int by = 0; by < BH; ++by) {
        const int y0 = kBlockY * by, rows = std::min(kBlockY, H - y0);
        float dy = (float(y0) + kBlockY / 2.0f - cy) / cy;
        float dy2 = dy * dy * 0.5f;
        int bx = 0;
#if defined(__SSE2__)
        // Four blocks at a time.
        __m128i cu[TunnelPlan::kCopies], cv[TunnelPlan::kCopies], step_u[TunnelPlan::kCopies],
            step_v[TunnelPlan::kCopies];
        for (int k = 0; k < n; ++k) {
            const Copy& cp = copies[k];
            int32_t u = cp.u0 + cp.vx * by + cp.ux * bx, v = cp.v0 + cp.vy * by + cp.uy * bx;
            cu[k] = _mm_add_epi32(_mm_set1_epi32(u), _mm_set_epi32(3 * cp.ux, 2 * cp.ux, cp.ux, 0));
            cv[k] = _mm_add_epi32(_mm_set1_epi32(v), _mm_set_epi32(3 * cp.uy, 2 * cp.uy, cp.uy, 0));
            step_u[k] = _mm_set1_epi32(4 * cp.ux);
            step_v[k] = _mm_set1_epi32(4 * cp.uy);
        }
        for (; bx + 4 <= BW; bx += 4) {
            __m128i acc01 = _mm_setzero_si128(), acc23 = _mm_setzero_si128();
            for (int k = 0; k < n; ++k) {
                __m128i at = _mm_or_si128(_mm_and_si128(cv[k], upper),
                                          _mm_and_si128(_mm_srai_epi32(cu[k], 16), low16));
                at = _mm_min_epi16(_mm_max_epi16(at, zero), last);
                __m128i idx = _mm_madd_epi16(at, to_index);
                alignas(16) int32_t i4[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(i4), idx);
                auto two = [&](int32_t i, int32_t j) {
                    return _mm_unpacklo_epi8(
                        _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(src[i])),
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
            __m128 d2 = _mm_min_ps(
                _mm_add_ps(_mm_loadu_ps(&col_d2[size_t(bx)]), _mm_set1_ps(dy2)), _mm_set1_ps(1.0f));
            alignas(16) int32_t ri[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(ri),
                            _mm_cvttps_epi32(_mm_mul_ps(d2, _mm_set1_ps(float(kRing)))));
            __m128i g01 = _mm_set_epi16(0, int16_t(ring[ri[1]]), int16_t(ring[ri[1]]),
                                        int16_t(ring[ri[1]]), 0, int16_t(ring[ri[0]]),
                                        int16_t(ring[ri[0]]), int16_t(ring[ri[0]]));
            __m128i g23 = _mm_set_epi16(0, int16_t(ring[ri[3]]), int16_t(ring[ri[3]]),
                                        int16_t(ring[ri[3]]), 0, int16_t(ring[ri[2]]),
                                        int16_t(ring[ri[2]]), int16_t(ring[ri[2]]));
            g01 = _mm_mullo_epi16(_mm_min_epi16(g01, rim_cap), rim_tint);
            g23 = _mm_mullo_epi16(_mm_min_epi16(g23, rim_cap), rim_tint);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(colours + bx),
                             _mm_packus_epi16(_mm_srli_epi16(_mm_adds_epu16(acc01, g01), 8),
                                              _mm_srli_epi16(_mm_adds_epu16(acc23, g23), 8)));
        }
#endif
        for (; bx < BW; ++bx) {
            uint64_t t = 0;
            for (int k = 0; k < n; ++k) {
                const Copy& cp = copies[k];
                int32_t u = cp.u0 + cp.vx * by + cp.ux * bx, v = cp.v0 + cp.vy * by + cp.uy * bx;
                int32_t su = std::clamp(u, 0, max_u), sv = std::clamp(v, 0, max_v);
                t += spread(src[size_t(sv >> 16) * size_t(BW) + size_t(su >> 16)]) * cp.weight;
            }
            float d2 = std::min(1.0f, col_d2[size_t(bx)] + dy2);
            colours[bx] = block_colour(t, ring[int(d2 * float(kRing))]);
        }
        // In place: each pixel depends only on itself and its block.
        for (int y = y0; y < y0 + rows; ++y) {
            uint32_t* out = px.row(y);
            pixel_rows().tunnel_mix(out, colours, W / kBlockX, keep);
            for (int x = W / kBlockX * kBlockX; x < W; ++x) {
                out[x] = pixel_rows_detail::tunnel_pixel(out[x], colours[x / kBlockX], keep);
            }
        }
    }
    finish(target, a, px);
}

} // namespace rw
