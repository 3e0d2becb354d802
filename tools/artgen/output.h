#pragma once
// Writes the generated files under the assets folder and remembers every
// picture, so the contact sheet can show them all.

#include "tools/artgen/image.h"

#include <filesystem>
#include <string>
#include <vector>

namespace rw::art {

class Output {
public:
    explicit Output(std::filesystem::path root) : root_(std::move(root)) {}

    // `rel` is the resource path below the assets folder ("textures/...").
    // Pictures off the sheet (the desktop's icon sizes) are only written.
    void png(const std::string& rel, const Image& img, bool on_sheet = true);
    void text(const std::string& rel, const std::string& content);

    struct Picture {
        std::string path;
        Image image;
    };
    const std::vector<Picture>& pictures() const { return pictures_; }
    bool ok() const { return ok_; }
    size_t bytes_written() const { return bytes_; }

private:
    std::filesystem::path prepare(const std::string& rel);

    std::filesystem::path root_;
    std::vector<Picture> pictures_;
    bool ok_ = true;
    size_t bytes_ = 0;
};

} // namespace rw::art
