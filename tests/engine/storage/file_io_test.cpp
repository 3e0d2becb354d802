/*
 * Checks what an atomic write leaves in its folder when links occupy temporary names, when earlier
 * temporaries were left behind, and when the system refuses the data. Each test lays out the
 * folder, writes once and then compares contents and file names. The size limit applies to a whole
 * process, so that write happens in a forked child and the limit ends with it.
 */
#include "engine/storage/file_io.h"

#include "engine/core/log.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // is_symlink looks at the entry itself. Renaming a planted link into place would have left a
    // link here.
    EXPECT_FALSE(fs::is_symlink(dir / "locale.cfg"));
    EXPECT_EQ(dir.read("locale.cfg"), "locale = \"ru\"\n");
    EXPECT_FALSE(fs::is_symlink(dir / "locale.cfg.tmp"));
    EXPECT_FALSE(fs::is_symlink(dir / "locale.cfg.tmp-AAAAAA"));
}

TEST(AtomicWrite, TemporariesLeftByAKillGoAtTheNextWriteOfThatFile) {
    testing::TempFolder dir;
    // Only saves.cfg.tmp and the names with six characters after "saves.cfg.tmp-" are to go.
    // "not-ours" has eight, and the other two do not follow the pattern for this file.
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

TEST(AtomicWrite, AFileSizeLimitFailsTheWriteQuietlyAndKeepsTheOldFile) {
    // Nothing may be written at all, or the limit falls in the middle of the data.
    for (rlim_t limit : {rlim_t{0}, rlim_t{3}}) {
        testing::TempFolder dir;
        dir.write("settings.cfg", "old");
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, so it neither destroys its copy of dir nor runs the
        // remaining tests. Its exit code carries the result to the parent.
        if (child == 0) {
            // The default handling of the signal kills the process.
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit cap{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &cap);
            LogCapture log;
            // With the default handling restored, this returns false only if the write itself
            // keeps the signal from ending the process.
            bool ok = files::write_atomic(dir / "settings.cfg", "volume = 0.5\n");
            ::_exit(!ok && log.count(LogLevel::Error) == 1 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "limit " << limit << ", signal " << WTERMSIG(status);
        // The exit status has a meaning only after a normal exit, so a child ended by a signal
        // counts as -1 and fails the check.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "limit " << limit;
        EXPECT_EQ(dir.read("settings.cfg"), "old");
        EXPECT_EQ(files::list_files(dir.path()), std::vector<std::string>{"settings.cfg"});
    }
}

} // namespace
} // namespace rw
