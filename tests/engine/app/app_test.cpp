#include "engine/app/app.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

class QuitAt : public Node {
public:
    explicit QuitAt(uint64_t frame) : Node("QuitAt"), frame_(frame) {}

protected:
    void _process(double) override {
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
    EXPECT_NEAR(a.tree().time(), 2.0, 1e-9);
    EXPECT_EQ(a.tree().random().randi_range(0, 1'000'000),
              b.tree().random().randi_range(0, 1'000'000));

    a.tree().root()->add_new<QuitAt>(125);
    EXPECT_EQ(a.run_headless(100), 5);
    EXPECT_EQ(a.tree().exit_code(), 3);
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

} // namespace
} // namespace rw
