/*
 * Checks that writes queued for later look, to readers in the same process, as if they had already
 * happened. The tests queue writes and then read, load, write directly or flush, expecting the
 * last content given for each path. on_disk() reads without waiting for the queue, so
 * flush_writes() must come before it.
 */
#include "engine/storage/file_writer.h"

#include "engine/core/log.h"
#include "engine/storage/config_file.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace rw {
namespace {

// What is on disk now, without waiting for the writer.
std::string on_disk(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty string here, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(QueuedWrites, AReadAfterAQueuedWriteSeesTheNewContent) {
    testing::TempFolder dir;
    dir.write("bindings.cfg", "old");
    // Large saves of two files in turn keep the writer busy while we read.
    const std::string big(1 << 20, 'x');
    // The contents differ only in their last digit, so a read that returned an earlier round would
    // end in something other than 7.
    for (int i = 0; i < 8; ++i) {
        files::write_atomic_later(dir / "other.cfg", big + std::to_string(i));
        files::write_atomic_later(dir / "bindings.cfg", big + std::to_string(i));
    }
    // Another spelling of the same file waits too.
    EXPECT_EQ(files::read(dir.path() / "." / "bindings.cfg").data, big + "7");
    EXPECT_FALSE(files::exists(dir / "fresh.cfg"));
    files::write_atomic_later(dir / "fresh.cfg", "new");
    // No flush comes in between, so the check must take the queued write into account.
    EXPECT_TRUE(files::exists(dir / "fresh.cfg"));

    ConfigFile config;
    config.set_value("input", "jump", 32);
    config.save_later(dir / "input.cfg");
    ConfigFile loaded;
    ASSERT_EQ(loaded.load(dir / "input.cfg"), ConfigError::Ok);
    EXPECT_EQ(loaded.get_value("input", "jump"), Variant(32));
    files::flush_writes();
    EXPECT_EQ(on_disk(dir / "other.cfg"), big + "7");
}

TEST(QueuedWrites, ADirectWriteLandsAfterTheQueuedOnesOfItsFile) {
    testing::TempFolder dir;
    files::write_atomic_later(dir / "a.cfg", "1");
    files::write_atomic_later(dir / "b.cfg", "1");
    files::write_atomic_later(dir / "a.cfg", "2");
    // If this overtook the queue, the waiting "2" would land last and replace the "3".
    ASSERT_TRUE(files::write_atomic(dir / "a.cfg", "3"));
    files::flush_writes();
    EXPECT_EQ(on_disk(dir / "a.cfg"), "3");
    EXPECT_EQ(on_disk(dir / "b.cfg"), "1");
    // Nothing half-written is left beside them.
    EXPECT_EQ(files::list_files(dir.path()), (std::vector<std::string>{"a.cfg", "b.cfg"}));
}

TEST(QueuedWrites, AFailedWriteSaysSoOnceOrNotAtAll) {
    testing::TempFolder dir;
    struct Case {
        files::WriteReport report;
        size_t errors;
    } cases[] = {{files::WriteReport::Errors, 1}, {files::WriteReport::Quiet, 0}};
    for (const Case& c : cases) {
        LogCapture capture;
        // The folder "gone" was not created, so the write must fail. The report mode decides
        // whether that puts one error line in the log or none.
        files::write_atomic_later(dir / "gone/continue.cfg", "scene", c.report);
        // The failure arises when the queued write is carried out, so counting the errors before
        // the flush could miss it.
        files::flush_writes();
        EXPECT_EQ(capture.count(LogLevel::Error), c.errors);
        EXPECT_FALSE(files::exists(dir / "gone/continue.cfg"));
    }
}

} // namespace
} // namespace rw
