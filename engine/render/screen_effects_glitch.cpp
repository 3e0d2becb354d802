// The low-charge glitch: rows pushed sideways, an RGB split, scanlines,
// flicker and torn blocks, the same frame on the pixel path and in draws.

#include "engine/render/screen_effects.h"

#include "engine/render/pixel_rows.h"
#include "engine/render/screen_effect_pixels.h"

#include <algorithm>
#include <cmath>

namespace rw {

using namespace screen_effect_pixels;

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

} // namespace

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
    const Area a = clip_area(rect, target_size);
    if ((power <= 0.0f && rate <= 0.0f) || opacity <= 0.0f || a.w <= 0 || a.h <= 0) {
        return;
    }
    const int img_w = a.w, img_h = a.h;
    Hash rng(uint64_t(std::floor(time * 24.0)) + 1);
    GlitchPlan plan;
    plan.push.assign(size_t(img_h), 0);
    plan.row_mul.assign(size_t(img_h), 256);
    plan.row_add.assign(size_t(img_h), 0);
    float push_chance = clampf(power * 14.0f, 0.0f, 0.85f);
    float max_push = power * float(img_w) * 1.5f;
    for (int y = 0; y < img_h;) {
        int h = std::min(img_h - y, int(rng.range(2.0f, std::max(3.0f, float(img_h) / 10.0f))));
        int dx = 0;
        if (max_push >= 1.0f && rng.unit() < push_chance) {
            float u = rng.signed_unit();
            dx = int(std::lround(u * std::fabs(u) * max_push));
        }
        std::fill(plan.push.begin() + y, plan.push.begin() + y + h, dx);
        y += h;
    }
    float scan = clampf(power * 9.0f, 0.0f, 1.0f);
    for (int y = 0; y < img_h; ++y) {
        int k = (y + a.y) % 3;
        float dark = k == 0 ? 0.35f : (k == 1 ? 0.12f : 0.0f);
        plan.row_mul[size_t(y)] = uint32_t(256.0f * (1.0f - dark * scan));
    }
    int flickers = int(float(img_h) * power * 0.5f);
    for (int i = 0; i < flickers; ++i) {
        size_t y = size_t(rng.unit() * float(img_h));
        plan.row_add[y] = uint32_t(rng.range(15.0f, 55.0f));
    }
    plan.split = int(std::lround(rate * float(img_w) * rng.range(0.6f, 1.0f)));
    plan.keep = uint32_t(std::lround(opacity * 256.0f));
    int blocks = int(power * 240.0f);
    for (int i = 0; i < blocks; ++i) {
        GlitchPlan::Block b{};
        b.w = std::max(1, int(rng.range(8.0f, std::max(9.0f, float(img_w) * 0.06f))));
        b.h = std::max(1, int(rng.range(2.0f, 8.0f)));
        b.x = int(rng.unit() * float(std::max(1, img_w - b.w)));
        b.y = int(rng.unit() * float(std::max(1, img_h - b.h)));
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
    const int img_w = a.w, img_h = a.h;
    row_.resize(size_t(img_w) * 2);
    auto wrap = [img_w](int v) { return ((v % img_w) + img_w) % img_w; };
    // The torn blocks by row, in drawing order, so each row is finished in
    // one go and the picture can be changed in place.
    block_rows_.clear();
    for (size_t i = 0; i < plan.blocks.size(); ++i) {
        const GlitchPlan::Block& bk = plan.blocks[i];
        for (int y = bk.y; y < std::min(img_h, bk.y + bk.h); ++y) {
            block_rows_.emplace_back(y, int(i));
        }
    }
    std::stable_sort(block_rows_.begin(), block_rows_.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    size_t next_block = 0;
    for (int y = 0; y < img_h; ++y) {
        uint32_t* line = px.row(y);
        // The row as it was, twice over, so every shifted read is a plain
        // offset; blocks and the mix read it too.
        std::copy(line, line + img_w, row_.begin());
        std::copy(line, line + img_w, row_.begin() + img_w);
        const uint32_t* in = row_.data();
        int dx = plan.push[size_t(y)];
        const uint32_t* pr = &row_[size_t(wrap(plan.split - dx))];
        const uint32_t* pg = &row_[size_t(wrap(-dx))];
        const uint32_t* pb = &row_[size_t(wrap(-plan.split - dx))];
        pixel_rows().glitch_row(line, pr, pg, pb, in, img_w, plan.row_mul[size_t(y)],
                                plan.row_add[size_t(y)], plan.keep);
        for (; next_block < block_rows_.size() && block_rows_[next_block].first == y;
             ++next_block) {
            const GlitchPlan::Block& bk = plan.blocks[size_t(block_rows_[next_block].second)];
            uint32_t st = bk.strength;
            // Read from the doubled row: one wrap for the whole block.
            const uint32_t* from = in + wrap(bk.x + bk.from) - bk.x;
            for (int k = bk.x; k < std::min(img_w, bk.x + bk.w); ++k) {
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

void ScreenEffects::glitch_scanlines(const GlitchPlan& plan, const Rect2& whole, int img_h) {
    // Scanlines darken by multiplying, flicker lines brighten by adding: one
    // column of each per row, stretched across in one copy apiece.
    if (rows_ == 0 || rows_size_.h < img_h) {
        renderer_.destroy_texture(rows_);
        rows_size_ = {2, std::max(img_h, rows_size_.h)};
        rows_ = renderer_.create_streaming(rows_size_.w, rows_size_.h);
    }
    row_.resize(size_t(img_h) * 2);
    for (int y = 0; y < img_h; ++y) {
        uint32_t m = std::min<uint32_t>(255, plan.row_mul[size_t(y)]);
        uint32_t add = plan.row_add[size_t(y)];
        row_[size_t(y) * 2] = pack(255, m, m, m);
        row_[size_t(y) * 2 + 1] = pack(255, add, add, add);
    }
    renderer_.update_argb(rows_, 2, img_h, row_.data());
    renderer_.copy(rows_, Rect2(0, 0, 1, float(img_h)), whole, {}, BlendMode::Mod);
    renderer_.copy(rows_, Rect2(1, 0, 1, float(img_h)), whole, {}, BlendMode::Add);
}

void ScreenEffects::glitch_draws(const GlitchPlan& plan, TextureId target, const Area& a) {
    const int img_w = a.w, img_h = a.h;
    if (!snapshot(target, a)) {
        return;
    }
    auto wrap = [img_w](int v) { return ((v % img_w) + img_w) % img_w; };
    // A translucent glitch is drawn whole into a layer of its own and laid
    // over the frame once; an opaque one straight onto the frame.
    bool layered = plan.keep < 256 && scratch(layer_, layer_size_, a) != 0;
    TextureId dest = layered ? layer_ : target;
    Vec2 o = layered ? Vec2(0, 0) : Vec2(float(a.x), float(a.y));
    Rect2 whole(o.x, o.y, float(img_w), float(img_h));
    renderer_.set_target(dest);
    renderer_.set_clip(&whole);
    renderer_.fill_rect(whole, {0, 0, 0, 1}, BlendMode::None);
    // Each run of rows pushed alike: the three channels added from the
    // snapshot at their own offsets, wrapping around the row.
    const Color channels[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int y = 0; y < img_h;) {
        int dx = plan.push[size_t(y)];
        int h = 1;
        while (y + h < img_h && plan.push[size_t(y + h)] == dx) {
            ++h;
        }
        const int shifts[3] = {plan.split - dx, -dx, -plan.split - dx};
        for (int c = 0; c < 3; ++c) {
            int from = wrap(shifts[c]);
            float fy = float(y), fh = float(h);
            renderer_.copy(snap_, Rect2(float(from), fy, float(img_w - from), fh),
                           Rect2(o.x, o.y + fy, float(img_w - from), fh), channels[c],
                           BlendMode::Add);
            if (from > 0) {
                renderer_.copy(snap_, Rect2(0, fy, float(from), fh),
                               Rect2(o.x + float(img_w - from), o.y + fy, float(from), fh),
                               channels[c], BlendMode::Add);
            }
        }
        y += h;
    }
    glitch_scanlines(plan, whole, img_h);
    Rect2 area(float(a.x), float(a.y), float(img_w), float(img_h));
    if (layered) {
        renderer_.set_target(target);
        renderer_.set_clip(&area);
        renderer_.copy(layer_, Rect2(0, 0, float(img_w), float(img_h)), area,
                       {1, 1, 1, float(plan.keep) / 256.0f}, BlendMode::Blend);
    }
    // Torn blocks go on top at their own strength, as on the CPU.
    for (const GlitchPlan::Block& bk : plan.blocks) {
        int bw = std::min(bk.w, img_w - bk.x), bh = std::min(bk.h, img_h - bk.y);
        if (bw <= 0 || bh <= 0) {
            continue;
        }
        float x = float(a.x + bk.x), y = float(a.y + bk.y);
        int from = wrap(bk.x + bk.from);
        int first = std::min(bw, img_w - from);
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

} // namespace rw
