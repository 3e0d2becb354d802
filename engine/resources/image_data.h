#pragma once
// A decoded picture in plain memory: what the loader thread produces from a
// PNG, before the renderer turns it into a texture on the main thread.

#include "engine/resources/resource.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace rw {

class ImageData : public Resource {
public:
    int width = 0;
    int height = 0;
    // Row-major, 4 bytes per pixel in R, G, B, A order, no padding.
    std::vector<uint8_t> pixels;

    const char* resource_kind() const override { return "ImageData"; }
    size_t byte_size() const { return pixels.size(); }
    uint32_t pixel(int x, int y) const; // 0xRRGGBBAA; 0 outside

    // Decodes PNG bytes into RGBA8; other formats, oversized and empty
    // pictures are refused. nullptr and one error line naming `source` when
    // the bytes are not a usable PNG.
    // Safe on any thread.
    static std::shared_ptr<ImageData> decode(std::string_view bytes, std::string_view source);
};

} // namespace rw
