// The polluted future: a smog-choked sky with a sickly sun, factories and
// chimneys breathing smoke, and close by heaps of landfill under sagging
// power lines, with oil pooling at the bottom.

#include "tools/artgen/backgrounds.h"
#include "tools/artgen/scenery.h"

#include <cmath>

namespace rw::art {
namespace {

using namespace pal;

int horizon(int x, int base, double amp, double phase) {
    static constexpr double amps[] = {1.0, 0.6, 0.35, 0.25};
    return base + int(std::lround(amp * periodic_wave(x, kViewW, amps, 4, phase)));
}

void smoke_plume(Image& img, int x, int y, int rise, uint32_t seed) {
    Rng rng(seed);
    // Overlapping puffs that swell and drift downwind (to the right) as they
    // rise; shade first, then the lit top-left of each puff.
    std::vector<std::pair<Pt, int>> puffs;
    for (int k = 0; k < rise; k += 4) {
        double t = double(k) / rise;
        int px = x + int(t * t * 80) + rng.range(-1, 1);
        int r = 2 + int(t * 11) + rng.range(0, 2);
        puffs.push_back({{px, y - k}, r});
    }
    for (const auto& [p, r] : puffs) {
        img.fill_circle(p.x, p.y, r, kSmog2);
    }
    for (const auto& [p, r] : puffs) {
        img.fill_circle(p.x - r / 3, p.y - r / 3, std::max(1, r * 2 / 3), kSmog3);
    }
    for (size_t i = 0; i < puffs.size(); i += 3) {
        const auto& [p, r] = puffs[i];
        img.fill_circle(p.x - r / 2, p.y - r / 2, std::max(1, r / 3), kSmog4);
    }
}

void tyre(Image& img, int cx, int cy, int r) {
    img.fill_ellipse(cx, cy, r, r * 3 / 4, kNight);
    img.fill_ellipse(cx, cy, r - 1, r * 3 / 4 - 1, kGrey0);
    img.fill_ellipse(cx, cy, r / 2, r * 3 / 8, kGrey1);
    img.fill_ellipse(cx + 1, cy + 1, r / 2 - 1, std::max(1, r * 3 / 8 - 1), kNight);
}

// Pylons carrying lines across.
void far_pylons(Image& img) {
    for (int px : {120, 440}) {
        int top = 170, base = 262;
        img.line(px - 10, base, px - 2, top, kGrey1);
        img.line(px + 10, base, px + 2, top, kGrey1);
        for (int y = top + 10; y < base; y += 14) {
            double t = double(y - top) / (base - top);
            int half = 2 + int(8 * t);
            img.line(px - half, y, px + half, y + 14, kGrey1);
            img.line(px + half, y, px - half, y + 14, kGrey1);
        }
        img.hline(px - 14, px + 14, top + 6, kGrey1);
        img.hline(px - 10, px + 10, top + 16, kGrey1);
    }
    for (int x = 0; x < kViewW; ++x) {
        // Wires hang between the pylons (320 px apart, so the span repeats).
        double t = pmod(x - 120, 320) / 320.0;
        int sag = int(std::lround(22 * 4 * t * (1 - t)));
        img.set(x, 176 + sag, kGrey1);
        img.set(x, 186 + sag, kGrey1);
    }
}

// Haze at the foot of the city, then the dusty ground.
void far_haze(Image& img) {
    for (int x = 0; x < kViewW; ++x) {
        int top = horizon(x, 246, 4, 2.2);
        for (int y = top; y < kViewH; ++y) {
            bool seam = y < top + 2;
            if (!seam || bayer4(x, y) < 0.5) {
                img.set(x, y, y < 268 ? kSmog3 : kSmog2);
            }
        }
    }
}

} // namespace

void junk_pile(Image& img, int cx, int base, int w, int h, uint32_t seed) {
    Mask pile;
    pile.ellipse(cx, base, w / 2, h);
    Rng rng(seed);
    for (int i = 0; i < w / 5; ++i) {
        int x = cx + rng.range(-w / 2 + 4, w / 2 - 4);
        double t = double(x - cx) / (w / 2.0);
        int top = base - int(h * std::sqrt(std::max(0.0, 1 - t * t)));
        pile.circle(x, top + 2, rng.range(2, 5));
    }
    // Only the upper half of the ellipse: the pile sits on the ground.
    Mask upper;
    for (int y = base - 2 * h; y <= base; ++y) {
        for (int x = cx - w; x <= cx + w; ++x) {
            if (pile.at(x, y)) {
                upper.set(x, y);
            }
        }
    }
    paint(img, upper, {kGrey1, kGrey2, kGrey1, 1});
    // Things sticking out of it, mostly near the surface.
    for (int i = 0; i < w / 4; ++i) {
        int x = cx + rng.range(-w / 2 + 3, w / 2 - 3), y = base - rng.range(2, h - 2);
        if (!upper.at(x, y) || !upper.at(x, y - 3)) {
            continue;
        }
        switch (i % 6) {
        case 0:
            tyre(img, x, y, rng.range(3, 5));
            break;
        case 1:
        case 4:
            img.fill_ellipse(x, y, rng.range(3, 5), 2, i % 2 ? kSmog1 : kGrey0);
            img.hline(x - 2, x, y - 2, i % 2 ? kSmog2 : kGrey2);
            break;
        case 2:
            img.line(x - 6, y + 2, x + 6, y - 2, kBrown2);
            break;
        case 3:
            img.fill_rect(x, y, 3, 2, i % 4 ? kRust2 : kRed0);
            break;
        default:
            img.set(x, y, kTeal2);
            img.set(x + 1, y, kTeal3);
            break;
        }
    }
}

void power_lines(Image& img, int base) {
    for (int px : {170, 490}) {
        img.fill_rect(px, 150, 3, base - 150, kGrey0);
        img.hline(px - 12, px + 14, 158, kGrey0);
        img.hline(px - 12, px + 14, 159, kGrey0);
        img.set(px - 10, 157, kGrey3);
        img.set(px + 12, 157, kGrey3);
        img.vline(px, 150, base - 1, kNight);
    }
    for (int x = 0; x < kViewW; ++x) {
        // The poles stand 320 px apart, so the wires repeat with the view.
        double t = pmod(x - 171, 320) / 320.0;
        int sag = int(std::lround(40 * 4 * t * (1 - t)));
        img.set(x, 157 + sag, kNight);
        img.set(x, 164 + sag + int(4 * t), kNight);
    }
}

void dead_tree(Image& img, int x, int base) {
    img.fill_rect(x, base - 80, 4, 80, kSmog0);
    img.line(x + 1, base - 68, x - 16, base - 94, kSmog0);
    img.line(x + 2, base - 74, x + 18, base - 102, kSmog0);
    img.line(x - 10, base - 85, x - 18, base - 88, kSmog0);
    img.line(x + 12, base - 92, x + 22, base - 94, kSmog0);
    img.line(x + 1, base - 80, x + 3, base - 110, kSmog0);
    img.vline(x, base - 80, base - 1, kSmog1);
}

Image junk_sky() {
    Image img = wide_canvas();
    bands(img, {kSmog0, kSmog1, kSmog2, kSmog3, kSmog4, kSmog5}, {0, 55, 120, 180, 225, 262});
    // A dim, sickly sun behind the smog.
    int sx = 180, sy = 158, r = 15;
    for (int y = sy - 2 * r; y <= sy + 2 * r; ++y) {
        for (int x = sx - 2 * r; x <= sx + 2 * r; ++x) {
            double d = std::hypot(x - sx, y - sy) / r;
            if (d < 1) {
                img.set(x, y, kRust4);
            } else if (d < 1.3 || (d < 1.6 && bayer4(x, y) < (1.6 - d) / 0.6)) {
                img.set(x, y, kSmog5);
            }
        }
    }
    // Heavy smog banks and streaks crossing everything.
    struct C {
        int x, y, w, h;
    };
    static constexpr C banks[] = {
        {60, 70, 200, 16}, {330, 40, 160, 12}, {520, 110, 220, 18}, {250, 190, 260, 14}};
    for (size_t i = 0; i < std::size(banks); ++i) {
        const C& c = banks[i];
        cloud(img, c.x, c.y, c.w, c.h, uint32_t(i + 40), kSmog3, kSmog2, kSmog1);
    }
    Rng rng(2);
    for (int i = 0; i < 14; ++i) {
        int y = rng.range(20, 230);
        streak(img, rng.range(0, kViewW), y, rng.range(40, 140), y < 120 ? kSmog2 : kSmog3);
    }
    streak(img, sx - 30, sy + 2, 60, kSmog3);
    streak(img, sx - 20, sy - 6, 44, kSmog4);
    return img;
}

Image junk_far() {
    Image img = wide_canvas();
    Mask city;
    city.below([](int x) { return horizon(x, 262, 3, 0.5); });
    Rng rng(17);
    struct Stack {
        int x, top;
    };
    std::vector<Stack> stacks;
    std::vector<Pt> windows;
    for (int x = 0; x < kViewW;) {
        int kind = rng.range(0, 9);
        if (kind < 5) {
            // A block of buildings or a factory hall.
            int w = rng.range(18, 48), h = rng.range(24, 80);
            int top = 262 - h;
            city.rect(x, top, w, h + 4);
            if (rng.chance(0.4)) {
                city.polygon({{x, top}, {x + w / 2, top - 8}, {x + w, top}});
            }
            for (int i = 0; i < w * h / 90; ++i) {
                windows.push_back({x + rng.range(2, w - 3), top + rng.range(4, h - 4)});
            }
            x += w + rng.range(0, 6);
        } else if (kind < 8) {
            // A chimney.
            int w = rng.range(5, 8), h = rng.range(90, 150);
            city.rect(x, 262 - h, w, h);
            city.rect(x - 1, 262 - h, w + 2, 3);
            stacks.push_back({x + w / 2, 262 - h});
            x += w + rng.range(4, 12);
        } else {
            // A cooling tower: a waisted, flaring shell.
            int w = rng.range(36, 50), h = rng.range(60, 80);
            for (int y = 0; y < h; ++y) {
                double t = double(y) / h;
                // Narrowest a third of the way down, widest at the foot.
                double half = w / 2.0 * (0.65 + 0.714 * (t - 0.3) * (t - 0.3));
                int cx = x + w / 2;
                city.rect(cx - int(half), 262 - h + y, int(2 * half), 1);
            }
            stacks.push_back({-(x + w / 2), 262 - h}); // steam, not smoke
            x += w + rng.range(2, 10);
        }
    }
    paint(img, city, {kGrey2, kGrey3, kGrey1});
    // Red and white bands near the chimney tops, lit windows here and there.
    for (const Stack& s : stacks) {
        if (s.x >= 0) {
            for (int y = s.top + 6; y < s.top + 16; ++y) {
                if ((y / 3) % 2 == 0) {
                    img.hline(s.x - 3, s.x + 3, y, kRed0);
                }
            }
        }
    }
    for (size_t i = 0; i < windows.size(); ++i) {
        Pt w = windows[i];
        if (city.at(w.x, w.y) && i % 3 != 0) {
            img.set(w.x, w.y, i % 5 == 0 ? kGold : kGrey1);
        }
    }
    // Smoke and steam.
    for (size_t i = 0; i < stacks.size(); ++i) {
        const Stack& s = stacks[i];
        // Not every stack is working.
        if (i % 3 != 2) {
            smoke_plume(img, std::abs(s.x), s.top - 2, s.x >= 0 ? 120 : 50, uint32_t(i + 60));
        }
    }
    far_pylons(img);
    far_haze(img);
    return img;
}

Image junk_near() {
    Image img = wide_canvas();
    // Landfill heaps rising at the sides of the view and rolling between.
    Mask heaps;
    heaps.below([](int x) { return horizon(x, 318, 10, 1.1); });
    struct Heap {
        int x, y, rx, ry;
    };
    static constexpr Heap piles[] = {
        {40, 330, 110, 70}, {250, 338, 70, 34}, {470, 334, 120, 80}, {620, 340, 60, 30}};
    for (const Heap& h : piles) {
        heaps.ellipse(h.x, h.y, h.rx, h.ry);
    }
    Rng bumps(29);
    for (int i = 0; i < 60; ++i) {
        int x = bumps.range(0, kViewW);
        int y = 0;
        while (y < kViewH && !heaps.at(x, y)) {
            ++y;
        }
        heaps.circle(x, y + 3, bumps.range(3, 8));
    }
    paint(img, heaps, {kGrey1, kGrey2, kGrey0, 1});
    // Smaller piles of recognisable junk along the heaps.
    for (int i = 0; i < 16; ++i) {
        int x = i * 40 + int(hash3(i, 0, 30) % 20);
        int y = 0;
        while (y < kViewH && !heaps.at(x, y)) {
            ++y;
        }
        junk_pile(img, x, y + 6, 26 + int(hash3(i, 1, 30) % 30), 8 + int(hash3(i, 2, 30) % 10),
                  uint32_t(i + 100));
    }
    // A dumped fridge and a car wreck on the big heaps.
    img.fill_rect(452, 262, 14, 24, kGrey4);
    img.vline(452, 262, 285, kGrey5);
    img.hline(452, 465, 271, kGrey2);
    img.vline(463, 265, 269, kGrey1);
    img.fill_rect(20, 268, 44, 12, kRust1);
    img.fill_polygon({{28, 268}, {34, 258}, {52, 258}, {58, 268}}, kRust1);
    img.fill_polygon({{31, 267}, {36, 260}, {43, 260}, {43, 267}}, kGrey0);
    img.fill_polygon({{46, 267}, {46, 260}, {51, 260}, {55, 267}}, kGrey0);
    img.hline(20, 63, 268, kRust2);
    tyre(img, 30, 281, 5);
    tyre(img, 54, 281, 5);
    power_lines(img, 350);
    dead_tree(img, 340, 330);
    // Oil pooling at the bottom.
    for (int x = 0; x < kViewW; ++x) {
        int top = horizon(x, 350, 2, 3.3);
        for (int y = top; y < kViewH; ++y) {
            img.set(x, y, y == top ? kGrey2 : kNight);
        }
    }
    for (int i = 0; i < 16; ++i) {
        int x = int(hash3(i, 8, 16) % kViewW), y = 353 + int(hash3(i, 9, 16) % 6);
        img.hline(x, x + 4 + i % 6, y, i % 2 ? kViolet1 : kViolet0);
        img.set(x + 2, y, kTeal2);
    }
    return img;
}

} // namespace rw::art
