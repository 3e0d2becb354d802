#pragma once
// Shared brushes for the sprites and decorations: shapes shaded with light
// from the top left, and pixel art written out as text.

#include "tools/artgen/image.h"

#include <initializer_list>
#include <string_view>

namespace rw::art {

struct Ramp {
    Rgba light, mid, dark;
};

// An ellipse in three tones: lit towards the top left, shaded at the bottom right.
void shaded_ellipse(Image& img, int cx, int cy, int rx, int ry, const Ramp& ramp);
// A box with a lit top row and left column and a shaded bottom row and right column.
void shaded_box(Image& img, int x, int y, int w, int h, const Ramp& ramp);

struct Key {
    char c;
    Rgba colour;
};

// Pixel art from rows of characters; '.' is transparent and every other
// character must be in `keys`.
Image ascii(std::initializer_list<std::string_view> rows, std::initializer_list<Key> keys);
// Paints the same art into `img` with its top-left at (x, y).
void ascii_at(Image& img, int x, int y, std::initializer_list<std::string_view> rows,
              std::initializer_list<Key> keys);

} // namespace rw::art
