// The CPU renderer must draw what SDL's software renderer draws: every case
// below runs on both, over the same picture, and the frames are compared
// pixel by pixel.
#include "engine/render/screen_effects.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/software_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace rw::test {
namespace {

constexpr int kW = 96, kH = 64;

// 16x12: opaque colours, a fully transparent column band, translucent rows.
std::vector<uint8_t> sprite() {
    std::vector<uint8_t> px;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t a = (x >= 6 && x < 9) ? 0 : (y >= 8 ? uint8_t(60 + 20 * x) : 255);
            px.insert(px.end(), {uint8_t(x * 16), uint8_t(y * 20), uint8_t(255 - x * 12), a});
        }
    }
    return px;
}

// The frame's starting picture: a gradient, opaque on the left, translucent
// on the right, so alpha equations show.
std::vector<uint8_t> backdrop() {
    std::vector<uint8_t> px;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            px.insert(px.end(), {uint8_t(x * 2), uint8_t(y * 3), uint8_t((x + y) & 0xFF),
                                 uint8_t(x < kW / 2 ? 255 : 128)});
        }
    }
    return px;
}

struct Scene {
    Renderer& r;
    TextureId sprite;
    TextureId frame;
};

struct DrawCase {
    const char* name;
    std::function<void(Scene&)> draw;
    double allowed_off = 0.0; // share of pixels that may differ (raster edges)
};

