/*
 * Brushes that turn a three-tone ramp or rows of text into pixels, going through Image's own calls
 * so that clipping and wrapping happen there. The shaded shapes pick each tone from position
 * alone, while ascii sizes a canvas to its text and leaves the painting to ascii_at.
 */
#include "tools/artgen/draw.h"

#include <cstdio>

namespace rw::art {

void shaded_ellipse(Image& img, int cx, int cy, int rx, int ry, const Ramp& ramp) {
    const double ax = rx + 0.5, ay = ry + 0.5;
    for (int y = -ry; y <= ry; ++y) {
        for (int x = -rx; x <= rx; ++x) {
            double nx = x / ax, ny = y / ay;
            if (nx * nx + ny * ny > 1.0) {
                continue;
            }
            // Light from the top left: the dot product with (-0.6, -0.8).
            double lit = -(0.6 * nx + 0.8 * ny);
            // The centre gives 0 and stays mid. With ry = 4 the top pixel has ny = -4 / 4.5 =
            // -0.89, so lit is 0.71 and it turns light.
            Rgba c = lit > 0.45 ? ramp.light : lit < -0.3 ? ramp.dark : ramp.mid;
            img.set(cx + x, cy + y, c);
        }
    }
}

void shaded_box(Image& img, int x, int y, int w, int h, const Ramp& ramp) {
    img.fill_rect(x, y, w, h, ramp.mid);
    img.hline(x, x + w - 1, y, ramp.light);
    img.vline(x, y, y + h - 1, ramp.light);
    // Starting one pixel in keeps the top right and bottom left corners light.
    img.hline(x + 1, x + w - 1, y + h - 1, ramp.dark);
    img.vline(x + w - 1, y + 1, y + h - 1, ramp.dark);
}

void ascii_at(Image& img, int x, int y, std::initializer_list<std::string_view> rows,
              std::initializer_list<Key> keys) {
    int j = 0;
    for (std::string_view row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            char c = row[i];
            if (c == '.') {
                continue;
            }
            bool found = false;
            for (const Key& k : keys) {
                if (k.c == c) {
                    img.set(x + int(i), y + j, k.colour);
                    found = true;
                    break;
                }
            }
            // An unknown character is reported and its pixel left as it was; painting goes on.
            if (!found) {
                std::fprintf(stderr, "artgen: no colour for '%c' in pixel art\n", c);
            }
        }
        ++j;
    }
}

Image ascii(std::initializer_list<std::string_view> rows, std::initializer_list<Key> keys) {
    size_t w = 0;
    for (std::string_view row : rows) {
        w = std::max(w, row.size());
    }
    Image img(int(w), int(rows.size()));
    ascii_at(img, 0, 0, rows, keys);
    return img;
}

} // namespace rw::art
