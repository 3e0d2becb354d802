// The showcase scene draws without errors, its disabled layer stays hidden,
// and it can be saved as a PNG.

#include "engine/render/canvas_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshots.h"
#include "tests/engine/render/render_fixture.h"
#include "tools/sim/render_showcase.h"

#include <filesystem>

namespace rw::test {
namespace {

TEST_F(RenderTest, ShowcaseDrawsEveryKindAndSavesAPng) {
    tree_.set_current_scene(make_render_showcase(&cache_));
    tree_.step_frame(1.0 / 60.0, 1);
    const PixelBuffer& px = frame();
    ASSERT_FALSE(px.empty());
    int magenta = 0;
    for (int y = 0; y < px.height; y += 4) {
        for (int x = 0; x < px.width; x += 4) {
            Color c = px.at(x, y);
            magenta += c.r > 0.95f && c.g < 0.05f && c.b > 0.95f ? 1 : 0;
        }
    }
    EXPECT_EQ(magenta, 0); // the disabled trash layer
    EXPECT_GE(canvas_->stats().effects, 2);
    EXPECT_TRUE(log_.texts(LogLevel::Error).empty());

    auto file = std::filesystem::path(::testing::TempDir()) / "render_showcase.png";
    ScreenshotSchedule shots;
    EXPECT_FALSE(shots.add("no_step.png"));
    EXPECT_FALSE(shots.add("bad@step"));
    ASSERT_TRUE(shots.add(file.string() + "@2"));
    shots.after_frame(tree_, 1);
    EXPECT_TRUE(shots.saved().empty());
    shots.after_frame(tree_, 2);
    ASSERT_EQ(shots.saved().size(), 1u);
    EXPECT_GT(std::filesystem::file_size(file), 10000u);
    std::filesystem::remove(file);
}

TEST(NullRenderer, AcceptsAWholeFrameAndDrawsNothing) {
    LogCapture log; // no resource root here: the showcase falls back to plain colours
    SceneTree tree;
    tree.set_current_scene(make_render_showcase(nullptr));
    NullRenderer null;
    CanvasRenderer canvas(null);
    canvas.render(tree);
    EXPECT_GT(null.draw_calls(), 20u);
    EXPECT_GE(canvas.stats().items, 20);
    EXPECT_TRUE(canvas.capture().empty());
    EXPECT_FALSE(canvas.save_png("/nonexistent/never.png"));
    EXPECT_TRUE(log.contains("no frame to save"));
}

} // namespace
} // namespace rw::test
