#pragma once
// A small RGBA canvas for painting pixel art: hard-edged shapes only (no
// blending, no antialiasing), so every pixel stays a palette colour. A canvas
// can wrap horizontally, which makes backgrounds seamless for free.

#include "tools/artgen/palette.h"

#include <string>
#include <vector>

namespace rw::art {

struct Pt {
    int x = 0, y = 0;
};

class Image {
public:
    Image() = default;
    Image(int w, int h, Rgba fill = kClear);

    int width() const { return w_; }
    int height() const { return h_; }
    // When on, x outside [0, width) wraps around instead of being clipped.
    void set_wrap_x(bool on) { wrap_x_ = on; }

    bool contains(int x, int y) const;
    Rgba get(int x, int y) const; // transparent outside
    void set(int x, int y, Rgba c);
    bool opaque(int x, int y) const { return !get(x, y).transparent(); }

    void fill(Rgba c);
    void fill_rect(int x, int y, int w, int h, Rgba c);
    void hline(int x0, int x1, int y, Rgba c);
    void vline(int x, int y0, int y1, Rgba c);
    void line(int x0, int y0, int x1, int y1, Rgba c);
    void fill_ellipse(int cx, int cy, int rx, int ry, Rgba c);
    void fill_circle(int cx, int cy, int r, Rgba c) { fill_ellipse(cx, cy, r, r, c); }
    // Even-odd scanline fill through pixel centres.
    void fill_polygon(const std::vector<Pt>& pts, Rgba c);
    // A box with its corners cut by `r` pixels (a rounded rectangle at pixel size).
    void fill_round_rect(int x, int y, int w, int h, int r, Rgba c);

    // Copies the opaque pixels of `src` with its top-left at (dx, dy).
    void blit(const Image& src, int dx, int dy, bool flip_x = false);
    // Same, each source pixel becoming a `scale` x `scale` block.
    void blit_scaled(const Image& src, int dx, int dy, int scale);
    Image crop(int x, int y, int w, int h) const;
    Image flipped_x() const;

    // Paints `c` into every transparent pixel that touches an opaque one
    // (4-neighbourhood; with `diagonal` also the corners).
    void outline(Rgba c, bool diagonal = false);
    // Recolours opaque pixels of colour `from`.
    void replace(Rgba from, Rgba to);

    const std::vector<Rgba>& pixels() const { return px_; }
    // Writes a PNG; false and a line on stderr on failure.
    bool save_png(const std::string& path) const;

private:
    int wrap(int x) const;

    int w_ = 0, h_ = 0;
    bool wrap_x_ = false;
    std::vector<Rgba> px_;
};

} // namespace rw::art
