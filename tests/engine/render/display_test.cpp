// The window stand-in of headless runs, feature tags, and the null backend.

#include "engine/core/log.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/display.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

TEST(Display, FeatureTagsFollowThePlatform) {
    struct Case {
        const char* platform;
        std::vector<std::string> tags;
    };
    for (const Case& c : {Case{"Linux", {"pc", "linux"}}, Case{"Windows", {"pc", "windows"}},
                          Case{"Mac OS X", {"pc", "macos"}}, Case{"Android", {"mobile", "android"}},
                          Case{"iOS", {"mobile", "ios"}}, Case{"", {"pc"}}}) {
        EXPECT_EQ(Display::features_for_platform(c.platform), c.tags) << c.platform;
    }
    Display here;
    EXPECT_TRUE(here.has_feature("pc") || here.has_feature("mobile"));
}

TEST(Display, WithoutAWindowItRemembersItsSettingsAndTellsTheView) {
    SceneTree tree;
    View& view = View::of(tree);
    Display& display = view.display();
    EXPECT_FALSE(display.is_open());
    int changes = 0;
    view.size_changed.connect_fn(nullptr, [&] { ++changes; });
    display.size_changed.connect_fn(nullptr, [&] { view.notify_size_changed(); });
    display.set_window_size({1600, 900});
    display.toggle_fullscreen();
    EXPECT_TRUE(display.is_fullscreen());
    EXPECT_EQ(display.window_size(), (Size2i{1600, 900}));
    EXPECT_EQ(display.safe_area(), Rect2(0, 0, 1600, 900));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(view.size(), View::kLogicalSize);
}

} // namespace
} // namespace rw

namespace rw {
namespace {

// Tests run with SDL's dummy video driver, which still makes real windows.
TEST(Display, ARealWindowTakesTheSizesAndModesItIsToldAndKeepsItsWindowedSize) {
    LogCapture log;
    Display display;
    DisplayOptions options;
    options.title = "test";
    if (!display.open(options)) {
        GTEST_SKIP() << "no video driver can make a window here";
    }
    display.set_window_size({1600, 900});
    EXPECT_EQ(display.window_size(), (Size2i{1600, 900}));
    display.set_window_mode(WindowMode::Fullscreen);
    EXPECT_TRUE(display.is_fullscreen() || log.count(LogLevel::Error) == 1u);
    display.set_window_size({1920, 1080}); // remembered for the windowed mode
    display.set_window_mode(WindowMode::Windowed);
    EXPECT_FALSE(display.is_fullscreen());
    EXPECT_EQ(display.window_size(), (Size2i{1920, 1080}));
    display.set_window_size({0, 900});
    EXPECT_EQ(display.window_size(), (Size2i{1920, 1080})) << "an empty size is refused";
    display.close();
    EXPECT_EQ(display.window_size(), (Size2i{1920, 1080}));
}

} // namespace
} // namespace rw
