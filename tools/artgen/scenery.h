#pragma once
// Brushes for the large pictures: banded skies, clouds and silhouettes. All
// of them paint on canvases that wrap horizontally, so a layer built from
// them repeats without a seam.

#include "tools/artgen/image.h"
#include "tools/artgen/noise.h"

#include <functional>
#include <vector>

namespace rw::art {

constexpr int kViewW = 640;
constexpr int kViewH = 360;

// A canvas the size of the view that wraps horizontally.
Image wide_canvas();

// Horizontal bands of colour, top to bottom: band i starts at starts[i].
// Neighbouring bands meet in a narrow ordered-dither seam.
void bands(Image& img, const std::vector<Rgba>& colours, const std::vector<int>& starts,
           int seam = 4);

// A mask of the view's size: true where a shape covers the pixel.
class Mask {
public:
    Mask(int w = kViewW, int h = kViewH) : w_(w), h_(h), bits_(size_t(w) * size_t(h), false) {}
    bool at(int x, int y) const;
    void set(int x, int y);
    void circle(int cx, int cy, int r) { ellipse(cx, cy, r, r); }
    void ellipse(int cx, int cy, int rx, int ry);
    void rect(int x, int y, int w, int h);
    void polygon(const std::vector<Pt>& pts);
    // Everything below a height profile: profile(x) is the top row at column x.
    void below(const std::function<int(int)>& profile);
    int width() const { return w_; }
    int height() const { return h_; }

private:
    int w_, h_;
    std::vector<bool> bits_;
};

struct Shade {
    Rgba fill;
    Rgba rim;    // on pixels whose upper or upper-left neighbour is open
    Rgba shadow; // on pixels whose lower neighbour is open; fill if same
    int rim_width = 1;
};

// Paints a mask as one flat shape with a lit rim.
void paint(Image& img, const Mask& m, const Shade& s);

// A heaped cumulus: lit top, flat shaded underside.
void cloud(Image& img, int cx, int cy, int w, int h, uint32_t seed, Rgba light, Rgba mid,
           Rgba shadow);
// A thin drawn-out streak of cloud or smog.
void streak(Image& img, int x, int y, int len, Rgba c);

} // namespace rw::art
