// The generated pictures: all there, decodable, not blank, in the palette,
// the backdrops seamless, the animations loadable by the engine.

#include "tests/tools/artgen/art_fixture.h"

#include "engine/render/render_types.h"
#include "engine/render/sprite_frames.h"
#include "engine/render/texture.h"
#include "engine/resources/resource_cache.h"
#include "engine/resources/resource_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace rw::art::testing {
namespace {

// Paths are relative to the test asset folder. Only w decides whether the size is checked, so a w
// of 0 switches off the height check too.
struct Expected {
    const char* path;
    int w, h; // 0: any size
};

// The decode test and the palette test both walk this table, so a picture added here has to pass
// both. Sizes are exact, not minimums.
constexpr Expected kPictures[] = {
    {"textures/tilesets/swamp.png", 320, 512},
    {"textures/tilesets/trash.png", 320, 512},
    {"textures/player/robot.png", 240, 24},
    {"textures/player/explosion.png", 256, 32},
    {"textures/objects/box.png", 16, 16},
    {"textures/objects/trash_heap.png", 16, 16},
    {"textures/objects/garbage.png", 48, 12},
    {"textures/ui/icon.png", 64, 64},
    {"textures/ui/leaf.png", 16, 16},
    {"icons/hicolor/32x32/apps/rewild.png", 32, 32},
    {"icons/hicolor/64x64/apps/rewild.png", 64, 64},
    {"icons/hicolor/128x128/apps/rewild.png", 128, 128},
    {"icons/hicolor/256x256/apps/rewild.png", 256, 256},
    {"icons/hicolor/512x512/apps/rewild.png", 512, 512},
    {"textures/backgrounds/past_sky.png", 640, 360},
    {"textures/backgrounds/past_far.png", 640, 360},
    {"textures/backgrounds/past_near.png", 640, 360},
    {"textures/backgrounds/future_sky.png", 640, 360},
    {"textures/backgrounds/future_far.png", 640, 360},
    {"textures/backgrounds/future_near.png", 640, 360},
    {"textures/ui/menu_background.png", 640, 360},
    {"textures/ui/ending_good.png", 640, 360},
    {"textures/ui/ending_bad.png", 640, 360},
    {"contact_sheet.png", 0, 0},
};

TEST(GeneratedArt, EveryPictureDecodesAtItsSizeAndShowsSomething) {
    for (const Expected& e : kPictures) {
        SCOPED_TRACE(e.path);
        Picture p = load_picture(e.path);
        // This has to stop the test, because a picture that failed to load has no pixels and the
        // share below would divide zero by zero. Pictures later in the table are then not looked
        // at in that run.
        ASSERT_TRUE(p.loaded()) << IMG_GetError();
        if (e.w > 0) {
            EXPECT_EQ(p.w, e.w);
            EXPECT_EQ(p.h, e.h);
        }
        // The share counts pixels that are not fully clear: a 16x16 picture has 256 pixels, so it
        // needs at least 13 of them.
        EXPECT_GT(p.opaque_share(0, 0, p.w, p.h), 0.05);
        // Fully clear pixels count together as one colour, so a picture with a transparent
        // background needs five visible colours to reach six.
        EXPECT_GE(p.colours(0, 0, p.w, p.h), 6u);
    }
}

TEST(GeneratedArt, EveryPixelIsAPaletteColourOrFullyClear) {
    // The contact sheet previews the game's tints, so it leaves the palette.
    for (const Expected& e : kPictures) {
        // Wrapping the path in a string_view compares the text; two plain char pointers would
        // compare addresses.
        if (std::string_view(e.path) == "contact_sheet.png") {
            continue;
        }
        SCOPED_TRACE(e.path);
        Picture p = load_picture(e.path);
        ASSERT_TRUE(p.loaded());
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.w; ++x) {
                Rgba c = p.at(x, y);
                // Partly transparent pixels fail even when their colour is in the palette, so soft
                // edges are not allowed. Stopping at the first bad pixel keeps one wrong picture
                // from printing thousands of messages.
                ASSERT_TRUE(c.a == 0 || (c.a == 255 && in_palette(c)))
                    << "pixel (" << x << ", " << y << ") is " << int(c.r) << "," << int(c.g) << ","
                    << int(c.b) << "," << int(c.a);
            }
        }
    }
}

// How many rows differ between column x and the column after it (wrapping).
int column_change(const Picture& p, int x) {
    // The result runs from 0, when both columns are equal, to p.h, when each row differs.
    int n = 0;
    for (int y = 0; y < p.h; ++y) {
        // The modulo makes the last column's neighbour the first one: in a 640-wide picture, x =
        // 639 is compared with column 0.
        n += !(p.at(x, y) == p.at((x + 1) % p.w, y));
    }
    return n;
}

