// Animated sprites and sprite-frame files.

#include "engine/core/log.h"
#include "engine/render/animated_sprite_2d.h"
#include "engine/render/render_types.h"
#include "engine/resources/resource_cache.h"
#include "engine/resources/resource_root.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

// Cuts an 8x4 texture into 2 px columns. At 10 fps "walk" lasts 0.4 s and "jump" 0.3 s. "walk"
// keeps the default looping, while "jump" plays once.
std::shared_ptr<SpriteFrames> two_animations() {
    auto frames = std::make_shared<SpriteFrames>();
    auto tex = Texture::solid(8, 4, {1, 1, 1, 1});
    for (int i = 0; i < 4; ++i) {
        frames->add_frame("walk", tex, Rect2(float(i) * 2, 0, 2, 4));
    }
    frames->set_animation_speed("walk", 10);
    for (int i = 0; i < 3; ++i) {
        frames->add_frame("jump", tex, Rect2(float(i) * 2, 0, 2, 4));
    }
    frames->set_animation_speed("jump", 10);
    frames->set_animation_loop("jump", false);
    return frames;
}

TEST(AnimatedSprite, PlayContinuesTheSameAnimationAndRestartsAnother) {
    AnimatedSprite2D s;
    s.set_sprite_frames(two_animations());
    s.play("walk");
    s.advance(0.25); // 10 fps: two and a half frames
    EXPECT_EQ(s.frame(), 2);
    s.play("walk");
    // Playing the current animation again must not rewind it, so game code can call play() every
    // frame.
    EXPECT_EQ(s.frame(), 2);
    EXPECT_TRUE(s.is_playing());
    int loops = 0;
    s.animation_looped.connect_fn(nullptr, [&] { ++loops; });
    // The total is now 0.45 s, or 4.5 frames of a four-frame loop: one wrap, then half way through
    // frame 0.
    s.advance(0.2);
    EXPECT_EQ(s.frame(), 0);
    EXPECT_EQ(loops, 1);
    s.play("jump");
    EXPECT_EQ(s.animation(), "jump");
    EXPECT_EQ(s.frame(), 0);
}

TEST(AnimatedSprite, AMissingAnimationIsReportedOncePerSpriteAndName) {
    // The robot asks for its animation every frame; a damaged sheet lacks it.
    AnimatedSprite2D robot("Robot"), other("Other");
    robot.set_sprite_frames(two_animations());
    other.set_sprite_frames(two_animations());
    LogCapture log;
    for (int frame = 0; frame < 600; ++frame) {
        robot.play("idle");
        robot.play("fall");
        other.play("idle");
    }
    // There are three distinct pairs of sprite and name, so 1800 failed calls give three errors.
    // The robot alternates between two missing names, so remembering only the last one wouldn't be
    // enough.
    EXPECT_EQ(log.count(LogLevel::Error), 3u);
    // Earlier failures must not stop a name that exists from playing.
    robot.play("walk");
    EXPECT_EQ(robot.animation(), "walk");
    robot.set_sprite_frames(two_animations()); // a new sheet is checked anew
    robot.play("idle");
    EXPECT_EQ(log.count(LogLevel::Error), 4u);
}

TEST(AnimatedSprite, OneShotStopsOnItsLastFrameAndReportsOnce) {
    AnimatedSprite2D s;
    s.set_sprite_frames(two_animations());
    int finished = 0;
    s.animation_finished.connect_fn(nullptr, [&] { ++finished; });
    s.play("jump");
    // Frame 2 covers 0.2 to 0.3 s, so 0.29 s is still inside it and the next 0.02 s passes the
    // end.
    s.advance(0.29);
    EXPECT_EQ(s.frame(), 2);
    EXPECT_EQ(finished, 0); // the last frame still has its time to show
    s.advance(0.02);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(s.is_playing());
    // Once stopped, the sprite ignores further time: it keeps its last frame and doesn't signal
    // again.
    s.advance(1.0);
    EXPECT_EQ(s.frame(), 2);
    EXPECT_EQ(finished, 1);
    s.play("jump"); // a finished one-shot starts over
    EXPECT_EQ(s.frame(), 0);
    EXPECT_TRUE(s.is_playing());

    LogCapture log;
    s.play("nope");
    EXPECT_TRUE(log.contains("nope"));
    // An unknown name is logged and leaves the current animation selected.
    EXPECT_EQ(s.animation(), "jump");
}

// Frames can be sheet indices or explicit pixel rectangles. The JSON names no texture and no cache
// is passed, yet the regions are still worked out. An animation without "loop" repeats.
TEST(SpriteFramesFile, CutsASheetIntoNamedAnimations) {
    auto frames = SpriteFrames::from_json(R"({
        "frame_size": [16, 8],
        "columns": 2,
        "animations": {
            "idle": {"frames": [0, 1], "fps": 6},
            "hit":  {"frames": [[0, 8, 16, 8]], "fps": 12, "loop": false}
        }})");
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->frame_count("idle"), 2);
    EXPECT_DOUBLE_EQ(frames->animation_speed("idle"), 6);
    EXPECT_TRUE(frames->animation_loop("idle"));
    EXPECT_FALSE(frames->animation_loop("hit"));
    // With two columns, index 1 is column 1 of row 0, so its region starts at x = 1 * 16, y = 0.
    EXPECT_EQ(frames->animation("idle")->frames[1].region, Rect2(16, 0, 16, 8));
    EXPECT_EQ(frames->animation("hit")->frames[0].region, Rect2(0, 8, 16, 8));
}

// The first text isn't complete JSON, while the others parse but have the wrong type at the root,
// at "animations" or in a frame. Each must give null and exactly one error.
TEST(SpriteFramesFile, BrokenFilesGiveNothingAndOneError) {
    for (const char* text :
         {"{", "[]", R"({"animations": 3})", R"({"animations": {"a": {"frames": ["x"]}}})"}) {
        // A new capture per text keeps one text's error out of the next count.
        LogCapture log;
        EXPECT_EQ(SpriteFrames::from_json(text, "t.frames.json"), nullptr) << text;
        EXPECT_EQ(log.count(LogLevel::Error), 1u) << text;
    }
    // A frame nested 200000 lists deep is refused while parsing, in one line.
    const size_t depth = 200'000;
    // The brackets balance, so depth is the only reason to stop parsing. A recursive parser
    // without a limit could run out of stack here.
    const std::string deep = R"({"animations": {"a": {"frames": [)" + std::string(depth, '[') +
                             std::string(depth, ']') + "]}}}";
    {
        LogCapture log;
        EXPECT_EQ(SpriteFrames::from_json(deep, "deep.frames.json"), nullptr);
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.contains("'deep.frames.json' nests too deep"));
    }

    LogCapture log;
    ResourceRoot root(REWILD_TEST_ASSET_DIR);
    ResourceCache cache(root);
    register_render_resources(cache);
    // A path that climbs above the asset root also gives null and a single error.
    EXPECT_EQ(load_sprite_frames(cache, "../outside.frames.json"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);

    // A sheet cut into frames far narrower than a pixel has no column count.
    log.clear();
    // No "columns" is given, so the count depends on the texture width, which needs the cache.
    // Even one pixel divided by 1e-10 gives 1e10 columns, more than a 32-bit int can hold.
    EXPECT_EQ(SpriteFrames::from_json(R"({"texture": "textures/ui/icon.png",
        "frame_size": [1e-10, 1], "animations": {"a": {"frames": [1]}}})",
                                      "sprite frames", &cache),
              nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

} // namespace
} // namespace rw
