#include "engine/render/screen_effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

Rect2 clip_rect(Rect2 r, Size2i size) {
    float x0 = std::max(0.0f, std::floor(r.position.x)),
          y0 = std::max(0.0f, std::floor(r.position.y));
    float x1 = std::min(float(size.w), std::ceil(r.end().x));
    float y1 = std::min(float(size.h), std::ceil(r.end().y));
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

} // namespace

ScreenEffects::~ScreenEffects() {
    for (auto& s : scratch_) {
        renderer_.destroy_texture(s.id);
    }
    renderer_.destroy_texture(scanlines_);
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

TextureId ScreenEffects::scratch(int slot, Size2i size) {
    Scratch& s = scratch_[slot];
    if (s.id == 0 || s.size.w < size.w || s.size.h < size.h) {
        renderer_.destroy_texture(s.id);
        s.size = {std::max(size.w, s.size.w), std::max(size.h, s.size.h)};
        s.id = renderer_.create_target(s.size.w, s.size.h);
    }
    return s.id;
}

TextureId ScreenEffects::grab(TextureId target, Size2i target_size, const Rect2& rect) {
    TextureId copy = scratch(0, target_size);
    renderer_.set_target(copy);
    renderer_.set_clip(nullptr);
    renderer_.copy(target, rect, rect, {}, BlendMode::None);
    return copy;
}

TextureId ScreenEffects::scanlines(int height) {
    if (scanlines_ != 0 && scanlines_h_ == height) {
        return scanlines_;
    }
    renderer_.destroy_texture(scanlines_);
    // Every third row darkened, the row after it faintly so: CRT-like lines.
    std::vector<uint8_t> px(size_t(height) * 4, 0);
    for (int y = 0; y < height; ++y) {
        uint8_t a = y % 3 == 0 ? 255 : (y % 3 == 1 ? 90 : 0);
        px[size_t(y) * 4 + 3] = a;
    }
    scanlines_ = renderer_.create_texture(1, height, px.data());
    scanlines_h_ = height;
    return scanlines_;
}

TextureId ScreenEffects::rim() {
    if (rim_ != 0) {
        return rim_;
    }
    // A bright ring towards the edges, clear in the middle.
    constexpr int kSize = 128;
    std::vector<uint8_t> px(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float dx = (float(x) + 0.5f) / kSize * 2 - 1, dy = (float(y) + 0.5f) / kSize * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float ring = std::clamp((d - 0.45f) / 0.55f, 0.0f, 1.0f);
            ring = ring * ring * (3 - 2 * ring);
            uint8_t* p = &px[(size_t(y) * kSize + size_t(x)) * 4];
            p[0] = 200;
            p[1] = 240;
            p[2] = 255;
            p[3] = uint8_t(ring * 255.0f);
        }
    }
    rim_ = renderer_.create_texture(kSize, kSize, px.data());
    return rim_;
}

