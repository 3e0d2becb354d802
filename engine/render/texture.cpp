#include "engine/render/texture.h"

#include "engine/core/log.h"
#include "engine/render/render_files.h"
#include "engine/resources/image_data.h"
#include "engine/resources/resource_cache.h"
#include "engine/resources/resource_root.h"
#include "engine/storage/file_io.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <unordered_map>

namespace rw {

namespace {

std::atomic<uint64_t> g_next_serial{1};
std::unordered_map<std::string, std::shared_ptr<Texture>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<Texture>> c;
    return c;
}

// Pictures larger than this on a side are refused (a broken or hostile file).
constexpr int kMaxSide = 8192;

} // namespace

Texture::Texture(int w, int h, std::vector<uint8_t> rgba, std::string path)
    : serial_(g_next_serial++) {
    set_resource_path(std::move(path));
    set_pixels(w, h, std::move(rgba));
    revision_ = 1;
}

std::shared_ptr<Texture> Texture::from_image(const ImageData& image, std::string path) {
    return from_pixels(image.width, image.height, image.pixels, std::move(path));
}

std::shared_ptr<Texture> Texture::from_pixels(int w, int h, std::vector<uint8_t> rgba,
                                              std::string path) {
    return std::make_shared<Texture>(w, h, std::move(rgba), std::move(path));
}

std::shared_ptr<Texture> Texture::solid(int w, int h, Color c) {
    w = w > 0 ? w : 1;
    h = h > 0 ? h : 1;
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    auto byte = [](float v) { return uint8_t(clampf(v, 0, 1) * 255.0f + 0.5f); };
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = byte(c.r);
        px[i + 1] = byte(c.g);
        px[i + 2] = byte(c.b);
        px[i + 3] = byte(c.a);
    }
    return from_pixels(w, h, std::move(px));
}

void Texture::set_pixels(int w, int h, std::vector<uint8_t> rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != size_t(w) * size_t(h) * 4) {
        w = h = 1;
        rgba = {255, 0, 255, 255};
    }
    width_ = w;
    height_ = h;
    rgba_ = std::move(rgba);
    ++revision_;
}

std::string resource_file(std::string_view resource_path) {
    const ResourceRoot* root = ResourceRoot::global();
    if (!root && ResourceCache::global()) {
        root = &ResourceCache::global()->root();
    }
    if (!root || resource_path.empty()) {
        return {};
    }
    auto file = root->resolve(resource_path);
    return file ? file->string() : std::string();
}

std::shared_ptr<Texture> load_texture(std::string_view resource_path) {
    std::string key(resource_path);
    if (auto it = cache().find(key); it != cache().end()) {
        return it->second;
    }
    // Through the resource cache when the app has one: background loads
    // then share the decoded pictures.
    if (ResourceCache* rc = ResourceCache::global()) {
        std::shared_ptr<Resource> res = rc->load(resource_path);
        if (auto tex = std::dynamic_pointer_cast<Texture>(res)) {
            cache()[key] = tex;
            return tex;
        }
        auto image = std::dynamic_pointer_cast<ImageData>(res);
        if (!image) {
            if (res) {
                log::error("{} is not a picture", resource_path);
            }
            return nullptr;
        }
        auto tex = Texture::from_image(*image, key);
        cache()[key] = tex;
        return tex;
    }
    std::string file = resource_file(resource_path);
    if (file.empty()) {
        log::error("texture path outside the resources: {}", resource_path);
        return nullptr;
    }
    files::ReadResult bytes = files::read(file);
    if (!bytes.ok()) {
        log::error("cannot load texture {}: {}", resource_path,
                   bytes.error == files::ReadError::TooLarge ? "file too large" : "no such file");
        return nullptr;
    }
    std::shared_ptr<ImageData> image = ImageData::decode(bytes.data, resource_path);
    if (!image) {
        return nullptr;
    }
    if (image->width > kMaxSide || image->height > kMaxSide) {
        log::error("texture {} is too large ({}x{})", resource_path, image->width, image->height);
        return nullptr;
    }
    auto tex = Texture::from_image(*image, key);
    cache()[key] = tex;
    return tex;
}

void clear_texture_cache() {
    cache().clear();
}

std::shared_ptr<Texture> texture_from_surface(SDL_Surface* surface, std::string path) {
    SDL_Surface* rgba =
        surface ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (!rgba) {
        return nullptr;
    }
    std::vector<uint8_t> px(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&px[size_t(y) * size_t(rgba->w) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    auto tex = Texture::from_pixels(rgba->w, rgba->h, std::move(px), std::move(path));
    SDL_FreeSurface(rgba);
    return tex;
}

} // namespace rw