const std::vector<DrawCase>& cases() {
    static const std::vector<DrawCase> list = {
        {"fills",
         [](Scene& s) {
             s.r.fill_rect({3.7f, 2.2f, 20.6f, 10.9f}, {1, 0.2f, 0.1f, 1}, BlendMode::None);
             s.r.fill_rect({10, 8, 60, 30}, {0.1f, 0.9f, 0.4f, 0.45f}, BlendMode::Blend);
             s.r.fill_rect({40, 20, 50, 40}, {0.3f, 0.2f, 0.6f, 0.7f}, BlendMode::Add);
             s.r.fill_rect({0, 40, 96, 10}, {0.5f, 1, 0.25f, 1}, BlendMode::Mod);
         }},
        {"straight copies",
         [](Scene& s) {
             Rect2 all(0, 0, 16, 12);
             s.r.copy(s.sprite, all, {4, 4, 16, 12}, {}, BlendMode::Blend);
             s.r.copy(s.sprite, all, {60.6f, 30.2f, 16, 12}, {}, BlendMode::Blend);
             s.r.copy(s.sprite, all, {-5, 50, 16, 12}, {}, BlendMode::None);
             s.r.copy(s.sprite, {2, 1, 10, 9}, {30, 6, 10, 9}, {}, BlendMode::Blend);
         }},
        {"scaled copies",
         [](Scene& s) {
             Rect2 all(0, 0, 16, 12);
             s.r.copy(s.sprite, all, {0, 0, 32, 24}, {}, BlendMode::None);
             s.r.copy(s.sprite, all, {34, 2, 48, 36}, {}, BlendMode::Blend);
             s.r.copy(s.sprite, all, {10, 40, 8, 6}, {}, BlendMode::Blend);
             s.r.copy(s.sprite, all, {50, 40, 40, 20}, {}, BlendMode::Blend);
         }},
        {"mirrored and tinted",
         [](Scene& s) {
             Rect2 all(0, 0, 16, 12);
             s.r.copy(s.sprite, all, {2, 2, 16, 12}, {}, BlendMode::Blend, true, false);
             s.r.copy(s.sprite, all, {20, 2, 32, 24}, {1, 0.5f, 0.25f, 1}, BlendMode::Blend, false,
                      true);
             s.r.copy(s.sprite, all, {56, 2, 16, 12}, {1, 1, 1, 0.4f}, BlendMode::Blend, true,
                      true);
             s.r.copy(s.sprite, all, {70, 30, -16, 12}, {0.8f, 0.9f, 1, 0.6f}, BlendMode::Blend);
         }},
        {"added and multiplied",
         [](Scene& s) {
             Rect2 all(0, 0, 16, 12);
             s.r.copy(s.sprite, all, {4, 10, 32, 24}, {0.6f, 0.6f, 0.6f, 1}, BlendMode::Add);
             s.r.copy(s.sprite, all, {50, 10, 32, 24}, {}, BlendMode::Mod);
         }},
        {"clipped",
         [](Scene& s) {
             Rect2 clip(10.4f, 8.6f, 50, 30);
             s.r.set_clip(&clip);
             s.r.copy(s.sprite, {0, 0, 16, 12}, {4, 4, 16, 12}, {}, BlendMode::Blend);
             s.r.fill_rect({0, 0, 96, 64}, {0, 0, 1, 0.3f}, BlendMode::Blend);
             s.r.set_clip(nullptr);
         }},
        {"flat triangles",
         [](Scene& s) {
             const Vertex v[4] = {{{5, 5}, {1, 0, 0, 0.6f}, {}},
                                  {{80, 12}, {1, 0, 0, 0.6f}, {}},
                                  {{30, 60}, {1, 0, 0, 0.6f}, {}},
                                  {{90, 60}, {1, 0, 0, 0.6f}, {}}};
             // Two translucent triangles sharing an edge: it is drawn once.
             const int idx[6] = {0, 1, 2, 1, 3, 2};
             s.r.geometry(0, v, idx, BlendMode::Blend);
         }},
        // SDL truncates triangle corners to whole pixels and texture
        // coordinates to whole texels, so the cases keep corners whole; shaded
        // colours still round a little differently and a texel edge may sit a
        // pixel away.
        {"shaded and textured triangles",
         [](Scene& s) {
             const Vertex tri[3] = {{{5, 5}, {1, 0, 0, 1}, {}},
                                    {{80, 12}, {0, 1, 0, 0.5f}, {}},
                                    {{30, 60}, {0, 0, 1, 1}, {}}};
             const int idx[3] = {0, 1, 2};
             s.r.geometry(0, tri, idx, BlendMode::Blend);
             // Through triangles on both (SDL's own turned copies use another sampler).
             s.r.Renderer::copy_rotated(s.sprite, {0, 0, 16, 12}, {50, 20, 32, 24}, 90.0f, {16, 12},
                                        {1, 1, 1, 1}, BlendMode::Blend);
         },
         0.10},
        // A stroke's fade band: one colour whose alpha falls from the core
        // to nothing at the outer corners, as a strip of shared edges.
        {"smooth alpha strip",
         [](Scene& s) {
             std::vector<Vertex> v;
             std::vector<int> idx;
             for (int i = 0; i < 6; ++i) {
                 float x = float(4 + i * 17), y = float(10 + (i % 2) * 9);
                 v.push_back({{x, y}, {0.9f, 0.8f, 0.2f, 1}, {}});
                 v.push_back({{x + 3, y + 30}, {0.9f, 0.8f, 0.2f, 0}, {}});
             }
             for (int i = 0; i + 1 < 6; ++i) {
                 int a = i * 2;
                 idx.insert(idx.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
             }
             s.r.geometry(0, v, idx, BlendMode::Blend);
         },
         0.10},
    };
    return list;
}

class CpuMatchesSdl : public ::testing::TestWithParam<size_t> {};

PixelBuffer draw_on(Renderer& r, const DrawCase& c) {
    std::vector<uint8_t> sp = sprite(), bg = backdrop();
    TextureId picture = r.create_texture(16, 12, sp.data());
    TextureId back = r.create_texture(kW, kH, bg.data());
    TextureId frame = r.create_target(kW, kH);
    r.set_target(frame);
    r.set_clip(nullptr);
    r.copy(back, {0, 0, kW, kH}, {0, 0, kW, kH}, {}, BlendMode::None);
    Scene s{r, picture, frame};
    c.draw(s);
    r.set_target(frame);
    return r.read_pixels();
}

TEST_P(CpuMatchesSdl, TheSameFrameComesOut) {
    const DrawCase& c = cases()[GetParam()];
    SoftwareRenderer cpu({kW, kH});
    auto sdl = SdlRenderer::create_offscreen({kW, kH});
    ASSERT_TRUE(sdl);
    PixelBuffer want = draw_on(*sdl, c), got = draw_on(cpu, c);
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.rgba.size(), want.rgba.size());
    int off = 0, first = -1;
    for (size_t i = 0; i < got.rgba.size(); i += 4) {
        for (size_t k = 0; k < 4; ++k) {
            if (std::abs(int(got.rgba[i + k]) - int(want.rgba[i + k])) > 3) {
                ++off;
                first = first < 0 ? int(i / 4) : first;
                break;
            }
        }
    }
    double share = double(off) / double(kW * kH);
    EXPECT_LE(share, c.allowed_off) << c.name << ": " << off << " pixels differ, first at ("
                                    << first % kW << ", " << first / kW << ")";
}

