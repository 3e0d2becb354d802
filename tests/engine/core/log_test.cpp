/*
 * Checks that LogQuiet silences just the thread that holds it, that a nested one ending leaves the
 * outer silence in force, and that other threads keep logging; LogCapture collects what gets
 * through from them all.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <thread>

namespace rw {
namespace {

TEST(LogQuiet, DropsItsOwnThreadsLinesAndNoOneElses) {
    LogCapture log;
    std::thread helper([] {
        LogQuiet quiet;
        log::error("helper: dropped");
        { LogQuiet nested; }
        log::warning("helper: still dropped after a nested one ends");
    });
    {
        LogQuiet here;
        log::error("main: dropped");
    }
    log::error("main: kept");
    helper.join();
    std::thread loud([] { log::error("other thread: kept"); });
    loud.join();
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "main: kept");
    EXPECT_EQ(log.lines()[1].text, "other thread: kept");
}

} // namespace
} // namespace rw
