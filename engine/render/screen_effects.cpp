#include "engine/render/screen_effects.h"

#include <algorithm>
#include <cmath>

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
// Mixes b into a by w/256.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t iw = 256 - w;
    return pack(ch(a, 24), (ch(a, 16) * iw + ch(b, 16) * w) >> 8,
                (ch(a, 8) * iw + ch(b, 8) * w) >> 8, (ch(a, 0) * iw + ch(b, 0) * w) >> 8);
}

} // namespace

ScreenEffects::~ScreenEffects() {
    renderer_.destroy_texture(stream_);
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

bool ScreenEffects::read(const Area& a) {
    src_.resize(size_t(a.w) * size_t(a.h));
    out_.resize(src_.size());
    return renderer_.read_argb(a.x, a.y, a.w, a.h, src_.data());
}

void ScreenEffects::write(TextureId target, const Area& a) {
    if (stream_ == 0 || stream_size_.w < a.w || stream_size_.h < a.h) {
        renderer_.destroy_texture(stream_);
        stream_size_ = {std::max(a.w, stream_size_.w), std::max(a.h, stream_size_.h)};
        stream_ = renderer_.create_streaming(stream_size_.w, stream_size_.h);
    }
    renderer_.update_argb(stream_, a.w, a.h, out_.data());
    renderer_.set_target(target);
    renderer_.set_clip(nullptr);
    Rect2 r(float(a.x), float(a.y), float(a.w), float(a.h));
    renderer_.copy(stream_, Rect2(0, 0, float(a.w), float(a.h)), r, {}, BlendMode::None);
}

void ScreenEffects::glitch(TextureId target, Size2i target_size, Rect2 rect, float shake_power,
                           float color_rate, float opacity, double time) {
    float power = std::max(0.0f, shake_power), rate = std::max(0.0f, color_rate);
    opacity = clampf(opacity, 0.0f, 1.0f);
    Span s = clip_area(rect, target_size);
    Area a{s.x, s.y, s.w, s.h};
    if ((power <= 0.0f && rate <= 0.0f) || opacity <= 0.0f || a.w <= 0 || a.h <= 0 || !read(a)) {
        return;
    }
    const int W = a.w, H = a.h;
    Hash rng(uint64_t(std::floor(time * 24.0)) + 1);

    // Per row: how far the slice is pushed, how dark the scanline is, and
    // how much a flicker line brightens it.
    std::vector<int> push(size_t(H), 0);
    std::vector<uint32_t> row_mul(size_t(H), 256), row_add(size_t(H), 0);
    float push_chance = clampf(power * 14.0f, 0.0f, 0.85f);
    float max_push = power * float(W) * 1.5f;
    for (int y = 0; y < H;) {
        int h = std::min(H - y, int(rng.range(2.0f, std::max(3.0f, float(H) / 10.0f))));
        int dx = 0;
        if (max_push >= 1.0f && rng.unit() < push_chance) {
            float u = rng.signed_unit();
            dx = int(std::lround(u * std::fabs(u) * max_push));
        }
        std::fill(push.begin() + y, push.begin() + y + h, dx);
        y += h;
    }
    float scan = clampf(power * 9.0f, 0.0f, 1.0f);
    for (int y = 0; y < H; ++y) {
        int k = (y + a.y) % 3;
        float dark = k == 0 ? 0.35f : (k == 1 ? 0.12f : 0.0f);
        row_mul[size_t(y)] = uint32_t(256.0f * (1.0f - dark * scan));
    }
    int flickers = int(float(H) * power * 0.5f);
    for (int i = 0; i < flickers; ++i) {
        size_t y = size_t(rng.unit() * float(H));
        row_add[y] = uint32_t(rng.range(15.0f, 55.0f));
    }
    int split = int(std::lround(rate * float(W) * rng.range(0.6f, 1.0f)));
    uint32_t keep = uint32_t(std::lround(opacity * 256.0f));

    row_.resize(size_t(W) * 2);
    auto wrap = [W](int v) { return ((v % W) + W) % W; };
    for (int y = 0; y < H; ++y) {
        const uint32_t* in = &src_[size_t(y) * size_t(W)];
        uint32_t* out = &out_[size_t(y) * size_t(W)];
        // The row twice over, so every shifted read is a plain offset.
        std::copy(in, in + W, row_.begin());
        std::copy(in, in + W, row_.begin() + W);
        int dx = push[size_t(y)];
        const uint32_t* pr = &row_[size_t(wrap(split - dx))];
        const uint32_t* pg = &row_[size_t(wrap(-dx))];
        const uint32_t* pb = &row_[size_t(wrap(-split - dx))];
        uint32_t m = row_mul[size_t(y)], add = row_add[size_t(y)];
        for (int x = 0; x < W; ++x) {
            uint32_t r = sat(((ch(pr[x], 16) * m) >> 8) + add);
            uint32_t g = sat(((ch(pg[x], 8) * m) >> 8) + add);
            uint32_t b = sat(((ch(pb[x], 0) * m) >> 8) + add);
            out[x] = pack(ch(pg[x], 24), r, g, b);
        }
        if (keep < 256) {
            for (int x = 0; x < W; ++x) {
                out[x] = mix(in[x], out[x], keep);
            }
        }
    }
    // Torn blocks: small pieces pulled from elsewhere, tinted cyan or magenta.
    int blocks = int(power * 240.0f);
    for (int i = 0; i < blocks; ++i) {
        int bw = std::max(1, int(rng.range(8.0f, std::max(9.0f, float(W) * 0.06f))));
        int bh = std::max(1, int(rng.range(2.0f, 8.0f)));
        int bx = int(rng.unit() * float(std::max(1, W - bw)));
        int by = int(rng.unit() * float(std::max(1, H - bh)));
        int from = int(rng.signed_unit() * max_push);
        bool cyan = rng.unit() < 0.5f;
        uint32_t strength = uint32_t(rng.range(40.0f, 140.0f) * opacity);
        for (int y = by; y < std::min(H, by + bh); ++y) {
            for (int x = bx; x < std::min(W, bx + bw); ++x) {
                uint32_t p = src_[size_t(y) * size_t(W) + size_t(wrap(x + from))];
                uint32_t r = sat(ch(p, 16) + (cyan ? strength / 4 : strength));
                uint32_t g = sat(ch(p, 8) + (cyan ? strength : strength / 5));
                uint32_t b = sat(ch(p, 0) + (cyan ? strength : strength / 2));
                out_[size_t(y) * size_t(W) + size_t(x)] = pack(ch(p, 24), r, g, b);
            }
        }
    }
    write(target, a);
}

void ScreenEffects::tunnel(TextureId target, Size2i target_size, Rect2 rect, float power,
                           float opacity, double time) {
    float e = clampf(power, 0.0f, 1.0f) * clampf(opacity, 0.0f, 1.0f);
    Span s = clip_area(rect, target_size);
    Area a{s.x, s.y, s.w, s.h};
    if (e <= 0.001f || a.w <= 0 || a.h <= 0 || !read(a)) {
        return;
    }
    const int W = a.w, H = a.h;
    const float cx = float(W) * 0.5f, cy = float(H) * 0.5f;
    // Zoom blur with a swirl: copies blown up around the centre, each turned
    // a little further, laid over one another with fading weights.
    constexpr int kCopies = 6;
    // Weaker blurs need fewer copies; the effect fades out fast, so most of
    // its frames are cheap.
    const int n = std::clamp(int(std::ceil(e * float(kCopies))), 2, kCopies);
    float swirl = std::sin(float(time) * 1.7f) >= 0 ? 1.0f : -1.0f;
    struct Copy {
        int64_t ux, uy, vx, vy, u0, v0; // 16.16 source step per x, per y, at (0, 0)
        uint32_t weight;                // of 256
    };
    Copy copies[kCopies];
    float rest = 1.0f; // weight left for the original
    float weights[kCopies];
    for (int k = n - 1; k >= 0; --k) {
        float t = float(k + 1) / float(n);
        float w = e * 0.55f * (1.0f - t * 0.6f);
        weights[k] = w * rest;
        rest *= 1.0f - w;
    }
    for (int k = 0; k < n; ++k) {
        float t = float(k + 1) / float(n);
        float scale = 1.0f + e * 0.22f * t;
        float ang = -swirl * e * 0.10f * t;
        float c = std::cos(ang) / scale, sn = std::sin(ang) / scale;
        // src = centre + R * (p - centre) / scale
        auto fx = [](float v) { return int64_t(std::llround(double(v) * 65536.0)); };
        copies[k] = {fx(c),
                     fx(sn),
                     fx(-sn),
                     fx(c),
                     fx(cx - c * cx + sn * cy),
                     fx(cy - sn * cx - c * cy),
                     uint32_t(std::lround(weights[k] * 256.0f))};
    }
    uint32_t keep = uint32_t(std::lround(rest * 256.0f));
    // The bright rim: a cold glow closing in from the edges, and a light wash,
    // looked up by squared distance from the centre (1 at the corners).
    float rim_gain = clampf(e * 0.9f, 0.0f, 1.0f);
    constexpr int kRing = 1024;
    uint32_t ring[kRing + 1];
    for (int i = 0; i <= kRing; ++i) {
        float d = std::sqrt(float(i) / float(kRing));
        float r = clampf((d - 0.5f) / 0.5f, 0.0f, 1.0f);
        ring[i] = uint32_t((r * r * rim_gain + 0.05f * e) * 256.0f);
    }
    const int32_t max_u = (W - 1) << 16, max_v = (H - 1) << 16;
    int32_t u[kCopies], v[kCopies];
    for (int y = 0; y < H; ++y) {
        float dy = (float(y) + 0.5f - cy) / cy;
        float dy2 = dy * dy * 0.5f;
        for (int k = 0; k < n; ++k) {
            u[k] = int32_t(copies[k].u0 + copies[k].vx * y);
            v[k] = int32_t(copies[k].v0 + copies[k].vy * y);
        }
        uint32_t* out = &out_[size_t(y) * size_t(W)];
        const uint32_t* in = &src_[size_t(y) * size_t(W)];
        for (int x = 0; x < W; ++x) {
            uint32_t p = in[x];
            uint32_t r = ch(p, 16) * keep, g = ch(p, 8) * keep, b = ch(p, 0) * keep;
            for (int k = 0; k < n; ++k) {
                int32_t su = std::clamp(u[k], 0, max_u), sv = std::clamp(v[k], 0, max_v);
                uint32_t q = src_[size_t(sv >> 16) * size_t(W) + size_t(su >> 16)];
                uint32_t w = copies[k].weight;
                r += ch(q, 16) * w;
                g += ch(q, 8) * w;
                b += ch(q, 0) * w;
                u[k] += int32_t(copies[k].ux);
                v[k] += int32_t(copies[k].uy);
            }
            float dx = (float(x) + 0.5f - cx) / cx;
            float d2 = std::min(1.0f, dx * dx * 0.5f + dy2);
            uint32_t glow = ring[int(d2 * float(kRing))];
            out[x] = pack(ch(p, 24), sat((r >> 8) + ((140 * glow) >> 8)),
                          sat((g >> 8) + ((215 * glow) >> 8)), sat((b >> 8) + ((255 * glow) >> 8)));
        }
    }
    write(target, a);
}

} // namespace rw