INSTANTIATE_TEST_SUITE_P(Draws, CpuMatchesSdl, ::testing::Range(size_t(0), cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& param) {
                             std::string n = cases()[param.param].name;
                             for (char& ch : n) {
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return n;
                         });

// A modulated copy draws exactly what a plain copy of the picture with the
// modulation baked into its texels draws, straight, scaled up, mirrored or
// stretched: the fast rows for modulated blends give the same bytes.
TEST(SoftwareRenderer, ModulatedCopiesDrawThePremodulatedPicture) {
    auto mul255 = [](uint32_t a, uint32_t b) {
        uint32_t x = a * b + 128;
        return uint8_t((x + (x >> 8)) >> 8);
    };
    struct Mod {
        uint32_t r, g, b, a;
    } mods[] = {{255, 255, 255, 217}, {255, 128, 64, 255}, {204, 230, 255, 153}};
    const Rect2 dsts[] = {{4, 4, 16, 12}, {0, 20, 32, 24}, {70, 2, -16, 12}, {40, 30, 50, 30}};
    std::vector<uint8_t> sp = sprite(), bg = backdrop();
    for (const Mod& m : mods) {
        std::vector<uint8_t> baked = sp;
        for (size_t i = 0; i < baked.size(); i += 4) {
            baked[i] = mul255(baked[i], m.r);
            baked[i + 1] = mul255(baked[i + 1], m.g);
            baked[i + 2] = mul255(baked[i + 2], m.b);
            baked[i + 3] = mul255(baked[i + 3], m.a);
        }
        Color mod{float(m.r) / 255, float(m.g) / 255, float(m.b) / 255, float(m.a) / 255};
        for (const Rect2& dst : dsts) {
            PixelBuffer frames[2];
            for (int baked_in = 0; baked_in < 2; ++baked_in) {
                SoftwareRenderer cpu({kW, kH});
                Renderer& r = cpu;
                TextureId back = r.create_texture(kW, kH, bg.data());
                TextureId picture = r.create_texture(16, 12, baked_in ? baked.data() : sp.data());
                r.copy(back, {0, 0, kW, kH}, {0, 0, kW, kH}, {}, BlendMode::None);
                r.copy(picture, {0, 0, 16, 12}, dst, baked_in ? Color() : mod, BlendMode::Blend);
                frames[baked_in] = r.read_pixels();
            }
            EXPECT_EQ(frames[0].rgba, frames[1].rgba)
                << "mod " << m.r << "," << m.g << "," << m.b << "," << m.a << " into "
                << dst.position.x << "," << dst.position.y << " " << dst.size.x << "x"
                << dst.size.y;
        }
    }
}

// A scaled copy cut by the clip shows exactly the pixels the whole copy has
// there: the clip never shifts the sampling (SDL's clipped scaled blits do).
TEST(SoftwareRenderer, ClippingAScaledCopyDoesNotShiftIt) {
    SoftwareRenderer r({kW, kH});
    std::vector<uint8_t> sp = sprite();
    TextureId picture = r.create_texture(16, 12, sp.data());
    auto draw = [&](const Rect2* clip) {
        r.clear({0, 0, 0, 1});
        r.set_clip(clip);
        r.copy(picture, {0, 0, 16, 12}, {0, 0, 96, 64}, {}, BlendMode::Blend, false, false);
        r.set_clip(nullptr);
        return r.read_pixels();
    };
    Rect2 clip(10.4f, 8.6f, 50, 30);
    PixelBuffer whole = draw(nullptr), cut = draw(&clip);
    for (int y = 9; y < 39; ++y) {
        for (int x = 10; x < 60; ++x) {
            ASSERT_TRUE(cut.at(x, y).is_equal_approx(whole.at(x, y))) << x << ", " << y;
        }
    }
    EXPECT_TRUE(cut.at(5, 5).is_equal_approx({0, 0, 0, 1}));
}

// A mesh of triangles with corners anywhere between pixels covers every
// pixel under it exactly once: no seams, nothing drawn twice where
// triangles meet, whatever way they are wound.
TEST(SoftwareRenderer, TrianglesThatShareEdgesCoverEachPixelOnce) {
    constexpr int kCells = 6, kSpan = 12;
    std::vector<Vertex> v;
    std::vector<int> idx;
    uint32_t seed = 12345;
    auto jitter = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24) * 9.0f - 4.5f;
    };
    for (int y = 0; y <= kCells; ++y) {
        for (int x = 0; x <= kCells; ++x) {
            bool edge = x == 0 || y == 0 || x == kCells || y == kCells;
            Vec2 p(float(x * kSpan), float(y * kSpan));
            // Inner corners wander off the grid; some land on pixel centres.
            if (!edge) {
                p += (x + y) % 3 == 0 ? Vec2(0.5f, 0.5f) : Vec2(jitter(), jitter());
            }
            v.push_back({p + Vec2(8, 4), {0.1f, 0.1f, 0.1f, 1}, {}});
        }
    }
    for (int y = 0; y < kCells; ++y) {
        for (int x = 0; x < kCells; ++x) {
            int a = y * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
            if ((x + y) % 2) {
                idx.insert(idx.end(), {a, b, d, a, d, c});
            } else {
                idx.insert(idx.end(), {a, c, b, b, c, d}); // wound the other way
            }
        }
    }
    {
        SoftwareRenderer r({96, 96});
        r.clear({0, 0, 0, 1});
        r.geometry(0, v, idx, BlendMode::Add);
        PixelBuffer out = r.read_pixels();
        const Color once = PixelBuffer{1, 1, {26, 26, 26, 255}}.at(0, 0);
        for (int y = 4; y < 4 + kCells * kSpan; ++y) {
            for (int x = 8; x < 8 + kCells * kSpan; ++x) {
                ASSERT_TRUE(out.at(x, y).is_equal_approx(once)) << x << ", " << y;
            }
        }
        EXPECT_TRUE(out.at(7, 4).is_equal_approx({0, 0, 0, 1}));
        EXPECT_TRUE(out.at(8, 3).is_equal_approx({0, 0, 0, 1}));
    }
}

