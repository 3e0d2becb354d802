/*
 * Loads pictures from the test asset folder into plain memory, so that tests can ask about single
 * pixels and regions. load_picture decodes the file, converts it to one byte layout and copies the
 * pixels into a Picture, which needs no SDL surface afterwards. A failed load leaves the size at
 * 0x0, so callers check loaded() before they measure anything.
 */
#pragma once
// Reads the pictures the build generated into the test assets folder.

#include "tools/artgen/palette.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rw::art::testing {

inline std::string asset_path(const std::string& rel) {
    return std::string(REWILD_TEST_ASSET_DIR) + "/" + rel;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<Rgba> px;

    bool loaded() const { return w > 0 && h > 0; }
    Rgba at(int x, int y) const {
        // Outside the picture reads as clear, so a region reaching past an edge counts as
        // transparent there instead of indexing beyond px.
        if (x < 0 || y < 0 || x >= w || y >= h) {
            return kClear;
        }
        return px[size_t(y) * size_t(w) + size_t(x)];
    }
    // Opaque pixels and distinct colours in a region.
    double opaque_share(int x0, int y0, int rw, int rh) const {
        int n = 0;
        for (int y = y0; y < y0 + rh; ++y) {
            for (int x = x0; x < x0 + rw; ++x) {
                n += at(x, y).a != 0;
            }
        }
        // The region must not be empty, since its area is the divisor.
        return double(n) / (rw * rh);
    }
    size_t colours(int x0, int y0, int rw, int rh) const {
        std::vector<uint32_t> seen;
        for (int y = y0; y < y0 + rh; ++y) {
            for (int x = x0; x < x0 + rw; ++x) {
                Rgba c = at(x, y);
                uint32_t v =
                    c.a == 0
                        ? 0
                        : (uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a);
                // Clear pixels were all folded to 0 above, whatever their hidden colour bytes;
                // other pixels keep a non-zero alpha in the low byte and cannot collide with that.
                if (std::find(seen.begin(), seen.end(), v) == seen.end()) {
                    seen.push_back(v);
                }
            }
        }
        return seen.size();
    }
};

// An empty picture when the file is missing or does not decode.
inline Picture load_picture(const std::string& rel) {
    Picture p;
    SDL_Surface* raw = IMG_Load(asset_path(rel).c_str());
    if (raw == nullptr) {
        return p;
    }
    // RGBA32 means the bytes lie as R, G, B, A in memory on any byte order, which the copy below
    // relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (s == nullptr) {
        return p;
    }
    p.w = s->w;
    p.h = s->h;
    p.px.resize(size_t(p.w) * size_t(p.h));
    for (int y = 0; y < p.h; ++y) {
        // Rows are pitch bytes apart, which can be more than 4 * w because of padding.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < p.w; ++x) {
            p.px[size_t(y) * size_t(p.w) + size_t(x)] = {row[4 * x], row[4 * x + 1], row[4 * x + 2],
                                                         row[4 * x + 3]};
        }
    }
    SDL_FreeSurface(s);
    return p;
}

} // namespace rw::art::testing
