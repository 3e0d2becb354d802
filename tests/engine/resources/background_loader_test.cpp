/*
 * Runs the background loader over real files in a temporary folder, asking for scenes, pictures
 * and maps by path or by id. A test writes its files, gets the services, calls request, and then
 * either polls status while a SceneTree steps or blocks in wait. Once the load has ended, take
 * hands over the result and gives up that caller's claim. Failures are judged by status and by the
 * number of error lines, so a LogCapture has to be in place before the request whose errors it
 * counts.
 */
#include "engine/resources/background_loader.h"

#include "engine/core/log.h"
#include "engine/resources/image_data.h"
#include "engine/scene/scene_tree.h"
#include "engine/storage/file_io.h"
#include "tests/engine/resources/fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace rw {
namespace {

using testing::Prop;
using testing::ResourceFolder;

// Call this before services(), which indexes ids when it is first called. A request for good
// reaches two more files, part through the instance and pic.png through the texture. The text of
// broken stops in the middle of a value, while bad_child is complete JSON that fails only through
// the scene it instances.
void write_scenes(ResourceFolder& dir) {
    dir.write("scenes/part.scene.json", R"({"root": {"type": "Prop", "settings": {"count": 4}}})");
    dir.write("scenes/good.scene.json", R"({"id": "good_one",
      "root": {"type": "Prop", "name": "Good", "settings": {"texture": "art/pic.png"},
        "children": [{"instance": "scenes/part", "name": "Part"}]}})");
    dir.write("scenes/broken.scene.json", R"({"root": {"type": )");
    dir.write(
        "scenes/bad_child.scene.json",
        R"({"root": {"type": "Node", "children": [{"instance": "scenes/broken", "name": "B"}]}})");
    // Not a real picture: the scene still loads, the picture fails when asked for.
    dir.write("art/pic.png", "not a png");
}

