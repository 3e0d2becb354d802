// The uploads every backend keeps for a picture drawn under a canvas tint:
// the tinted pixels, and a tint that changes in steps rewriting the same
// texture instead of making a new one each step.
#include "engine/render/sdl_renderer.h"
#include "engine/render/software_renderer.h"
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace rw::test {
namespace {

using Rgba = std::array<int, 4>;

// The picture: opaque, fully transparent, half and almost transparent.
const std::vector<Rgba> kPicture = {
    {200, 100, 50, 255}, {255, 255, 255, 0}, {0, 128, 255, 128}, {17, 250, 3, 1}};

std::shared_ptr<Texture> picture() {
    std::vector<uint8_t> px;
    for (const Rgba& p : kPicture) {
        px.insert(px.end(), {uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2]), uint8_t(p[3])});
    }
    return Texture::from_pixels(int(kPicture.size()), 1, std::move(px));
}

// What a texture holds, drawn unblended onto a target and read back.
std::vector<Rgba> pixels_of(Renderer& r, TextureId id) {
    Size2i size = r.texture_size(id);
    TextureId target = r.create_target(size.w, size.h);
    r.set_target(target);
    r.copy(id, {0, 0, float(size.w), float(size.h)}, {0, 0, float(size.w), float(size.h)}, {},
           BlendMode::None);
    PixelBuffer out = r.read_pixels();
    r.set_target(0);
    r.destroy_texture(target);
    std::vector<Rgba> got;
    for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        got.push_back({out.rgba[i], out.rgba[i + 1], out.rgba[i + 2], out.rgba[i + 3]});
    }
    return got;
}

struct TintCase {
    Color tint;
    std::vector<Rgba> want;
};

// Each channel times the tint's byte over 255, rounded.
const std::vector<TintCase> kTints = {
    {{0.5f, 1, 0.25f, 1},
     {{100, 100, 13, 255}, {128, 255, 64, 0}, {0, 128, 64, 128}, {9, 250, 1, 1}}},
    {{1, 1, 1, 0.5f},
     {{200, 100, 50, 128}, {255, 255, 255, 0}, {0, 128, 255, 64}, {17, 250, 3, 1}}},
    {{0.3f, 0.6f, 0.9f, 0.7f},
     {{60, 60, 45, 179}, {77, 153, 230, 0}, {0, 77, 230, 90}, {5, 150, 3, 1}}},
    {{0, 0, 0, 0}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
};

std::vector<std::unique_ptr<Renderer>> backends() {
    std::vector<std::unique_ptr<Renderer>> list;
    list.push_back(std::make_unique<SoftwareRenderer>(Size2i{8, 8}));
    if (auto sdl = SdlRenderer::create_offscreen({8, 8})) {
        list.push_back(std::move(sdl));
    }
    return list;
}

// Stepping through the tints one after another gives each tint's pixels
// exactly, in the one texture the first tint made.
TEST(TintedUploads, EachStepHasTheTintsPixelsInTheSameTexture) {
    for (auto& r : backends()) {
        auto tex = picture();
        TextureId first = r->texture_for(*tex, kTints[0].tint);
        for (const TintCase& c : kTints) {
            TextureId id = r->texture_for(*tex, c.tint);
            EXPECT_EQ(id, first) << r->backend_name() << ": a new texture for a tint step";
            EXPECT_EQ(pixels_of(*r, id), c.want)
                << r->backend_name() << ", tint alpha " << c.tint.a;
        }
        EXPECT_EQ(r->texture_for(*tex, {1, 1, 1, 1}), r->texture_for(*tex))
            << "no tint draws the plain upload";
        // New pixels of another size: a texture of that size, tinted.
        tex->set_pixels(1, 1, {200, 100, 50, 255});
        TextureId resized = r->texture_for(*tex, kTints[0].tint);
        EXPECT_EQ(r->texture_size(resized), (Size2i{1, 1}));
        EXPECT_EQ(pixels_of(*r, resized), std::vector<Rgba>{kTints[0].want[0]});
        EXPECT_EQ(r->uploaded_count(), 1u);
    }
}

// Every byte value in every channel, through a few tints, on the CPU
// renderer (whose texture words are the tinted bytes).
TEST(TintedUploads, EveryByteIsRoundedAsBefore) {
    std::vector<uint8_t> px;
    for (int i = 0; i < 256; ++i) {
        px.insert(px.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), uint8_t(i ^ 0x5A)});
    }
    auto tex = Texture::from_pixels(64, 4, px);
    SoftwareRenderer r({8, 8});
    for (Color tint : {Color(0.5f, 1, 0.25f, 1), Color(0.3f, 0.6f, 0.9f, 0.7f),
                       Color(1, 0.999f, 0.002f, 0.5f)}) {
        const uint32_t m[4] = {uint32_t(tint.r * 255 + 0.5f), uint32_t(tint.g * 255 + 0.5f),
                               uint32_t(tint.b * 255 + 0.5f), uint32_t(tint.a * 255 + 0.5f)};
        const uint32_t* words = r.argb_pixels(r.texture_for(*tex, tint), nullptr);
        ASSERT_NE(words, nullptr);
        for (size_t i = 0; i < 256; ++i) {
            auto byte = [&](size_t ch) { return (px[i * 4 + ch] * m[ch] + 127) / 255; };
            uint32_t want = byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2);
            ASSERT_EQ(words[i], want) << "pixel " << i << ", tint alpha " << tint.a;
        }
    }
}

// The CPU renderer copies a picture's opaque stretches without blending: a
// step from an opaque tint to a translucent one must blend them, exactly as
// a picture tinted translucent from the start does.
TEST(TintedUploads, AStepToATranslucentTintBlendsLikeAFreshOne) {
    std::vector<uint8_t> px;
    for (int i = 0; i < 16 * 4; ++i) {
        px.insert(px.end(), {uint8_t(i * 4), 200, uint8_t(255 - i), 255});
    }
    auto tex = Texture::from_pixels(16, 4, px);
    auto draw = [&](SoftwareRenderer& r, std::initializer_list<Color> tints) {
        TextureId id = 0;
        for (Color t : tints) {
            id = r.texture_for(*tex, t);
        }
        r.clear({0.1f, 0.2f, 0.9f, 1});
        r.copy(id, {0, 0, 16, 4}, {0, 0, 16, 4}, {}, BlendMode::Blend, false, false);
        const uint32_t* words = r.argb_pixels(0, nullptr);
        return std::vector<uint32_t>(words, words + 16 * 4);
    };
    SoftwareRenderer stepped({16, 4}), fresh({16, 4});
    const Color opaque(0.5f, 0.8f, 1, 1), translucent(0.5f, 0.8f, 1, 0.4f);
    EXPECT_EQ(draw(stepped, {opaque, translucent}), draw(fresh, {translucent}));
    EXPECT_EQ(draw(stepped, {opaque}), draw(fresh, {opaque}));
}

} // namespace
} // namespace rw::test
