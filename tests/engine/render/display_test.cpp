// The window stand-in of headless runs, feature tags, and the null backend.

#include "engine/core/log.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/display.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

// Drives Display both without a window, where it only keeps the settings it is given, and through
// a real one opened by the test. Platform tags and size fitting are checked as static functions
// over case tables. The remaining tests follow the state a Display carries between calls: its
// windowed size, its fullscreen flag and the screen size that limits later requests.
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
    // The display's signal is passed on to the view by hand here, so changes counts the whole path
    // from display through view to listener.
    display.size_changed.connect_fn(nullptr, [&] { view.notify_size_changed(); });
    display.set_window_size({1600, 900});
    display.toggle_fullscreen();
    EXPECT_TRUE(display.is_fullscreen());
    EXPECT_EQ(display.window_size(), (Size2i{1600, 900}));
    EXPECT_EQ(display.safe_area(), Rect2(0, 0, 1600, 900));
    // One change comes from the new window size and one from the fullscreen switch, though the
    // latter leaves window_size() at 1600 x 900.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(view.size(), View::kLogicalSize);
}

// A window never reaches past its screen: a size too big for it shrinks,
// keeping its shape, to fit the screen's usable area.
TEST(Display, AWindowSizeTooBigForTheScreenIsFittedIntoIt) {
    struct Case {
        Size2i wanted, screen, fitted;
    };
    // The smaller of the two side ratios scales both sides and fractions are dropped: 1920 x 1080
    // on 1280 x 680 takes 680/1080, giving 1208.9, so 1208 wide. In the last case the minimum size
    // wins.
    for (const Case& c :
         {Case{{1600, 900}, {1920, 1080}, {1600, 900}}, Case{{1280, 720}, {1280, 720}, {1280, 720}},
          Case{{1600, 900}, {1280, 720}, {1280, 720}}, Case{{1920, 1080}, {1280, 680}, {1208, 680}},
          Case{{1600, 900}, {1024, 768}, {1024, 576}},
          Case{{1920, 1080}, {200, 100}, Display::kMinWindowSize}}) {
        EXPECT_EQ(Display::fit_window_size(c.wanted, c.screen), c.fitted)
            << c.wanted.w << "x" << c.wanted.h << " on " << c.screen.w << "x" << c.screen.h;
    }
    Display stand_in;
    EXPECT_EQ(stand_in.screen_size(), std::nullopt);
    stand_in.set_window_size({1920, 1080});
    EXPECT_EQ(stand_in.window_size(), (Size2i{1920, 1080})) << "an unknown screen fits anything";
    stand_in.set_screen_size(Size2i{1280, 720});
    stand_in.set_window_size({1600, 900});
    EXPECT_EQ(stand_in.window_size(), (Size2i{1280, 720}));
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
    // Sizes are fitted into the screen (the dummy driver's is 1024 x 768).
    auto on_screen = [&display](Size2i size) {
        // Without a known screen size the request is expected back unchanged.
        std::optional<Size2i> screen = display.screen_size();
        return screen ? Display::fit_window_size(size, *screen) : size;
    };
    display.set_window_size({1600, 900});
    EXPECT_EQ(display.window_size(), on_screen({1600, 900}));
    display.set_window_mode(WindowMode::Fullscreen);
    // A driver may refuse fullscreen, which is accepted if it logs exactly one error; the steps
    // below hold either way.
    EXPECT_TRUE(display.is_fullscreen() || log.count(LogLevel::Error) == 1u);
    display.set_window_size({1920, 1080}); // remembered for the windowed mode
    display.set_window_mode(WindowMode::Windowed);
    EXPECT_FALSE(display.is_fullscreen());
    EXPECT_EQ(display.window_size(), on_screen({1920, 1080}));
    // One zero side is enough for a refusal, and the earlier windowed size stays.
    display.set_window_size({0, 900});
    const Size2i windowed = on_screen({1920, 1080});
    EXPECT_EQ(display.window_size(), windowed) << "an empty size is refused";
    display.close();
    // Closing the window must not lose the size, which is now answered without a window.
    EXPECT_EQ(display.window_size(), windowed);
}

} // namespace
} // namespace rw
