/*
 * Checks that UserDir creates its folder, lists the files in it, and turns relative names into
 * paths inside it. A refused name gives an empty path, which is what the second test looks for.
 */
#include "engine/storage/user_dir.h"

#include "engine/core/log.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

TEST(UserDir, OwnFolderHoldsFilesAndSubfolders) {
    testing::TempFolder dir;
    UserDir user_dir(dir.path() / "user");
    EXPECT_EQ(user_dir.path(), dir.path() / "user");
    EXPECT_TRUE(files::is_directory(dir.path() / "user"));

    ASSERT_TRUE(user_dir.make_dir("saves"));
    ASSERT_TRUE(files::write_atomic(user_dir.file("saves/slot_2.json"), "{}"));
    ASSERT_TRUE(files::write_atomic(user_dir.file("saves/.hidden"), ""));
    ASSERT_TRUE(files::write_atomic(user_dir.file("saves/slot_1.json"), "{}"));
    ASSERT_TRUE(user_dir.make_dir("saves/sub"));
    // The files were written out of order, so this needs a list sorted by name. Hidden files are
    // included, the folder "sub" is not.
    EXPECT_EQ(user_dir.list_files("saves"),
              (std::vector<std::string>{".hidden", "slot_1.json", "slot_2.json"}));
    EXPECT_TRUE(user_dir.list_files("nothing_here").empty());
}

TEST(UserDir, PathsOutsideTheFolderAreRefused) {
    testing::TempFolder dir;
    UserDir user_dir(dir.path());
    for (const char* bad : {"", "/etc/passwd", "../x", "saves/../../x", "a\\b", "a//b"}) {
        LogCapture log;
        EXPECT_TRUE(user_dir.file(bad).empty()) << bad;
    }
    // The explicit length keeps the zero byte; without it the string would be just "a".
    EXPECT_TRUE(user_dir.file(std::string("a\0b", 3)).empty());
    EXPECT_EQ(user_dir.file("./locale.cfg"), dir.path() / "./locale.cfg");
}

} // namespace
} // namespace rw
