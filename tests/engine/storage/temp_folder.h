/*
 * Ties a directory under the system's temporary path to the lifetime of one object, with helpers
 * that take paths relative to it.
 */
#pragma once
// A fresh folder for one test's fixture files, removed afterwards.

#include "engine/storage/file_io.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace rw::testing {

class TempFolder {
public:
    TempFolder() {
        // The process id keeps test programs running at once apart, and the counter separates
        // several folders made within one test.
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = std::string("rewild-") + (info ? info->name() : "test") + "-" +
                           std::to_string(::getpid()) + "-" + std::to_string(counter++);
        path_ = std::filesystem::temp_directory_path() / leaf;
        // Clears what an earlier process with the same id may have left.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }
    // Writes a fixture file (creating its folders) and returns its path.
    std::filesystem::path write(const std::string& rel, std::string_view text) const {
        auto p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        EXPECT_TRUE(files::write_atomic(p, text));
        return p;
    }
    std::string read(const std::string& rel) const { return files::read(path_ / rel).data; }

private:
    std::filesystem::path path_;
};

} // namespace rw::testing