// Steps the tree until the load is no longer in progress (or 5 s pass).
LoadStatus wait_while_stepping(SceneTree& tree, BackgroundLoader& loader, const std::string& path,
                               int* frames) {
    // A load that never ends makes the helper return InProgress after the deadline, so the
    // caller's comparison fails instead of the test hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    LoadStatus s;
    // The status is read before the clock, so s holds a fresh value whichever condition ends the
    // loop.
    while ((s = loader.status(path)) == LoadStatus::InProgress &&
           std::chrono::steady_clock::now() < deadline) {
        tree.step_frame(1.0 / 60, 1);
        // Adds to the caller's counter, which therefore runs on over several waits and must start
        // at zero.
        ++*frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return s;
}

TEST(BackgroundLoader, MissingBrokenAndGoodScenesWhileTheGameSteps) {
    ResourceFolder dir;
    write_scenes(dir);
    ResourceServices& rs = dir.services();
    SceneTree tree;
    int frames = 0;

    // A missing file, a path that climbs out of the root and an unknown id are all refused by
    // request itself. No load starts, which is why the status afterwards is Invalid and not
    // Failed.
    EXPECT_EQ(rs.loader.request("scenes/missing"), LoadError::NoSuchResource);
    EXPECT_EQ(rs.loader.request("../outside"), LoadError::NoSuchResource);
    EXPECT_EQ(rs.loader.request("id://nothing"), LoadError::NoSuchResource);
    EXPECT_EQ(rs.loader.status("scenes/missing"), LoadStatus::Invalid);

    {
        LogCapture log;
        ASSERT_EQ(rs.loader.request("scenes/broken"), LoadError::Ok);
        ASSERT_EQ(rs.loader.request("scenes/bad_child"), LoadError::Ok);
        EXPECT_EQ(wait_while_stepping(tree, rs.loader, "scenes/broken", &frames),
                  LoadStatus::Failed);
        EXPECT_EQ(wait_while_stepping(tree, rs.loader, "scenes/bad_child", &frames),
                  LoadStatus::Failed);
        // Taking a failed load gives null but still uses up the entry, so the status goes from
        // Failed to Invalid.
        EXPECT_EQ(rs.loader.take("scenes/broken"), nullptr);
        EXPECT_EQ(rs.loader.status("scenes/broken"), LoadStatus::Invalid);
        // Broken is reached twice, directly and through bad_child, yet the two requests leave two
        // error lines in total.
        EXPECT_EQ(log.count(LogLevel::Error), 2u) << "each broken file is reported once";
    }

    // Capture first: the loader thread may report the picture at once.
    LogCapture log;
    ASSERT_EQ(rs.loader.request("id://good_one"), LoadError::Ok);
    ASSERT_EQ(rs.loader.request("id://good_one"), LoadError::Ok) << "a second caller";
    EXPECT_EQ(wait_while_stepping(tree, rs.loader, "id://good_one", &frames), LoadStatus::Loaded);
    // Starts at 0 so that the 1.0 checked below must have been written by status.
    float progress = 0;
    EXPECT_EQ(rs.loader.status("id://good_one", &progress), LoadStatus::Loaded);
    EXPECT_EQ(progress, 1.0f);

    auto scene = rs.loader.take_as<PackedScene>("id://good_one");
    ASSERT_TRUE(scene);
    EXPECT_TRUE(rs.cache.is_cached("scenes/part.scene.json")) << "the instanced scene came along";
    // Two requests need two takes. The first leaves the entry in place, the second gets the same
    // object, and only then is the status Invalid.
    EXPECT_EQ(rs.loader.take_as<PackedScene>("id://good_one"), scene) << "the second caller";
    EXPECT_EQ(rs.loader.status("id://good_one"), LoadStatus::Invalid);

    auto node = rs.instancer.instance(*scene);
    ASSERT_TRUE(node);
    // The scene was requested by id, but the node carries the path of its file without the suffix.
    EXPECT_EQ(node->scene_file_path(), "scenes/good");
    // The count comes from part's own file, while the name Part is given by the scene that
    // instances it.
    EXPECT_EQ(node->get_node_as<Prop>("Part")->count, 4);
    EXPECT_EQ(static_cast<Prop*>(node.get())->texture, "art/pic.png");
    EXPECT_EQ(log.count(LogLevel::Error), 1u) << "only the bad picture, decoded for preloading";
    // Only the polling loop steps this tree, so a frame here shows that some load was seen in
    // progress while the game ran.
    EXPECT_GT(tree.process_frames(), 0u);
}

// A file that isn't there is refused at request and logs nothing. One that exists but can't be
// decoded is accepted and fails later, which gives the single error line.
TEST(BackgroundLoader, PicturesLoadInTheBackgroundToo) {
    ResourceFolder dir;
    dir.write("art/bad.png", "nope");
    ResourceServices& rs = dir.services();
    LogCapture log;
    EXPECT_EQ(rs.loader.request("art/none.png"), LoadError::NoSuchResource);
    EXPECT_EQ(rs.loader.request("art/bad.png"), LoadError::Ok);
    SceneTree tree;
    int frames = 0;
    EXPECT_EQ(wait_while_stepping(tree, rs.loader, "art/bad.png", &frames), LoadStatus::Failed);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST(BackgroundLoader, AMapsTilesetsAndPicturesComeAlongWithTheScene) {
    ResourceFolder dir;
    std::string png =
        files::read(std::filesystem::path(REWILD_TEST_ASSET_DIR) / "textures/ui/leaf.png").data;
    dir.write("art/tiles.png", png);
    dir.write("art/embedded.png", png);
    // The image path is relative to the tileset's own folder: from tilesets, "../art/tiles.png"
    // becomes art/tiles.png.
    dir.write("tilesets/ground.tsj", R"({"image": "../art/tiles.png", "tilewidth": 16,
        "tileheight": 16, "columns": 1, "tilecount": 1, "imagewidth": 16, "imageheight": 16})");
    // Covers a tileset in its own file, a picture named directly in the map, and a source that
    // climbs above the root. The last can't be followed, yet the scene still has to end as Loaded.
    dir.write("maps/level.tmj", R"({"tilesets": [
        {"firstgid": 1, "source": "../tilesets/ground.tsj"},
        {"firstgid": 2, "image": "../art/embedded.png"},
        {"firstgid": 3, "source": "../../outside.tsj"}]})");
    dir.write("scenes/level.scene.json",
              R"({"root": {"type": "Prop", "settings": {"texture": "maps/level.tmj"}}})");
    ResourceServices& rs = dir.services();
    SceneTree tree;
    int frames = 0;
    EXPECT_FALSE(rs.loader.busy());
    ASSERT_EQ(rs.loader.request("scenes/level"), LoadError::Ok);
    EXPECT_EQ(wait_while_stepping(tree, rs.loader, "scenes/level", &frames), LoadStatus::Loaded);
    EXPECT_FALSE(rs.loader.busy()) << "loaded, waiting to be taken";
    ASSERT_TRUE(rs.loader.take("scenes/level"));
    for (const char* path :
         {"maps/level.tmj", "tilesets/ground.tsj", "art/tiles.png", "art/embedded.png"}) {
        EXPECT_TRUE(rs.cache.is_cached(path)) << path << " was prepared on the loader thread";
    }
}

// No SceneTree exists here, so the load must finish without frames being stepped. Waiting doesn't
// use up the result: take still succeeds after wait, and only then does wait answer Invalid.
TEST(BackgroundLoader, WaitBlocksUntilTheLoadEndsWithoutStepping) {
    ResourceFolder dir;
    write_scenes(dir);
    LogCapture log;
    BackgroundLoader& loader = dir.services().loader;
    EXPECT_EQ(loader.wait("scenes/good"), LoadStatus::Invalid) << "never asked for";
    ASSERT_EQ(loader.request("scenes/good"), LoadError::Ok);
    ASSERT_EQ(loader.request("scenes/bad_child"), LoadError::Ok);
    EXPECT_EQ(loader.wait("scenes/good"), LoadStatus::Loaded);
    EXPECT_EQ(loader.wait("scenes/bad_child"), LoadStatus::Failed);
    EXPECT_TRUE(loader.take("scenes/good"));
    EXPECT_EQ(loader.wait("scenes/good"), LoadStatus::Invalid) << "taken";
}

} // namespace
} // namespace rw
