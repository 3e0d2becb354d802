// Two-tile decorations and the 16x32 sprites of the atlases' sprite strip.
// Everything stands on the bottom row of its 16x32 box.

#include "tools/artgen/draw.h"
#include "tools/artgen/noise.h"
#include "tools/artgen/tileset.h"

#include <cmath>

namespace rw::art {
namespace {

constexpr int kW = 16, kH = 32;

void stalk(Image& img, int x, int h, double lean, Rgba dark, Rgba light) {
    for (int k = 0; k < h; ++k) {
        double t = double(k) / h;
        int dx = int(std::lround(lean * t * t * h / 4));
        img.set(x + dx, kH - 1 - k, t > 0.75 ? light : dark);
    }
}

void reeds(Image& img, int count, int min_h, int max_h, uint32_t seed) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // Spreads the stems evenly from column 2 to column 14; five stems stand at 2, 5, 8, 11 and
        // 14. The max keeps a single stem from dividing by zero.
        int x = 2 + (i * 12) / std::max(count - 1, 1);
        // Each stem takes two draws, height and then lean. Changing their order or number changes
        // every later stem for the same seed.
        int h = rng.range(min_h, max_h);
        double lean = rng.uniform(-1.5, 1.5);
        bool light = i % 2 == 1;
        stalk(img, x, h, lean, light ? pal::kGreen3 : pal::kGreen2,
              light ? pal::kGreen5 : pal::kGreen4);
    }
}

void cattail(Image& img, int x, int h) {
    stalk(img, x, h, 0, pal::kGreen3, pal::kGreen3);
    // The stem's topmost row. The head fills the five rows from top + 2 and its lower outline lies
    // on top + 7, so h must be at least 8 for the whole head to fit in the box.
    int top = kH - h;
    img.fill_rect(x - 1, top + 2, 3, 5, pal::kBrown2);
    img.vline(x - 1, top + 2, top + 6, pal::kBrown4);
    img.set(x, top + 2, pal::kBrown3);
    img.set(x, top + 1, pal::kGreen4);
    img.set(x, top, pal::kGreen4);
    // Only the heads get an outline; the stems stay fine lines.
    for (int y = top + 1; y <= top + 7; ++y) {
        for (int dx : {-2, 2}) {
            // Leaves out the first and last row, so the side lines stop short of the corners and
            // the head looks rounded.
            if (y > top + 1 && y < top + 7) {
                img.set(x + dx, y, pal::kInk);
            }
        }
    }
    img.hline(x - 1, x + 1, top + 1, pal::kInk);
    img.hline(x - 1, x + 1, top + 7, pal::kInk);
    // The upper outline has just covered this stem pixel; putting it back joins the tip to the
    // head.
    img.set(x, top + 1, pal::kGreen4);
}

void bush_flowers(Image& img, int cx, int cy, int rx, int ry) {
    shaded_ellipse(img, cx, cy, rx, ry, {pal::kGreen5, pal::kGreen3, pal::kGreen2});
    shaded_ellipse(img, cx - rx / 2, cy - ry / 2, rx / 2, ry / 2,
                   {pal::kGreen5, pal::kGreen4, pal::kGreen3});
    // Seeded from the position, so a bush at the same centre gets the same flowers on every run.
    Rng rng(uint64_t(cx * 31 + cy));
    for (int i = 0; i < 5; ++i) {
        // The offsets come from a box one pixel inside the radii, not from the ellipse, so a
        // flower near a corner of that box can stand clear of the leaves. Both radii must be at
        // least 1 to keep the ranges in order.
        int x = cx + rng.range(-rx + 1, rx - 1), y = cy + rng.range(-ry + 1, ry - 1);
        img.set(x, y, i % 2 ? pal::kPink : pal::kWhite);
        img.set(x, y - 1, i % 2 ? pal::kWhite : pal::kGold);
    }
}

void fern(Image& img, int cx, int base, int size) {
    for (int f = 0; f < 7; ++f) {
        // The seven fronds fan out from left to right, with f 3 pointing straight up. The middle
        // one is the longest: size 15 gives lengths 9, 11, 13, 15, 13, 11, 9.
        double a = M_PI * (0.15 + 0.7 * f / 6.0);
        int len = size - std::abs(f - 3) * 2;
        for (int k = 0; k < len; ++k) {
            double t = double(k) / len;
            int x = cx + int(std::lround(std::cos(M_PI - a) * k));
            // The squared term makes the tips droop. For the outermost frond of size 15, the last
            // pixel ends 1 row above the base instead of 4.
            int y = base - int(std::lround(std::sin(a) * k - t * t * len * 0.35));
            img.set(x, y, pal::kGreen3);
            if (k % 2 == 1 && k < len - 1) {
                img.set(x, y - 1, pal::kGreen5);
            }
        }
    }
    // This works on the whole image, so anything painted before the fern would be outlined too.
    img.outline(pal::kGreen1);
}