// A picture turned by a whole half or full turn through triangles samples
// every texel exactly where a straight (or mirrored) copy puts it, at
// scale 1 and 2.
TEST(SoftwareRenderer, TexturedTrianglesSampleWholeTexels) {
    std::vector<uint8_t> sp = sprite();
    for (float scale : {1.0f, 2.0f}) {
        for (float degrees : {0.0f, 180.0f}) {
            SoftwareRenderer turned({kW, kH}), copied({kW, kH});
            TextureId a = turned.create_texture(16, 12, sp.data());
            TextureId b = copied.create_texture(16, 12, sp.data());
            Rect2 dst(7, 5, 16 * scale, 12 * scale);
            Vec2 centre = dst.size * 0.5f;
            turned.Renderer::copy_rotated(a, {0, 0, 16, 12}, dst, degrees, centre, {},
                                          BlendMode::None);
            bool flip = degrees != 0.0f;
            copied.copy(b, {0, 0, 16, 12}, dst, {}, BlendMode::None, flip, flip);
            EXPECT_EQ(turned.read_pixels().rgba, copied.read_pixels().rgba)
                << degrees << " degrees at scale " << scale;
        }
    }
}

// Coordinates from broken animations or scripts (huge, infinite, NaN) clip
// or draw nothing; they never overflow into a crash.
TEST(SoftwareRenderer, BrokenCoordinatesNeverOverflow) {
    SoftwareRenderer r({16, 16});
    std::vector<uint8_t> sp = sprite();
    TextureId picture = r.create_texture(16, 12, sp.data());
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = 1e30f;
    r.fill_rect({-1e7f, -1e7f, 2e7f, 2e7f}, {1, 0, 0, 1}, BlendMode::None);
    EXPECT_TRUE(r.read_pixels().at(8, 8).is_equal_approx({1, 0, 0, 1})) << "clipped to the target";
    r.fill_rect({-inf, -inf, 2 * inf, 2 * inf}, {0, 0, 1, 1}, BlendMode::None);
    r.fill_rect({nan, 0, 4, 4}, {0, 1, 0, 0.5f}, BlendMode::Blend);
    r.copy(picture, {0, 0, 16, 12}, {-inf, 0, inf, inf}, {}, BlendMode::Blend, false, false);
    r.copy(picture, {nan, nan, 16, 12}, {0, 0, nan, 8}, {}, BlendMode::Blend, true, true);
    r.copy(picture, {0, 0, 1e9f, 1e9f}, {0, 0, 1e9f, 4}, {}, BlendMode::None, false, false);
    const Vertex tri[3] = {
        {{0, 0}, {1, 1, 1, 1}, {}}, {{inf, 0}, {1, 1, 1, 1}, {}}, {{0, nan}, {1, 1, 1, 1}, {}}};
    const int idx[3] = {0, 1, 2};
    r.geometry(picture, tri, idx, BlendMode::Blend);
    uint32_t word = 0;
    EXPECT_FALSE(r.read_argb(1, 1, std::numeric_limits<int>::max(), 1, &word));
}

