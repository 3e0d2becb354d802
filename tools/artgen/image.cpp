/*
 * A canvas of hard-edged pixels kept row by row in one vector. Shapes and blits reach it through
 * set, which wraps x if asked and then drops whatever is still outside, so callers may draw past
 * the edges freely. Reads through get follow the same rule and give transparent outside. Only
 * whole-buffer work such as fill, outline, replace and saving touches the vector directly.
 * save_png copies the pixels into an SDL surface and lets SDL_image write the file.
 */
#include "tools/artgen/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rw::art {

// Both sizes are widened before multiplying, so the product is not limited to int. Neither may be
// negative, as the cast would make it huge.
Image::Image(int w, int h, Rgba fill) : w_(w), h_(h), px_(size_t(w) * size_t(h), fill) {}

int Image::wrap(int x) const {
    if (!wrap_x_ || w_ == 0) {
        return x;
    }
    x %= w_;
    // In C++ the remainder keeps the sign of x: at width 10, x = -1 stays -1 and becomes 9 here.
    return x < 0 ? x + w_ : x;
}

bool Image::contains(int x, int y) const {
    x = wrap(x);
    return x >= 0 && y >= 0 && x < w_ && y < h_;
}

Rgba Image::get(int x, int y) const {
    x = wrap(x);
    if (x < 0 || y < 0 || x >= w_ || y >= h_) {
        return kClear;
    }
    return px_[size_t(y) * size_t(w_) + size_t(x)];
}

void Image::set(int x, int y, Rgba c) {
    x = wrap(x);
    if (x < 0 || y < 0 || x >= w_ || y >= h_) {
        return;
    }
    px_[size_t(y) * size_t(w_) + size_t(x)] = c;
}

void Image::fill(Rgba c) {
    std::fill(px_.begin(), px_.end(), c);
}

void Image::fill_rect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            set(i, j, c);
        }
    }
}

void Image::hline(int x0, int x1, int y, Rgba c) {
    if (x0 > x1) {
        std::swap(x0, x1);
    }
    for (int x = x0; x <= x1; ++x) {
        set(x, y, c);
    }
}

void Image::vline(int x, int y0, int y1, Rgba c) {
    if (y0 > y1) {
        std::swap(y0, y1);
    }
    for (int y = y0; y <= y1; ++y) {
        set(x, y, c);
    }
}

void Image::line(int x0, int y0, int x1, int y1, Rgba c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // Integer Bresenham: dy is kept negative, so err balances both axes in one sum and the same
    // loop serves every slope and direction. Both ends are painted, and equal ends give a single
    // pixel.
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1) {
            break;
        }
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Image::fill_ellipse(int cx, int cy, int rx, int ry, Rgba c) {
    if (rx <= 0 || ry <= 0) {
        set(cx, cy, c);
        return;
    }
    // Compared at pixel centres with a little slack, which gives the rounder
    // small circles pixel artists draw by hand.
    const double ax = rx + 0.5, ay = ry + 0.5;
    for (int y = -ry; y <= ry; ++y) {
        for (int x = -rx; x <= rx; ++x) {
            double nx = x / ax, ny = y / ay;
            // With radius 2 the divisor is 2.5: (2, 1) gives 0.64 + 0.16 and is painted, (2, 2)
            // gives 1.28 and is not, so the disc is a 5x5 block without its corners.
            if (nx * nx + ny * ny <= 1.0) {
                set(cx + x, cy + y, c);
            }
        }
    }
}

