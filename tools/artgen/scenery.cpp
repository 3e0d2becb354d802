/*
 * Builds large pictures in layers on a canvas that wraps from side to side. Shapes are collected
 * as bits in a Mask, and paint then colours each covered pixel by which neighbours are open; cloud
 * does both steps itself, with its own light rules. Mask wraps columns as the canvas does, so a
 * shape crossing one edge carries on at the other.
 */
#include "tools/artgen/scenery.h"

#include <algorithm>
#include <cmath>

namespace rw::art {

Image wide_canvas() {
    Image img(kViewW, kViewH);
    img.set_wrap_x(true);
    return img;
}

// Both lists need one entry per band, with starts ascending. starts[0] is never read: rows above
// starts[1] belong to band 0.
void bands(Image& img, const std::vector<Rgba>& colours, const std::vector<int>& starts, int seam) {
    for (int y = 0; y < img.height(); ++y) {
        size_t band = 0;
        while (band + 1 < starts.size() && y >= starts[band + 1]) {
            ++band;
        }
        for (int x = 0; x < img.width(); ++x) {
            Rgba c = colours[band];
            // Within `seam` rows above the next band, mix in its colour.
            if (band + 1 < colours.size()) {
                int to_next = starts[band + 1] - y;
                // With seam 4 the threshold is 0.8 four rows above the border and 0.2 in the last
                // row, so more pixels switch colour as the border nears.
                if (to_next <= seam && bayer4(x, y) > double(to_next) / (seam + 1)) {
                    c = colours[band + 1];
                }
            }
            img.set(x, y, c);
        }
    }
}

bool Mask::at(int x, int y) const {
    x = pmod(x, w_);
    if (y < 0 || y >= h_) {
        return false;
    }
    return bits_[size_t(y) * size_t(w_) + size_t(x)];
}

void Mask::set(int x, int y) {
    x = pmod(x, w_);
    if (y >= 0 && y < h_) {
        bits_[size_t(y) * size_t(w_) + size_t(x)] = true;
    }
}

void Mask::ellipse(int cx, int cy, int rx, int ry) {
    // The extra half pixel keeps radius 0 from dividing by zero. With radius 3, (3, 1) gives 0.82
    // and is set; (3, 2) gives 1.06 and is not.
    const double ax = rx + 0.5, ay = ry + 0.5;
    for (int y = -ry; y <= ry; ++y) {
        for (int x = -rx; x <= rx; ++x) {
            double nx = x / ax, ny = y / ay;
            if (nx * nx + ny * ny <= 1.0) {
                set(cx + x, cy + y);
            }
        }
    }
}

void Mask::rect(int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            set(i, j);
        }
    }
}

void Mask::polygon(const std::vector<Pt>& pts) {
    // Reuse the image's scanline fill through a scratch canvas.
    int x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Pt& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    Image scratch(x1 - x0 + 1, y1 - y0 + 1);
    std::vector<Pt> local;
    for (const Pt& p : pts) {
        local.push_back({p.x - x0, p.y - y0});
    }
    scratch.fill_polygon(local, pal::kInk);
    for (int y = 0; y < scratch.height(); ++y) {
        for (int x = 0; x < scratch.width(); ++x) {
            if (scratch.opaque(x, y)) {
                set(x + x0, y + y0);
            }
        }
    }
}

void Mask::below(const std::function<int(int)>& profile) {
    for (int x = 0; x < w_; ++x) {
        // A negative top starts at row 0; a top at or past the height leaves the column empty.
        for (int y = std::max(0, profile(x)); y < h_; ++y) {
            set(x, y);
        }
    }
}

void paint(Image& img, const Mask& m, const Shade& s) {
    for (int y = 0; y < m.height(); ++y) {
        for (int x = 0; x < m.width(); ++x) {
            if (!m.at(x, y)) {
                continue;
            }
            Rgba c = s.fill;
            bool rim = false;
            for (int k = 1; k <= s.rim_width && !rim; ++k) {
                // The diagonal counts only at the first step, so a wider rim grows straight down.
                // Rim wins over shadow.
                rim = !m.at(x, y - k) || (k == 1 && !m.at(x - 1, y - 1));
            }
            if (rim) {
                c = s.rim;
            } else if (!m.at(x, y + 1) || !m.at(x + 1, y)) {
                c = s.shadow;
            }
            img.set(x, y, c);
        }
    }
}

void cloud(Image& img, int cx, int cy, int w, int h, uint32_t seed, Rgba light, Rgba mid,
           Rgba shadow) {
    Mask m(img.width(), img.height());
    Rng rng(seed);
    int puffs = std::max(3, w / 14);
    for (int i = 0; i < puffs; ++i) {
        double t = (i + 0.5) / puffs;
        int px = cx - w / 2 + int(t * w);
        // Taller in the middle, like a heap.
        int r = int(h * (0.45 + 0.55 * std::sin(t * M_PI)) * rng.uniform(0.7, 1.0));
        m.circle(px, cy - r / 2, std::max(3, r));
    }
    // A flat bottom.
    int bottom = cy + h / 4;
    for (int y = cy - 2 * h; y < img.height(); ++y) {
        for (int x = cx - w; x <= cx + w; ++x) {
            if (!m.at(x, y)) {
                continue;
            }
            if (y > bottom) {
                continue;
            }
            Rgba c = mid;
            if (!m.at(x, y - 2) || !m.at(x - 2, y - 2)) {
                c = light;
            }
            // Tested last, so the three lowest rows stay dark even where the test above chose
            // light.
            if (y >= bottom - 2) {
                c = shadow;
            }
            img.set(x, y, c);
        }
    }
}

void streak(Image& img, int x, int y, int len, Rgba c) {
    img.hline(x, x + len, y, c);
    img.hline(x + len / 5, x + len - len / 4, y - 1, c);
}

} // namespace rw::art
