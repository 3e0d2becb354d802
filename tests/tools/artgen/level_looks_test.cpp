// Each level's own tilesets, backdrops and props: in the palette, the
// tilesets with the same shapes as the tutorial's atlases (so any map reads
// with any of them) in colours of their own, and tileset files that name
// their own picture.

#include "tests/tools/artgen/art_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace rw::art::testing {
namespace {

// These are file name suffixes: "swamp" and "level1" make swamp_level1.png and swamp_level1.tsj.
const char* kLevels[] = {"level1", "level2", "level3", "level4", "level5", "level6", "level7"};

// The assertion leaves only this helper, at the first bad pixel; the calling test is marked failed
// but carries on with its other checks.
void expect_in_palette(const Picture& p) {
    for (const Rgba& c : p.px) {
        ASSERT_TRUE(c.a == 0 || (c.a == 255 && in_palette(c)))
            << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a);
    }
}

TEST(LevelLooks, TilesetsKeepTheAtlasShapesInTheirOwnColours) {
    for (const char* level : kLevels) {
        // The loop variable is a std::string because the paths are joined with +, which two char
        // pointers do not support.
        for (const std::string era : {"swamp", "trash"}) {
            const std::string path = "textures/tilesets/" + era + "_" + level;
            SCOPED_TRACE(path);
            Picture base = load_picture("textures/tilesets/" + era + ".png");
            Picture look = load_picture(path + ".png");
            ASSERT_TRUE(look.loaded());
            // The pixel loop below uses one index for both pictures, so the sizes must match
            // first. This also catches a missing base picture, whose width is 0.
            ASSERT_EQ(look.w, base.w);
            ASSERT_EQ(look.h, base.h);
            expect_in_palette(look);
            size_t opaque = 0, recoloured = 0, shape_differs = 0;
            for (size_t i = 0; i < base.px.size(); ++i) {
                // Counts pixels that are clear in one picture and not in the other. One such pixel
                // is enough to fail, because the shapes must match exactly.
                shape_differs += (base.px[i].a == 0) != (look.px[i].a == 0);
                opaque += base.px[i].a != 0;
                recoloured += base.px[i].a != 0 && !(base.px[i] == look.px[i]);
            }
            EXPECT_EQ(shape_differs, 0u);
            // More than a fifth of the base's visible pixels must have changed: with 100000
            // visible, at least 20001. Clear pixels are left out of both counts, so empty atlas
            // space cannot hide a lack of recolouring.
            EXPECT_GT(recoloured, opaque / 5);

            std::ifstream base_tsj(asset_path("textures/tilesets/" + era + ".tsj"));
            std::ifstream look_tsj(asset_path(path + ".tsj"));
            auto a = nlohmann::json::parse(base_tsj, nullptr, false);
            auto b = nlohmann::json::parse(look_tsj, nullptr, false);
            // Parsing was told not to throw, so bad or missing JSON shows up only as a discarded
            // value and has to be caught before the lookups.
            ASSERT_FALSE(b.is_discarded());
            // The picture is named without a folder, as it lies beside the tileset file.
            EXPECT_EQ(b["image"], era + "_" + level + ".png");
            // The per-tile data must equal the base tileset's, so changing it in one place means
            // changing it for each level.
            EXPECT_EQ(b["tiles"], a["tiles"]);
        }
    }
}

TEST(LevelLooks, BackdropsAreWholeSeamlessAndDifferFromTheTutorials) {
    for (const char* level : kLevels) {
        for (const std::string layer :
             {"past_sky", "past_far", "past_near", "future_sky", "future_far", "future_near"}) {
            const std::string path = "textures/backgrounds/" + layer + "_" + level + ".png";
            SCOPED_TRACE(path);
            Picture p = load_picture(path);
            Picture base = load_picture("textures/backgrounds/" + layer + ".png");
            ASSERT_TRUE(p.loaded());
            EXPECT_EQ(p.w, 640);
            EXPECT_EQ(p.h, 360);
            EXPECT_GT(p.opaque_share(0, 0, p.w, p.h), 0.05);
            expect_in_palette(p);
            size_t same = 0, seam = 0;
            for (int y = 0; y < p.h; ++y) {
                // Counts the rows whose last pixel differs from the first one, the pair that meets
                // when the picture repeats.
                seam += !(p.at(p.w - 1, y) == p.at(0, y));
                for (int x = 0; x < p.w; ++x) {
                    // Pixels clear in both pictures are not counted as same, or a mostly
                    // transparent layer would look like a copy of the tutorial's.
                    same += p.at(x, y).a != 0 && p.at(x, y) == base.at(x, y);
                }
            }
            // A repeating backdrop changes little from its last column to its first.
            EXPECT_LT(seam, size_t(p.h) / 4);
            // For 640x360 the limit is 115200 equal visible pixels, half the whole area.
            EXPECT_LT(same, size_t(p.w) * size_t(p.h) / 2);
        }
    }
}

TEST(LevelLooks, PropsStandOnTheirBottomRowInThePalette) {
    struct Prop {
        const char* path;
        int w, h;
    };
    for (const Prop& prop : {Prop{"textures/objects/toxic_barrel.png", 16, 24},
                             Prop{"textures/objects/rusted_pump.png", 32, 32},
                             Prop{"textures/objects/crane.png", 48, 96}}) {
        SCOPED_TRACE(prop.path);
        Picture p = load_picture(prop.path);
        ASSERT_TRUE(p.loaded());
        EXPECT_EQ(p.w, prop.w);
        EXPECT_EQ(p.h, prop.h);
        expect_in_palette(p);
        // Measures a strip one pixel high at the very bottom, so a prop drawn with a clear row
        // beneath it fails. A 16-pixel-wide prop needs at least 5 filled pixels there, a
        // 48-pixel-wide one 13.
        EXPECT_GT(p.opaque_share(0, p.h - 1, p.w, 1), 0.25);
        EXPECT_GE(p.colours(0, 0, p.w, p.h), 6u);
    }
}

} // namespace
} // namespace rw::art::testing
