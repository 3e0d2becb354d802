/*
 * Makes textures from raw bytes, decoded images, SDL surfaces or cached resources. The factories
 * all go through from_pixels and the constructor to set_pixels, so one size check covers them and
 * a Texture always holds width * height * 4 bytes. The side limit is separate: load_texture
 * applies it, the factories do not.
 */
#include "engine/render/texture.h"

#include "engine/core/log.h"
#include "engine/render/render_files.h"
#include "engine/resources/image_data.h"
#include "engine/resources/resource_cache.h"
#include "engine/resources/resource_root.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

namespace rw {

namespace {

// Atomic, so textures made on different threads still get different serials.
std::atomic<uint64_t> g_next_serial{1};
// Pictures larger than this on a side are refused (a broken or hostile file).
constexpr int kMaxSide = 8192;

} // namespace

Texture::Texture(int w, int h, std::vector<uint8_t> rgba, std::string path)
    : serial_(g_next_serial++) {
    set_resource_path(std::move(path));
    set_pixels(w, h, std::move(rgba));
    // set_pixels has just raised the revision to 2; a new texture starts at 1.
    revision_ = 1;
}

std::shared_ptr<Texture> Texture::from_image(const ImageData& image, std::string path) {
    // The pixels are copied, so the image keeps its own.
    return from_pixels(image.width, image.height, image.pixels, std::move(path));
}

std::shared_ptr<Texture> Texture::from_pixels(int w, int h, std::vector<uint8_t> rgba,
                                              std::string path) {
    return std::make_shared<Texture>(w, h, std::move(rgba), std::move(path));
}

std::shared_ptr<Texture> Texture::solid(int w, int h, Color c) {
    // solid(0, 5, c) gives a 1x5 texture in the asked colour instead of the magenta one.
    w = w > 0 ? w : 1;
    h = h > 0 ? h : 1;
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = Color::to_byte(c.r);
        px[i + 1] = Color::to_byte(c.g);
        px[i + 2] = Color::to_byte(c.b);
        px[i + 3] = Color::to_byte(c.a);
    }
    return from_pixels(w, h, std::move(px));
}

void Texture::set_pixels(int w, int h, std::vector<uint8_t> rgba) {
    // The signs are checked first, because a negative side cast to size_t would become huge. A 2x2
    // picture needs exactly 16 bytes.
    if (w <= 0 || h <= 0 || rgba.size() != size_t(w) * size_t(h) * 4) {
        w = h = 1;
        rgba = {255, 0, 255, 255};
    }
    width_ = w;
    height_ = h;
    rgba_ = std::move(rgba);
    ++revision_;
}

std::string resource_file(const ResourceRoot& root, std::string_view resource_path) {
    if (resource_path.empty()) {
        return {};
    }
    auto file = root.resolve(resource_path);
    // An unresolved path gives the same empty string as an empty one, so callers test only for
    // empty.
    return file ? file->string() : std::string();
}

std::shared_ptr<Texture> load_texture_in(const SceneTree& tree, std::string_view resource_path) {
    ResourceCache* cache = ResourceCache::of(tree);
    if (!cache) {
        log::error("no resources to load the texture {} from", resource_path);
        return nullptr;
    }
    return load_texture(*cache, resource_path);
}

std::shared_ptr<Texture> load_texture(ResourceCache& cache, std::string_view resource_path) {
    std::shared_ptr<Resource> res = cache.load(resource_path);
    // A cached Texture is returned as it is, shared by its callers. A cached ImageData is wrapped
    // in a new Texture on each call, with its own serial.
    std::shared_ptr<Texture> tex = std::dynamic_pointer_cast<Texture>(res);
    if (!tex) {
        auto image = std::dynamic_pointer_cast<ImageData>(res);
        if (!image) {
            if (res) {
                log::error("{} is not a picture", resource_path);
            }
            return nullptr;
        }
        tex = Texture::from_image(*image, std::string(resource_path));
    }
    if (tex->width() > kMaxSide || tex->height() > kMaxSide) {
        log::error("texture {} is too large ({}x{})", resource_path, tex->width(), tex->height());
        return nullptr;
    }
    return tex;
}

std::shared_ptr<Texture> texture_from_surface(SDL_Surface* surface, std::string path) {
    // RGBA32 means the bytes lie in R, G, B, A order on any platform, as set_pixels expects.
    SDL_Surface* rgba =
        surface ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (!rgba) {
        return nullptr;
    }
    std::vector<uint8_t> px(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one by one because a surface's pitch may be larger than its width * 4.
        std::memcpy(&px[size_t(y) * size_t(rgba->w) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    auto tex = Texture::from_pixels(rgba->w, rgba->h, std::move(px), std::move(path));
    // Only the converted copy is freed; the surface passed in still belongs to the caller.
    SDL_FreeSurface(rgba);
    return tex;
}

} // namespace rw
