#include "engine/storage/file_io.h"

#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

namespace fs = std::filesystem;

TEST(AtomicWrite, APlantedTemporaryLinkIsNeverFollowed) {
    testing::TempFolder dir;
    dir.write("outside/victim", "precious");
    fs::create_symlink(dir / "outside/victim", dir / "locale.cfg.tmp");
    fs::create_symlink(dir / "outside/victim", dir / "locale.cfg.tmp-AAAAAA");

    ASSERT_TRUE(files::write_atomic(dir / "locale.cfg", "locale = \"ru\"\n"));
    EXPECT_EQ(dir.read("outside/victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(dir / "locale.cfg"));
    EXPECT_EQ(dir.read("locale.cfg"), "locale = \"ru\"\n");
    EXPECT_FALSE(fs::is_symlink(dir / "locale.cfg.tmp"));
    EXPECT_FALSE(fs::is_symlink(dir / "locale.cfg.tmp-AAAAAA"));
}

TEST(AtomicWrite, TemporariesLeftByAKillGoAtTheNextWriteOfThatFile) {
    testing::TempFolder dir;
    for (const char* name : {"saves.cfg.tmp-x1Y2z3", "saves.cfg.tmp-QQQQQQ", "saves.cfg.tmp",
                             "other.cfg.tmp-x1Y2z3", "saves.cfg.tmp-not-ours", "saves.cfg.bak"}) {
        dir.write(name, "half a file");
    }
    ASSERT_TRUE(files::write_atomic(dir / "saves.cfg", "whole"));
    const std::vector<std::string> left{"other.cfg.tmp-x1Y2z3", "saves.cfg", "saves.cfg.bak",
                                        "saves.cfg.tmp-not-ours"};
    EXPECT_EQ(files::list_files(dir.path()), left);
    EXPECT_EQ(dir.read("saves.cfg"), "whole");
}

} // namespace
} // namespace rw