void ScreenEffects::glitch(TextureId target, Size2i target_size, Rect2 rect, float shake_power,
                           float color_rate, float opacity, double time) {
    float power = std::max(0.0f, shake_power), rate = std::max(0.0f, color_rate);
    opacity = clampf(opacity, 0.0f, 1.0f);
    Rect2 r = clip_rect(rect, target_size);
    if ((power <= 0.0f && rate <= 0.0f) || opacity <= 0.0f || r.size.x <= 0 || r.size.y <= 0) {
        return;
    }
    TextureId src = grab(target, target_size, r);
    // Draw into the target directly when fully opaque, else into a second
    // scratch that is mixed in at the end.
    TextureId out = target;
    if (opacity < 0.999f) {
        out = scratch(1, target_size);
        renderer_.set_target(out);
        renderer_.set_clip(nullptr);
        renderer_.copy(src, r, r, {}, BlendMode::None);
    } else {
        renderer_.set_target(target);
        renderer_.set_clip(&r);
    }
    Hash rng(uint64_t(std::floor(time * 24.0)) + 1);
    float W = r.size.x, H = r.size.y, x0 = r.position.x;

    // Slices: bands of random height, some pushed sideways, wrapping around.
    float push_chance = clampf(power * 14.0f, 0.0f, 0.85f);
    float max_push = power * W * 1.5f;
    for (float y = r.position.y; y < r.end().y;) {
        float h = std::min(std::floor(rng.range(2.0f, std::max(3.0f, H / 10.0f))), r.end().y - y);
        float dx = 0;
        if (max_push >= 1.0f && rng.unit() < push_chance) {
            float s = rng.signed_unit();
            dx = std::round(s * std::fabs(s) * max_push);
        }
        if (dx != 0) {
            float adx = std::fabs(dx);
            if (dx > 0) {
                renderer_.copy(src, {x0, y, W - adx, h}, {x0 + adx, y, W - adx, h}, {},
                               BlendMode::None);
                renderer_.copy(src, {x0 + W - adx, y, adx, h}, {x0, y, adx, h}, {},
                               BlendMode::None);
            } else if (dx < 0) {
                renderer_.copy(src, {x0 + adx, y, W - adx, h}, {x0, y, W - adx, h}, {},
                               BlendMode::None);
                renderer_.copy(src, {x0, y, adx, h}, {x0 + W - adx, y, adx, h}, {},
                               BlendMode::None);
            }
        }
        y += h;
    }

    // RGB split: red comes from the right, blue from the left.
    float split = std::round(rate * W * rng.range(0.6f, 1.0f));
    if (split >= 1.0f) {
        renderer_.fill_rect(r, {0, 1, 1, 1}, BlendMode::Mod);
        renderer_.copy(src, {x0 + split, r.position.y, W - split, H},
                       {x0, r.position.y, W - split, H}, {1, 0, 0, 1}, BlendMode::Add);
        renderer_.fill_rect(r, {1, 1, 0, 1}, BlendMode::Mod);
        renderer_.copy(src, {x0, r.position.y, W - split, H},
                       {x0 + split, r.position.y, W - split, H}, {0, 0, 1, 1}, BlendMode::Add);
    }

    // Scan noise: dark scanlines, bright flicker lines and a few torn blocks.
    float scan = clampf(power * 9.0f, 0.0f, 1.0f);
    if (scan > 0.01f) {
        TextureId lines = scanlines(int(target_size.h));
        renderer_.copy(lines, {0, r.position.y, 1, H}, r, {1, 1, 1, 0.35f * scan},
                       BlendMode::Blend);
    }
    int flickers = int(H * power * 0.5f);
    for (int i = 0; i < flickers; ++i) {
        float y = r.position.y + std::floor(rng.unit() * H);
        renderer_.fill_rect({x0, y, W, rng.unit() < 0.7f ? 1.0f : 2.0f},
                            {1, 1, 1, rng.range(0.06f, 0.22f)}, BlendMode::Blend);
    }
    int blocks = int(power * 240.0f);
    for (int i = 0; i < blocks; ++i) {
        float bw = rng.range(8.0f, W * 0.06f), bh = rng.range(2.0f, 8.0f);
        float bx = x0 + rng.unit() * (W - bw), by = r.position.y + rng.unit() * (H - bh);
        Color c = rng.unit() < 0.5f ? Color(0.2f, 1.0f, 0.9f, 0.5f) : Color(1.0f, 0.2f, 0.6f, 0.5f);
        renderer_.copy(src, {bx + rng.signed_unit() * max_push, by, bw, bh}, {bx, by, bw, bh}, {},
                       BlendMode::None);
        renderer_.fill_rect({bx, by, bw, bh}, c.with_alpha(c.a * rng.unit()), BlendMode::Add);
    }

    if (out != target) {
        renderer_.set_target(target);
        renderer_.set_clip(nullptr);
        renderer_.copy(out, r, r, {1, 1, 1, opacity}, BlendMode::Blend);
    }
    renderer_.set_clip(nullptr);
}

void ScreenEffects::tunnel(TextureId target, Size2i target_size, Rect2 rect, float power,
                           float opacity, double time) {
    float e = clampf(power, 0.0f, 1.0f) * clampf(opacity, 0.0f, 1.0f);
    Rect2 r = clip_rect(rect, target_size);
    if (e <= 0.001f || r.size.x <= 0 || r.size.y <= 0) {
        return;
    }
    TextureId src = grab(target, target_size, r);
    renderer_.set_target(target);
    renderer_.set_clip(&r);
    Vec2 c = r.center();
    // Zoom blur with a swirl: copies blown up around the centre, each turned a
    // little further, fading out.
    constexpr int kCopies = 5;
    float swirl_dir = std::sin(float(time) * 1.7f) >= 0 ? 1.0f : -1.0f;
    for (int i = 1; i <= kCopies; ++i) {
        float t = float(i) / float(kCopies);
        float scale = 1.0f + e * 0.22f * t;
        float angle = swirl_dir * e * 0.10f * t;
        float alpha = e * 0.55f * (1.0f - t * 0.6f);
        Vec2 hx = Vec2(std::cos(angle), std::sin(angle)) * (r.size.x * 0.5f * scale);
        Vec2 hy = Vec2(-std::sin(angle), std::cos(angle)) * (r.size.y * 0.5f * scale);
        Size2i ts = renderer_.texture_size(src);
        float u0 = r.position.x / float(ts.w), u1 = r.end().x / float(ts.w);
        float v0 = r.position.y / float(ts.h), v1 = r.end().y / float(ts.h);
        Color col{1, 1, 1, alpha};
        Vertex quad[4] = {{c - hx - hy, col, {u0, v0}},
                          {c + hx - hy, col, {u1, v0}},
                          {c + hx + hy, col, {u1, v1}},
                          {c - hx + hy, col, {u0, v1}}};
        int idx[6] = {0, 1, 2, 0, 2, 3};
        renderer_.geometry(src, quad, idx, BlendMode::Blend);
    }
    // Bright rim closing in from the edges, and a light wash.
    renderer_.copy(rim(), {0, 0, 128, 128}, r.grow(r.size.x * 0.25f * (1.0f - e)),
                   {1, 1, 1, clampf(e * 1.1f, 0, 1)}, BlendMode::Add);
    renderer_.fill_rect(r, {0.75f, 0.9f, 1.0f, 0.12f * e}, BlendMode::Add);
    renderer_.set_clip(nullptr);
}

} // namespace rw