void pipe(Image& img, int x, int top, int w, bool elbow_right) {
    Ramp metal{pal::kGrey5, pal::kGrey3, pal::kGrey1};
    shaded_box(img, x, top, w, kH - top, metal);
    // A collar near the top and rust creeping up from the ground.
    shaded_box(img, x - 1, top, w + 2, 3, {pal::kGrey6, pal::kGrey4, pal::kGrey2});
    for (int y = kH - 8; y < kH; ++y) {
        for (int i = x + 1; i < x + w - 1; ++i) {
            // The chance of rust is 0 on row 24 and climbs to 0.7 on row 31. The second noise
            // value, with its own last argument, picks the shade separately from the placing. The
            // first and last columns of the pipe are skipped, which keeps its shaded edges.
            if (rand01(i, y, 77) < (y - (kH - 8)) / 10.0) {
                img.set(i, y, rand01(i, y, 78) < 0.5 ? pal::kRust2 : pal::kRust1);
            }
        }
    }
    if (elbow_right) {
        // Starts right under the three collar rows and shares the pipe's last column, so no gap
        // shows between them.
        shaded_box(img, x + w - 1, top + 3, 3, w - 1, metal);
    }
    img.set(x + 1, top + 1, pal::kInk); // the dark mouth of the pipe
    img.hline(x + 1, x + w - 2, top, pal::kInk);
}

Image swamp_tall(char which) {
    Image img(kW, kH);
    switch (which) {
    case 'a':
        reeds(img, 9, 14, 29, 5);
        break;
    case 'b':
        reeds(img, 5, 8, 16, 6);
        // The cattails go over the reeds, so that their inked heads stay whole.
        cattail(img, 4, 26);
        cattail(img, 9, 30);
        cattail(img, 13, 22);
        break;
    case 'c':
        // A young tree.
        img.fill_rect(7, 16, 2, 16, pal::kBrown3);
        img.vline(8, 16, 31, pal::kBrown2);
        img.line(8, 20, 12, 16, pal::kBrown3);
        img.hline(5, 10, 31, pal::kBrown2);
        // The crown comes after the trunk and branch, and its leaves hide their upper ends.
        shaded_ellipse(img, 8, 9, 6, 6, {pal::kGreen5, pal::kGreen4, pal::kGreen2});
        shaded_ellipse(img, 12, 14, 3, 3, {pal::kGreen5, pal::kGreen4, pal::kGreen2});
        shaded_ellipse(img, 5, 6, 3, 3, {pal::kGreen6, pal::kGreen5, pal::kGreen3});
        img.outline(pal::kInk);
        break;
    default:
        // A wooden signpost pointing on.
        img.fill_rect(7, 12, 2, 20, pal::kBrown3);
        img.vline(8, 12, 31, pal::kBrown2);
        // The board is painted over the top of the post, which therefore seems to stand behind it.
        img.fill_polygon({{1, 4}, {12, 4}, {15, 8}, {12, 12}, {1, 12}}, pal::kBrown4);
        img.hline(1, 12, 4, pal::kBrown5);
        img.hline(1, 12, 11, pal::kBrown3);
        img.hline(4, 10, 8, pal::kBrown2);
        img.line(8, 6, 10, 8, pal::kBrown2);
        img.line(8, 10, 10, 8, pal::kBrown2);
        img.hline(2, 6, 3, pal::kGreen4);
        img.set(3, 2, pal::kGreen5);
        img.outline(pal::kInk);
        break;
    }
    return img;
}

Image trash_tall(char which) {
    Image img(kW, kH);
    switch (which) {
    case 'a':
        pipe(img, 2, 8, 5, false);
        pipe(img, 9, 15, 4, true);
        img.vline(4, 11, 13, pal::kSmog0);
        img.outline(pal::kInk);
        break;
    case 'b':
        // A bent, dead street lamp.
        img.fill_rect(7, 7, 2, 25, pal::kGrey3);
        img.vline(8, 7, 31, pal::kGrey1);
        img.fill_rect(5, 29, 6, 3, pal::kGrey2);
        img.hline(5, 10, 29, pal::kGrey4);
        img.line(7, 6, 3, 4, pal::kGrey3);
        img.fill_rect(0, 4, 5, 3, pal::kGrey2);
        img.hline(0, 4, 4, pal::kGrey4);
        img.hline(1, 3, 7, pal::kSmog4);
        img.set(2, 7, pal::kGrey1);
        img.set(7, 18, pal::kRust2);
        img.set(8, 22, pal::kRust1);
        img.outline(pal::kInk);
        break;
    case 'c': {
        // A dead tree, bare branches forking.
        img.fill_rect(7, 14, 3, 18, pal::kSmog1);
        img.vline(7, 14, 31, pal::kSmog2);
        img.line(8, 16, 3, 8, pal::kSmog1);
        img.line(8, 14, 13, 6, pal::kSmog1);
        img.line(8, 14, 8, 3, pal::kSmog1);
        // Each of these three twigs starts on a pixel of a branch drawn above: (4, 10), (12, 8)
        // and (8, 7). Moving a branch means moving its twig as well.
        img.line(4, 10, 1, 9, pal::kSmog1);
        img.line(12, 8, 14, 9, pal::kSmog1);
        img.line(8, 7, 6, 4, pal::kSmog1);
        img.set(7, 14, pal::kSmog2);
        img.hline(5, 11, 31, pal::kSmog1);
        img.outline(pal::kInk);
        break;
    }
    default:
        // A rusty warning sign.
        img.fill_rect(7, 12, 2, 20, pal::kGrey3);
        img.vline(8, 12, 31, pal::kGrey1);
        img.fill_polygon({{8, 1}, {15, 13}, {0, 13}}, pal::kGold);
        img.hline(1, 14, 13, pal::kRust3);
        img.vline(7, 5, 9, pal::kInk);
        img.vline(8, 5, 9, pal::kInk);
        img.set(7, 11, pal::kInk);
        img.set(8, 11, pal::kInk);
        img.set(11, 10, pal::kRust2);
        img.set(12, 11, pal::kRust2);
        img.set(4, 11, pal::kRust1);
        img.outline(pal::kInk);
        break;
    }
    return img;
}

