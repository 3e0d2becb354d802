// The screen effects' two paths, pixels on the CPU and draws of the frame's
// render target, on one picture: each must change the frame visibly, and the
// two must look the same within a small pixel difference.

#include "engine/render/display.h"
#include "engine/render/screen_effects.h"
#include "engine/render/sdl_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

namespace rw::test {
namespace {

constexpr int kW = 1280, kH = 720;

// Pixel art at half size, as the world is drawn: smooth bands, hard-edged
// blocks and a few bright dots, scaled up two times.
std::vector<uint8_t> picture() {
    const int w = kW / 2, h = kH / 2;
    std::vector<uint8_t> half(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &half[(size_t(y) * size_t(w) + size_t(x)) * 4];
            bool block = (x / 24 + y / 16) % 3 == 0;
            p[0] = uint8_t(40 + x * 150 / w + (block ? 40 : 0));
            p[1] = uint8_t(60 + y * 120 / h);
            p[2] = uint8_t(block ? 170 : 90);
            p[3] = 255;
            if (x % 37 == 0 && y % 29 == 0) {
                p[0] = p[1] = p[2] = 250;
            }
        }
    }
    std::vector<uint8_t> full(size_t(kW) * size_t(kH) * 4);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            std::copy_n(&half[(size_t(y / 2) * size_t(w) + size_t(x / 2)) * 4], 4,
                        &full[(size_t(y) * size_t(kW) + size_t(x)) * 4]);
        }
    }
    return full;
}

struct Diff {
    double mean = 0;    // mean channel difference, of 255
    double p99 = 0;     // 99th percentile of a pixel's largest channel difference
    double changed = 0; // share of pixels with a difference over 8
};

Diff diff(const PixelBuffer& a, const PixelBuffer& b) {
    std::vector<int> worst;
    double sum = 0;
    size_t changed = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int m = 0;
        for (size_t c = 0; c < 3; ++c) {
            int d = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            sum += d;
            m = std::max(m, d);
        }
        worst.push_back(m);
        changed += m > 8 ? 1 : 0;
    }
    std::sort(worst.begin(), worst.end());
    Diff d;
    d.mean = sum / double(worst.size() * 3);
    d.p99 = worst[worst.size() * 99 / 100];
    d.changed = double(changed) / double(worst.size());
    return d;
}

struct PathCase {
    const char* name;
    const char* effect;
    float shake, color, power, opacity;
};

// Where the effects draw: the software renderer always; a GPU renderer only
// where a window with one opens (a desktop, or Xvfb with GL and
// SDL_VIDEODRIVER=x11), skipped elsewhere.
enum class Backend { Software, Accelerated };

// Failures name the case instead of dumping its bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(Backend b, std::ostream* os) { *os << (b == Backend::Software ? "software" : "GPU"); }

class ScreenEffectPaths : public ::testing::TestWithParam<std::tuple<PathCase, Backend>> {
protected:
    void SetUp() override {
        if (std::get<Backend>(GetParam()) == Backend::Software) {
            renderer_ = SdlRenderer::create_offscreen({kW, kH});
        } else {
            DisplayOptions opts;
            opts.title = "effects";
            opts.vsync = false;
            if (display_.open(opts)) {
                renderer_ = SdlRenderer::create_for_display(display_);
            }
            if (!renderer_ || renderer_->is_software()) {
                GTEST_SKIP() << "no accelerated renderer here";
            }
        }
        ASSERT_TRUE(renderer_);
        std::vector<uint8_t> px = picture();
        source_ = renderer_->create_texture(kW, kH, px.data());
        frame_ = renderer_->create_target(kW, kH);
    }

    void TearDown() override {
        renderer_.reset();
        display_.close();
    }

    // The picture with the case's effect applied by `path`.
    PixelBuffer run(ScreenEffects::Path path, bool with_effect = true) {
        const PathCase& c = std::get<PathCase>(GetParam());
        renderer_->set_target(frame_);
        renderer_->set_clip(nullptr);
        Rect2 all(0, 0, kW, kH);
        renderer_->copy(source_, all, all, {}, BlendMode::None, false, false);
        if (with_effect) {
            ShaderMaterial m(c.effect);
            m.set_shader_parameter("shake_power", c.shake);
            m.set_shader_parameter("shake_color_rate", c.color);
            m.set_shader_parameter("effect_power", c.power);
            ScreenEffects fx(*renderer_);
            fx.set_path(path);
            EXPECT_EQ(fx.path_for(frame_), path);
            fx.apply(m, frame_, {kW, kH}, all, c.opacity, 1.25);
        }
        renderer_->set_target(frame_);
        renderer_->set_clip(nullptr);
        return renderer_->read_pixels();
    }

