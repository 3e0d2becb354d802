/*
 * Runs the application headless, without a window, and checks what a run leaves behind: frame
 * counts, clock, exit code, saved files and the current scene. Tests fill AppOptions, build an App
 * from them and, where frames are needed, call start() before run_headless(). The fixture adds a
 * temporary asset folder with one scene and its picture, so loading goes through real files. A
 * first scene may be asked for before or after start(), and both orders are covered.
 */
#include "engine/app/app.h"

#include "engine/core/log.h"
#include "engine/resources/resource_services.h"
#include "engine/storage/file_writer.h"
#include "engine/storage/user_dir.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace rw {
namespace {

class QuitAt : public Node {
public:
    explicit QuitAt(uint64_t frame) : Node("QuitAt"), frame_(frame) {}

protected:
    void _process(double) override {
        // During _process the counter still holds the finished frames, so a frame_ of 125 matches
        // at 124, inside the 125th frame.
        if (tree()->process_frames() + 1 == frame_) {
            tree()->quit(3);
        }
    }

private:
    uint64_t frame_;
};

TEST(App, HeadlessRunsAFixedClockWithASeededGenerator) {
    AppOptions options;
    options.headless = true;
    options.seed = 42;
    App a(options);
    App b(options);
    ASSERT_TRUE(a.start());
    EXPECT_FALSE(a.has_window());
    EXPECT_EQ(a.run_headless(120), 120);
    EXPECT_EQ(a.tree().physics_frames(), 120u);
    // 120 fixed steps of 1/60 s make exactly two seconds, however long the run really took.
    EXPECT_NEAR(a.tree().time(), 2.0, 1e-9);
    // b is never started, so the seed has to work from construction, and a's 120 frames must not
    // have drawn any random numbers.
    EXPECT_EQ(a.tree().random().randi_range(0, 1'000'000),
              b.tree().random().randi_range(0, 1'000'000));

    a.tree().root()->add_new<QuitAt>(125);
    // 100 frames are asked for, but frames 121 to 125 are the last ones: the quitting frame is
    // counted and the loop then ends early.
    EXPECT_EQ(a.run_headless(100), 5);
    EXPECT_EQ(a.tree().exit_code(), 3);
}

// The last frame's saves are on disk once the app is gone.
TEST(App, QueuedSavesAreWrittenWhenTheAppEnds) {
    // Declared outside the inner block so that the folder outlives the App that writes into it.
    testing::TempFolder dir;
    const std::string big(4 << 20, 'c');
    {
        AppOptions options;
        options.headless = true;
        options.user_dir = dir.path();
        App app(options);
        ASSERT_TRUE(app.start());
        // The call only queues the 4 MiB write. Leaving the block destroys the App, which has to
        // finish the write before the file is read back.
        files::write_atomic_later(UserDir::of(app.tree()).file("continue.cfg"), big);
    }
    std::ifstream in(dir / "continue.cfg", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().size(), big.size());
}

TEST(App, AssetFolderDefaultsBesideTheExecutablesFolder) {
    AppOptions options;
    options.headless = true;
    App app(options);
    EXPECT_EQ(app.asset_dir().filename(), "assets");
    options.asset_dir = "/somewhere/else";
    App other(options);
    EXPECT_EQ(other.asset_dir(), std::filesystem::path("/somewhere/else"));
}

// A scene that shows a picture, and the service it expects above it.
class FirstScene : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.write("scenes/first.scene.json",
                      R"({"id": "first", "root": {"type": "Sprite2D", "name": "First",
                         "settings": {"texture": "art/dot.png"}}})");
        // A 1x1 PNG.
        static const unsigned char kDot[] = {
            0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
            0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
            0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
            0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
            0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
        // The length is passed explicitly because the picture contains zero bytes; a view made
        // from the pointer alone would end at the first one.
        folder_.write("art/dot.png",
                      std::string_view(reinterpret_cast<const char*>(kDot), sizeof(kDot)));
        options_.headless = true;
        options_.asset_dir = folder_.path();
        options_.user_dir = folder_ / "user";
    }

    rw::testing::TempFolder folder_;
    AppOptions options_;
};

TEST_F(FirstScene, AskedBeforeStartItComesFromTheLoaderAfterTheServices) {
    App app(options_);
    app.open_first_scene("scenes/first");
    bool service_first = false;
    ASSERT_TRUE(app.start([&](SceneTree& tree) {
        tree.root()->add_new<Node>("Service");
        // No current scene yet means the callback ran before the first scene entered the tree, so
        // the scene's nodes can rely on the service.
        service_first = tree.current_scene() == nullptr;
    }));
    EXPECT_TRUE(service_first);
    ResourceServices& rs = app.resources();
    // The loader's request was taken: the scene and its picture are cached.
    EXPECT_EQ(rs.loader.status("scenes/first"), LoadStatus::Invalid);
    EXPECT_TRUE(rs.cache.is_cached("art/dot.png"));
    // The current scene is looked at after one frame; nothing is promised about it straight after
    // start().
    app.run_headless(1);
    ASSERT_NE(app.tree().current_scene(), nullptr);
    EXPECT_EQ(app.tree().current_scene()->name(), "First");
    EXPECT_NE(app.tree().root()->get_node("Service"), nullptr);
}

TEST_F(FirstScene, AMissingOneIsReportedAndTheAppRunsOn) {
    LogCapture log;
    App app(options_);
    app.open_first_scene("scenes/none");
    ASSERT_TRUE(app.start());
    EXPECT_TRUE(log.contains("scenes/none")) << "one line names it";
    // A missing scene is not fatal: start() has returned true and both frames run with no current
    // scene.
    EXPECT_EQ(app.run_headless(2), 2);
    EXPECT_EQ(app.tree().current_scene(), nullptr);
}

TEST_F(FirstScene, AskedAfterStartItLoadsAtOnce) {
    App app(options_);
    ASSERT_TRUE(app.start());
    app.open_first_scene("scenes/first");
    app.run_headless(1);
    ASSERT_NE(app.tree().current_scene(), nullptr);
    EXPECT_EQ(app.tree().current_scene()->name(), "First");
}

} // namespace
} // namespace rw
