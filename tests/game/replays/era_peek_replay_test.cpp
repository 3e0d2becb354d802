// The era peek in the tutorial's crush tunnel: the future's rubbish shows
// where it would stand, the robot is outlined in red, and the runner says so.

#include "engine/render/screenshots.h"
#include "engine/resources/image_data.h"
#include "engine/storage/file_io.h"
#include "tests/game/replays/replay_run.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rewild::test {
namespace {

const std::string kScript = REWILD_SOURCE_DIR "/tests/game/replays/tutorial_peek.input";
const std::string kRoute = REWILD_SOURCE_DIR "/tests/game/replays/tutorial_route.input";
constexpr int kFrame = 545;

struct Shot {
    rw::json::Json summary;
    std::shared_ptr<rw::ImageData> image;
};

Shot shoot(const std::string& script, const std::string& name) {
    auto file = std::filesystem::path(::testing::TempDir()) / name;
    Shot shot;
    rw::SimRunner runner;
    register_level_sim(runner.registry());
    rw::ScreenshotSchedule shots;
    EXPECT_TRUE(shots.add(file.string() + "@" + std::to_string(kFrame)));
    runner.registry().add_frame_hook(
        [&shots](rw::App& app) { shots.after_frame(app.tree(), app.tree().process_frames()); });
    shot.summary = rw::test::run_sim_summary(
        runner, {"--frames", std::to_string(kFrame + 1), "--scene",
                 "scenes/maps/tutorial/TutorialLevel", "--input", script});
    rw::files::ReadResult read = rw::files::read(file);
    EXPECT_TRUE(read.ok()) << file;
    shot.image = rw::ImageData::decode(read.data, file.string());
    std::filesystem::remove(file);
    return shot;
}

// Mean red minus blue over a rectangle of the screen, 0 to 1 per channel.
double warmth(const rw::ImageData& image, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint32_t p = image.pixel(x, y);
            sum += double((p >> 24) & 0xff) - double((p >> 8) & 0xff);
        }
    }
    return sum / (255.0 * (x1 - x0) * (y1 - y0));
}

int red_pixels(const rw::ImageData& image) {
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = image.pixel(x, y);
            int r = (p >> 24) & 0xff, g = (p >> 16) & 0xff, b = (p >> 8) & 0xff;
            n += r > 200 && g < 80 && b < 80 ? 1 : 0;
        }
    }
    return n;
}

TEST(EraPeekReplay, InsideTheCrushTunnelThePeekShowsTheRubbishAndTheDanger) {
    Shot peek = shoot(kScript, "peek.png");
    Shot plain = shoot(kRoute, "no_peek.png");
    ASSERT_TRUE(peek.image && plain.image);
    const rw::json::Json& p = peek.summary["peek"];
    EXPECT_TRUE(p.value("active", false));
    EXPECT_TRUE(p.value("would_crush", false));
    EXPECT_FALSE(peek.summary["level"].value("is_future", true));
    EXPECT_FALSE(plain.summary["peek"].value("active", true));
    // The tunnel's open air, left of the robot (which stands mid-screen), is
    // the future's rubbish in the peek: tinted rust.
    EXPECT_GT(warmth(*peek.image, 500, 380, 600, 420),
              warmth(*plain.image, 500, 380, 600, 420) + 0.1);
    // Far above the tunnel, the open sky is the same in both eras: untouched.
    EXPECT_NEAR(warmth(*peek.image, 860, 180, 960, 220),
                warmth(*plain.image, 860, 180, 960, 220), 0.03);
    EXPECT_GT(red_pixels(*peek.image), 150);
    EXPECT_LT(red_pixels(*plain.image), 20);
    // Peeking changed nothing of the run.
    EXPECT_DOUBLE_EQ(peek.summary["player"].value("x", 0.0),
                     plain.summary["player"].value("x", 1.0));
}

} // namespace
} // namespace rewild::test
