#pragma once
// A picture in memory: RGBA8 pixels with the resource path it came from.
// Nodes hold textures by shared pointer; each renderer uploads its own GPU
// copy on first use. load_texture keeps one Texture per resource path.

#include "engine/core/math.h"
#include "engine/resources/resource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class ImageData;

class Texture : public Resource, public std::enable_shared_from_this<Texture> {
public:
    // `rgba` must hold w * h * 4 bytes; anything else gives a 1x1 magenta texture.
    static std::shared_ptr<Texture> from_pixels(int w, int h, std::vector<uint8_t> rgba,
                                                std::string path = {});
    static std::shared_ptr<Texture> from_image(const ImageData& image, std::string path = {});
    // A texture of one colour (placeholders, tests).
    static std::shared_ptr<Texture> solid(int w, int h, Color c);

    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {float(width_), float(height_)}; }
    const char* resource_kind() const override { return "Texture"; }
    const std::string& path() const { return resource_path(); }
    const std::vector<uint8_t>& pixels() const { return rgba_; }

    // Replaces the pixels (same rules as from_pixels); renderers re-upload.
    void set_pixels(int w, int h, std::vector<uint8_t> rgba);
    // Unique per texture, for the renderers' upload caches.
    uint64_t serial() const { return serial_; }
    // Bumped whenever the pixels change.
    uint64_t revision() const { return revision_; }

    Texture(int w, int h, std::vector<uint8_t> rgba, std::string path);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgba_;
    uint64_t serial_;
    uint64_t revision_ = 1;
};

class ResourceCache;
class SceneTree;

// Loads a PNG by resource path through `cache`, which keeps it (one Texture
// per path once the render resources are registered on the cache). A missing
// or broken file logs one error and gives nullptr.
std::shared_ptr<Texture> load_texture(ResourceCache& cache, std::string_view resource_path);
// The same through the resources installed on `tree`; logs and gives nullptr
// when it has none.
std::shared_ptr<Texture> load_texture_in(const SceneTree& tree, std::string_view resource_path);

} // namespace rw