    Display display_;
    std::unique_ptr<SdlRenderer> renderer_;
    TextureId source_ = 0, frame_ = 0;
};

TEST_P(ScreenEffectPaths, DrawsLookLikeThePixelPath) {
    PixelBuffer plain = run(ScreenEffects::Path::Pixels, false);
    PixelBuffer pixels = run(ScreenEffects::Path::Pixels);
    PixelBuffer draws = run(ScreenEffects::Path::Draws);
    ASSERT_FALSE(plain.empty());
    Diff effect = diff(plain, pixels);
    Diff paths = diff(pixels, draws);
    RecordProperty("mean_diff", std::to_string(paths.mean));
    EXPECT_GT(effect.changed, 0.2) << "the effect must show";
    EXPECT_GT(diff(plain, draws).changed, 0.2);
    EXPECT_LT(paths.mean, 3.0) << "p99 " << paths.p99 << ", effect itself " << effect.mean;
    EXPECT_LT(paths.p99, 24.0) << "mean " << paths.mean;
}

INSTANTIATE_TEST_SUITE_P(
    Effects, ScreenEffectPaths,
    ::testing::Combine(
        ::testing::Values(PathCase{"GlitchFull", ShaderMaterial::kScreenGlitch, 0.05f, 0.02f, 0, 1},
                          PathCase{"GlitchHalfOpaque", ShaderMaterial::kScreenGlitch, 0.03f, 0.01f,
                                   0, 0.5f},
                          PathCase{"TunnelFull", ShaderMaterial::kTimeTunnel, 0, 0, 1.0f, 1},
                          PathCase{"TunnelHalf", ShaderMaterial::kTimeTunnel, 0, 0, 0.5f, 1}),
        ::testing::Values(Backend::Software, Backend::Accelerated)),
    [](const ::testing::TestParamInfo<std::tuple<PathCase, Backend>>& p) {
        bool gpu = std::get<Backend>(p.param) == Backend::Accelerated;
        return std::string(std::get<PathCase>(p.param).name) + (gpu ? "OnGpu" : "InSoftware");
    });

// A translucent layer laid over the frame (a fading background set): the
// CPU blend matches the renderer's alpha-modulated copy.
TEST(ScreenEffectPath, LayerBlendsAlikeOnBothPaths) {
    auto r = SdlRenderer::create_offscreen({kW, kH});
    std::vector<uint8_t> px = picture();
    TextureId source = r->create_texture(kW, kH, px.data());
    TextureId layer = r->create_target(kW, kH), frame = r->create_target(kW, kH);
    Rect2 all(0, 0, kW, kH);
    // The layer: the picture turned upside down, with holes and a half-clear band.
    r->set_target(layer);
    r->copy(source, all, all, {}, BlendMode::None, false, true);
    r->fill_rect(Rect2(0, 100, kW, 200), {0.2f, 0.9f, 0.4f, 0.5f}, BlendMode::None);
    r->fill_rect(Rect2(300, 400, 200, 200), {0, 0, 0, 0}, BlendMode::None);
    PixelBuffer results[2];
    for (auto path : {ScreenEffects::Path::Pixels, ScreenEffects::Path::Draws}) {
        r->set_target(frame);
        r->set_clip(nullptr);
        r->copy(source, all, all, {}, BlendMode::None, false, false);
        ScreenEffects fx(*r);
        fx.set_path(path);
        fx.blend_layer(layer, frame, {kW, kH}, all, 0.6f);
        r->set_target(frame);
        r->set_clip(nullptr);
        results[path == ScreenEffects::Path::Draws] = r->read_pixels();
    }
    Diff d = diff(results[0], results[1]);
    EXPECT_LT(d.mean, 1.0);
    EXPECT_LE(d.p99, 3.0);
    // Through the hole the frame shows unchanged.
    Color hole = results[0].at(400, 500);
    r->set_target(frame);
    r->copy(source, all, all, {}, BlendMode::None, false, false);
    EXPECT_TRUE(hole.is_equal_approx(r->read_pixels().at(400, 500), 2.0f / 255.0f));
}

TEST(ScreenEffectPath, FollowsTheRendererUnlessForced) {
    auto software = SdlRenderer::create_offscreen({64, 64});
    TextureId target = software->create_target(64, 64);
    ScreenEffects fx(*software);
    EXPECT_EQ(fx.path_for(target), ScreenEffects::Path::Pixels);
    fx.set_path(ScreenEffects::Path::Draws);
    EXPECT_EQ(fx.path_for(target), ScreenEffects::Path::Draws);
    // The output itself cannot be copied from: always pixels.
    EXPECT_EQ(fx.path_for(0), ScreenEffects::Path::Pixels);
}

} // namespace
} // namespace rw::test
