/*
 * Turns each resource path into a file below the root, making its folders first, then writes a
 * picture or a text there. A failed folder, picture or text write clears ok_, and nothing here
 * sets it back, so one check after the last write is enough.
 */
#include "tools/artgen/output.h"

#include <cstdio>
#include <fstream>

namespace rw::art {

std::filesystem::path Output::prepare(const std::string& rel) {
    std::filesystem::path path = root_ / rel;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "artgen: cannot create %s: %s\n", path.parent_path().c_str(),
                     ec.message().c_str());
        ok_ = false;
    }
    return path;
}

void Output::png(const std::string& rel, const Image& img, bool on_sheet) {
    std::filesystem::path path = prepare(rel);
    if (!img.save_png(path.string())) {
        ok_ = false;
        return;
    }
    std::error_code ec;
    bytes_ += size_t(std::filesystem::file_size(path, ec));
    if (on_sheet) {
        // Reached only after a successful save, so the sheet lists no failed picture.
        pictures_.push_back({rel, img});
    }
}

void Output::text(const std::string& rel, const std::string& content) {
    std::filesystem::path path = prepare(rel);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        ok_ = false;
        return;
    }
    bytes_ += content.size();
}

} // namespace rw::art