// Screen effects change the CPU renderer's pixels in place; they must give
// exactly what the copy-out, copy-back path gives on SDL's renderer.
TEST(SoftwareRenderer, ScreenEffectsInPlaceMatchTheCopyPath) {
    constexpr int w = 1280, h = 720;
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            px.insert(px.end(), {uint8_t(x * 7 ^ y), uint8_t(y * 3 + x / 5), uint8_t((x + y) / 9),
                                 uint8_t(x % 97 == 0 ? 128 : 255)});
        }
    }
    struct Effect {
        const char* name;
        float shake, color, power, opacity;
    };
    const Effect effects[] = {{ShaderMaterial::kScreenGlitch, 0.05f, 0.01f, 0, 1},
                              {ShaderMaterial::kScreenGlitch, 0.03f, 0.006f, 0, 0.6f},
                              {ShaderMaterial::kTimeTunnel, 0, 0, 1.0f, 1},
                              {ShaderMaterial::kTimeTunnel, 0, 0, 0.4f, 0.8f}};
    auto run = [&](Renderer& r, const Effect& e) {
        TextureId picture = r.create_texture(w, h, px.data());
        TextureId frame = r.create_target(w, h);
        r.set_target(frame);
        r.copy(picture, {0, 0, w, h}, {0, 0, w, h}, {}, BlendMode::None, false, false);
        ShaderMaterial m(e.name);
        m.set_shader_parameter("shake_power", e.shake);
        m.set_shader_parameter("shake_color_rate", e.color);
        m.set_shader_parameter("effect_power", e.power);
        ScreenEffects fx(r);
        fx.set_path(ScreenEffects::Path::Pixels);
        fx.apply(m, frame, {w, h}, {0, 0, w, h}, e.opacity, 1.25);
        r.set_target(frame);
        return r.read_pixels();
    };
    for (const Effect& e : effects) {
        SoftwareRenderer cpu({w, h});
        auto sdl = SdlRenderer::create_offscreen({w, h});
        ASSERT_TRUE(sdl);
        PixelBuffer want = run(*sdl, e), got = run(cpu, e);
        ASSERT_EQ(got.rgba.size(), want.rgba.size());
        size_t differ = 0;
        for (size_t i = 0; i < got.rgba.size(); ++i) {
            differ += got.rgba[i] != want.rgba[i];
        }
        EXPECT_EQ(differ, 0u) << e.name << " at power " << e.power << ", opacity " << e.opacity;
    }
}

// Like SDL: a texture target starts unclipped, the output's clip comes back,
// reads outside the target fail, and the pixels in memory are the frame.
TEST(SoftwareRenderer, ClipsTargetsAndPixelsLikeSdl) {
    SoftwareRenderer r({8, 8});
    Rect2 clip(0, 0, 2, 2);
    r.set_clip(&clip);
    TextureId t = r.create_target(4, 4);
    r.set_target(t);
    r.fill_rect({0, 0, 4, 4}, {1, 0, 0, 1}, BlendMode::None);
    EXPECT_TRUE(r.read_pixels().at(3, 3).is_equal_approx({1, 0, 0, 1}));
    r.set_target(0);
    r.fill_rect({0, 0, 8, 8}, {0, 1, 0, 1}, BlendMode::None);
    PixelBuffer out = r.read_pixels();
    EXPECT_TRUE(out.at(1, 1).is_equal_approx({0, 1, 0, 1}));
    EXPECT_TRUE(out.at(5, 5).is_equal_approx({0, 0, 0, 1})) << "the output's clip came back";

    uint32_t word = 0;
    EXPECT_FALSE(r.read_argb(7, 7, 2, 1, &word));
    EXPECT_TRUE(r.read_argb(1, 1, 1, 1, &word));
    Size2i size;
    uint32_t* mem = r.argb_pixels(0, &size);
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(size, (Size2i{8, 8}));
    EXPECT_EQ(mem[1 * 8 + 1], word);
    EXPECT_EQ(word, 0xFF00FF00u);
    r.destroy_texture(t);
    EXPECT_EQ(r.argb_pixels(t, nullptr), nullptr);
}

} // namespace
} // namespace rw::test
