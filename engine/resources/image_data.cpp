#include "engine/resources/image_data.h"

#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace rw {

namespace {

// The decoder allocates the whole picture as soon as it has read the header,
// so a damaged header could ask for gigabytes: the size is checked first.
constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImagePixels = uint64_t{1} << 26;

// The game's pictures are all PNG. Anything else is refused before a decoder
// sees it: the other formats SDL_image knows read sizes from headers we do
// not check.
bool is_png(std::string_view bytes) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    return bytes.size() >= 24 && bytes.substr(0, 8) == kSignature && bytes.substr(12, 4) == "IHDR";
}

uint32_t be32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    }
    return v;
}

bool png_too_large(std::string_view bytes) {
    uint32_t w = be32(bytes, 16), h = be32(bytes, 20);
    return w > kMaxImageSide || h > kMaxImageSide || uint64_t{w} * h > kMaxImagePixels;
}

// Whether every chunk up to IEND fits in the file. The decoder trusts a
// chunk's length and keeps asking for data past the end (a damaged IDAT
// length stalled it for seconds), so a chunk that claims more than is there
// is refused before it starts. A file that simply stops between chunks is
// left to the decoder, which reports it at once.
bool png_chunks_fit(std::string_view bytes) {
    constexpr size_t kChunkFrame = 12; // length, type, CRC
    size_t at = 8;
    while (at + 8 <= bytes.size()) {
        uint64_t length = be32(bytes, at);
        if (length > bytes.size() - at || kChunkFrame + length > bytes.size() - at) {
            return false;
        }
        if (bytes.substr(at + 4, 4) == "IEND") {
            return true;
        }
        at += kChunkFrame + length;
    }
    return at == bytes.size();
}

} // namespace

uint32_t ImageData::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

std::shared_ptr<ImageData> ImageData::decode(std::string_view bytes, std::string_view source) {
    if (!is_png(bytes)) {
        log::error("Cannot decode image '{}': not a PNG file", source);
        return nullptr;
    }
    if (png_too_large(bytes)) {
        log::error("Cannot decode image '{}': the picture is too large", source);
        return nullptr;
    }
    if (!png_chunks_fit(bytes)) {
        log::error("Cannot decode image '{}': the file is damaged (a chunk runs past its end)",
                   source);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) {
        SDL_RWclose(rw);
    }
    if (!loaded) {
        log::error("Cannot decode image '{}': {}", source, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = loaded->w > 0 && loaded->h > 0
                            ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0)
                            : nullptr;
    bool empty = loaded->w <= 0 || loaded->h <= 0;
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log::error("Cannot decode image '{}': {}", source,
                   empty ? "the picture is empty" : SDL_GetError());
        return nullptr;
    }
    auto img = std::make_shared<ImageData>();
    img->width = rgba->w;
    img->height = rgba->h;
    img->pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    size_t row = static_cast<size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&img->pixels[y * row], src + static_cast<size_t>(y) * rgba->pitch, row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

} // namespace rw