// The pixel-trash sprites are tinted by the game (greenish for toxic spots,
// near black for oil, grey-blue for scrap, dusty beige by default), so they
// are painted in light neutral tones that every tint reads on.
Image trash_strip(char which) {
    Image img(kW, kH);
    Ramp bag{pal::kGrey5, pal::kGrey3, pal::kGrey2};
    switch (which) {
    case 'a':
        // A leaking barrel with a bag thrown on it.
        shaded_box(img, 2, 16, 12, 15, {pal::kGrey6, pal::kGrey4, pal::kGrey2});
        img.hline(2, 13, 20, pal::kGrey2);
        img.hline(2, 13, 26, pal::kGrey2);
        img.hline(3, 12, 16, pal::kGrey5);
        img.vline(4, 17, 29, pal::kWhite);
        img.vline(9, 17, 23, pal::kWhite);
        img.vline(9, 24, 25, pal::kGrey5);
        img.set(8, 24, pal::kWhite);
        // Painted after the barrel, so the bag's lower edge covers part of the rim on row 16.
        shaded_ellipse(img, 8, 12, 5, 4, bag);
        img.set(8, 7, pal::kGrey2);
        img.set(7, 8, pal::kGrey3);
        img.set(9, 8, pal::kGrey3);
        img.outline(pal::kInk);
        break;
    case 'b':
        // Bags piled up with a tyre leaning on them.
        shaded_ellipse(img, 7, 24, 6, 6, bag);
        shaded_ellipse(img, 10, 16, 4, 4, {pal::kGrey6, pal::kGrey4, pal::kGrey2});
        img.set(10, 11, pal::kGrey2);
        // Comes after both bags so that it lies in front of them.
        img.fill_ellipse(12, 25, 3, 5, pal::kGrey1);
        img.fill_ellipse(12, 25, 1, 2, pal::kGrey3);
        img.fill_rect(2, 27, 3, 4, pal::kWhite);
        img.vline(4, 27, 30, pal::kGrey4);
        img.outline(pal::kInk);
        break;
    default:
        // A stack of old tyres with a can on top.
        for (int t = 0; t < 3; ++t) {
            // A tyre reaches two rows either side of its centre, so a step of 5 stacks them
            // without gaps or overlap: centres 28, 23 and 18. The middle one sits a column to the
            // left, and its highlight moves with it.
            int y = 28 - t * 5;
            img.fill_ellipse(8 + (t == 1 ? -1 : 0), y, 6, 2, pal::kGrey1);
            img.hline(3 + (t == 1 ? -1 : 0), 12 + (t == 1 ? -1 : 0), y - 1, pal::kGrey3);
            img.hline(4, 11, y + 2, pal::kGrey0);
        }
        img.fill_ellipse(8, 15, 3, 1, pal::kGrey0);
        shaded_box(img, 6, 9, 4, 6, {pal::kWhite, pal::kGrey5, pal::kGrey3});
        img.hline(6, 9, 11, pal::kGrey3);
        img.outline(pal::kInk);
        break;
    }
    return img;
}

Image swamp_strip(char which) {
    Image img(kW, kH);
    switch (which) {
    case 'a':
        reeds(img, 6, 8, 18, 9);
        cattail(img, 5, 24);
        cattail(img, 10, 28);
        break;
    case 'b':
        bush_flowers(img, 8, 25, 7, 6);
        img.outline(pal::kInk);
        break;
    default:
        // No outline call is needed here, because fern() outlines the image itself.
        fern(img, 8, 30, 15);
        break;
    }
    return img;
}

} // namespace

// Any era other than Swamp gets the trash set, and a letter without a case of its own gets that
// set's default picture.
Image paint_tall_piece(Era era, char which) {
    return era == Era::Swamp ? swamp_tall(which) : trash_tall(which);
}

Image paint_strip_sprite(Era era, char which) {
    return era == Era::Swamp ? swamp_strip(which) : trash_strip(which);
}

} // namespace rw::art