void Image::fill_polygon(const std::vector<Pt>& pts, Rgba c) {
    if (pts.size() < 3) {
        return;
    }
    int y0 = pts[0].y, y1 = pts[0].y;
    for (const auto& p : pts) {
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    std::vector<double> xs;
    for (int y = y0; y <= y1; ++y) {
        xs.clear();
        double sy = y + 0.5;
        for (size_t i = 0; i < pts.size(); ++i) {
            Pt a = pts[i], b = pts[(i + 1) % pts.size()];
            // The test is half open, and sy lies midway between whole rows, so a corner shared by
            // two edges is not counted twice. A level edge never passes, which keeps the division
            // below from dividing by zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
                xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / double(b.y - a.y));
            }
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Fills pixels whose centre lies between a pair of crossings. A square with corners
            // (0, 0) and (4, 4) gives crossings 0 and 4, hence x from 0 to 3, and rows 0 to 3
            // likewise.
            for (int x = int(std::ceil(xs[i] - 0.5)); x + 0.5 <= xs[i + 1]; ++x) {
                set(x, y, c);
            }
        }
    }
}

void Image::fill_round_rect(int x, int y, int w, int h, int r, Rgba c) {
    for (int j = 0; j < h; ++j) {
        int cut = 0;
        int edge = std::min(j, h - 1 - j);
        if (edge < r) {
            // With r = 2 the first row loses two pixels at each end, the second one, and the third
            // none. Keep 2 * r below w, since hline swaps reversed ends rather than drawing
            // nothing.
            cut = r - edge;
        }
        hline(x + cut, x + w - 1 - cut, y + j, c);
    }
}

void Image::blit(const Image& src, int dx, int dy, bool flip_x) {
    for (int y = 0; y < src.h_; ++y) {
        for (int x = 0; x < src.w_; ++x) {
            Rgba c = src.get(flip_x ? src.w_ - 1 - x : x, y);
            if (!c.transparent()) {
                set(dx + x, dy + y, c);
            }
        }
    }
}

void Image::blit_scaled(const Image& src, int dx, int dy, int scale) {
    for (int y = 0; y < src.h_; ++y) {
        for (int x = 0; x < src.w_; ++x) {
            Rgba c = src.get(x, y);
            if (!c.transparent()) {
                fill_rect(dx + x * scale, dy + y * scale, scale, scale, c);
            }
        }
    }
}

Image Image::crop(int x, int y, int w, int h) const {
    Image out(w, h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            // Parts of the window outside the source come out transparent, or wrapped in x if the
            // source wraps. The copy itself does not wrap.
            out.set(i, j, get(x + i, y + j));
        }
    }
    return out;
}

Image Image::flipped_x() const {
    Image out(w_, h_);
    out.blit(*this, 0, 0, true);
    return out;
}

void Image::outline(Rgba c, bool diagonal) {
    // Results go to a copy while the tests read the untouched pixels; otherwise fresh outline
    // pixels would count as opaque and the colour would spread. The canvas does not grow, so art
    // needs a free pixel at its border to get an edge there.
    std::vector<Rgba> out = px_;
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            if (opaque(x, y)) {
                continue;
            }
            bool touch =
                opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1);
            if (diagonal && !touch) {
                touch = opaque(x - 1, y - 1) || opaque(x + 1, y - 1) || opaque(x - 1, y + 1) ||
                        opaque(x + 1, y + 1);
            }
            if (touch) {
                out[size_t(y) * size_t(w_) + size_t(x)] = c;
            }
        }
    }
    px_ = std::move(out);
}

void Image::replace(Rgba from, Rgba to) {
    for (auto& p : px_) {
        if (p == from) {
            p = to;
        }
    }
}

bool Image::save_png(const std::string& path) const {
    // RGBA32 means the bytes lie in the order r, g, b, a on any machine, which the writes below
    // rely on.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        std::fprintf(stderr, "artgen: no surface for %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    for (int y = 0; y < h_; ++y) {
        // Rows are stepped by pitch, because SDL may pad them beyond w * 4 bytes.
        auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < w_; ++x) {
            Rgba c = px_[size_t(y) * size_t(w_) + size_t(x)];
            if (c.a == 0) {
                c = kClear; // one transparent colour compresses best
            }
            row[x * 4 + 0] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) {
        std::fprintf(stderr, "artgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    }
    SDL_FreeSurface(s);
    return ok;
}

} // namespace rw::art
