#pragma once
// Where tests leave the pictures they draw, to look at: a folder under the
// build folder, whatever folder the test program runs in.

#include <filesystem>
#include <string>

namespace rw::test {

// `REWILD_TEST_PICTURE_DIR/<folder>/`, made if missing.
inline std::string test_picture_dir(const std::string& folder) {
    std::filesystem::path dir = std::filesystem::path(REWILD_TEST_PICTURE_DIR) / folder;
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir.string() + "/";
}

} // namespace rw::test