TEST(GeneratedArt, BackdropsRepeatSideBySideWithoutASeam) {
    // A seam shows as a jump between the last and the first column far
    // bigger than between neighbouring columns inside the picture.
    for (const char* path :
         {"textures/backgrounds/past_sky.png", "textures/backgrounds/past_far.png",
          "textures/backgrounds/past_near.png", "textures/backgrounds/future_sky.png",
          "textures/backgrounds/future_far.png", "textures/backgrounds/future_near.png",
          "textures/ui/menu_background.png"}) {
        SCOPED_TRACE(path);
        Picture p = load_picture(path);
        ASSERT_TRUE(p.loaded());
        std::vector<int> inside;
        // Stops one column early so that the wrapping pair, the one under test, is not among the
        // samples it is judged by. A 640-wide picture gives 639 samples.
        for (int x = 0; x + 1 < p.w; ++x) {
            inside.push_back(column_change(p, x));
        }
        std::sort(inside.begin(), inside.end());
        // With 639 sorted samples the index is 639 * 98 / 100 = 626, which leaves 12 larger values
        // above it. Using this instead of the maximum keeps a few sharp vertical edges inside the
        // picture from excusing an equally sharp seam.
        int p98 = inside[inside.size() * 98 / 100];
        EXPECT_LE(column_change(p, p.w - 1), p98);
    }
}

TEST(GeneratedArt, RobotExplosionAndGarbageLoadAsSpriteFrames) {
    ResourceRoot root(REWILD_TEST_ASSET_DIR);
    ResourceCache cache(root);
    // Done before the first read, so that the cache has the render resource types registered when
    // the frames and their textures are requested.
    register_render_resources(cache);
    auto read = [&cache](const std::string& rel) { return load_sprite_frames(cache, rel); };
    auto robot = read("textures/player/robot.frames.json");
    ASSERT_TRUE(robot);
    for (const char* name : {"idle", "walk"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(robot->has_animation(name));
        EXPECT_GE(robot->frame_count(name), 4);
        EXPECT_TRUE(robot->animation_loop(name));
        for (const auto& f : robot->animation(name)->frames) {
            // Guards the next line, which reads the texture's width.
            ASSERT_TRUE(f.texture);
            // A frame's right edge may touch the texture's edge but not pass it. Only the
            // horizontal extent is checked here.
            EXPECT_LE(f.region.position.x + f.region.size.x, float(f.texture->width()));
        }
    }
    auto boom = read("textures/player/explosion.frames.json");
    ASSERT_TRUE(boom);
    // Asserted rather than expected because the next line takes element 0 of the list.
    ASSERT_EQ(boom->animation_names().size(), 1u);
    EXPECT_FALSE(boom->animation_loop(boom->animation_names()[0])); // played once
    auto garbage = read("textures/objects/garbage.frames.json");
    ASSERT_TRUE(garbage);
    EXPECT_GE(garbage->animation_names().size(), 3u);
}

TEST(GeneratedArt, RobotLooksLeftInEveryFrame) {
    // The game mirrors the robot to walk right, so its eye must be on the left.
    Picture p = load_picture("textures/player/robot.png");
    ASSERT_TRUE(p.loaded());
    // Frames are squares as wide as the strip is high, laid left to right: a 240x24 strip gives f
    // = 0 to 9, ten frames.
    for (int f = 0; f * p.h < p.w; ++f) {
        SCOPED_TRACE(f);
        int sum = 0, n = 0;
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.h; ++x) {
                // The eye is found by its two colours alone, so using either of them elsewhere on
                // the robot shifts the average computed below.
                if (p.at(f * p.h + x, y) == pal::kCyan || p.at(f * p.h + x, y) == pal::kTeal3) {
                    // Adds x within the frame, not within the strip, so each frame is measured
                    // against its own middle.
                    sum += x;
                    ++n;
                }
            }
        }
        // Besides proving that the frame shows an eye, this keeps the average below from dividing
        // by zero.
        ASSERT_GT(n, 0);
        // Integer division drops the fraction, so for a 24-pixel frame an average of 11.9 becomes
        // 11 and passes the limit of 12, while 12.0 fails.
        EXPECT_LT(sum / n, p.h / 2);
    }
}

TEST(GeneratedArt, StaysWithinItsSizeBudget) {
    namespace fs = std::filesystem;
    uintmax_t bytes = fs::file_size(asset_path("contact_sheet.png"));
    // Each regular file under textures counts, the frame and tileset descriptions as well as the
    // pictures; the icons folder is not included. A missing folder throws, which fails the test.
    for (const auto& entry : fs::recursive_directory_iterator(asset_path("textures"))) {
        if (entry.is_regular_file()) {
            bytes += entry.file_size();
        }
    }
    // The limit is 3 * 1024 * 1024 = 3145728 bytes for the contact sheet and the textures folder
    // together.
    EXPECT_LT(bytes, 3u * 1024 * 1024);
}

} // namespace
} // namespace rw::art::testing
