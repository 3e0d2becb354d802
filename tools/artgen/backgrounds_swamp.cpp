// The living swamp: a misty sky, rows of cypress and willow fading into the
// haze, and close by mossy trunks, a leafy canopy, reeds and still water.

#include "tools/artgen/backgrounds.h"
#include "tools/artgen/scenery.h"

#include <cmath>

namespace rw::art {
namespace {

using namespace pal;

// clang-format off
const SwampMood kPast{
    {kSky0, kSky1, kMist3, kMist4}, {0, 70, 150, 215}, 4, 4,
    kWhite, kMist4, kMist3,
    kCream, kMist4, 470, 78, 16,
    kMist2, kMist3, kMist1, kMist2, kMist0, kMist3, kMist2, kMist4,
    kBrown1, kBrown2, kBrown0, kGreen2, kGreen3, kGreen1, kMist0,
    kGreen1, kGreen2, kBrown1, kTeal1, kTeal2, kGreen3, kGreen4,
    kGold, 16,
};
// The values are positional, so their order must follow SwampMood's fields. The eight colours pair
// one to one with the eight start rows, and the 8 after them is the count swamp_sky reads of each;
// change all three together.
const SwampMood kDusk{
    {kTeal0, kTeal1, kViolet0, kViolet1, kRust2, kRust3, kRust4, kGold},
    {0, 40, 84, 122, 156, 182, 206, 228}, 8, 6,
    kRust4, kViolet1, kViolet0,
    kCream, kGold, 404, 206, 22,
    kViolet0, kViolet1, kTeal0, kTeal1, kNight, kViolet1, kRust3, kGold,
    kNight, kGreen0, kInk, kGreen0, kGreen1, kInk, kGreen0,
    kInk, kGreen0, kInk, kTeal0, kViolet0, kGreen0, kGreen1,
    kGold, 40,
};
// clang-format on

void sun(Image& img, const SwampMood& m) {
    // A halo ring of dithered pixels, then the solid disc.
    for (int y = m.sun_y - 2 * m.sun_r; y <= m.sun_y + 2 * m.sun_r; ++y) {
        for (int x = m.sun_x - 2 * m.sun_r; x <= m.sun_x + 2 * m.sun_r; ++x) {
            // Distance in units of the radius: below 1 is the disc, up to 1.35 a solid halo, and
            // from there to 1.7 the dither thins out. At 1.525 the threshold is 0.175 / 0.7 =
            // 0.25, so about a quarter of the pixels are set.
            double d = std::hypot(x - m.sun_x, y - m.sun_y) / m.sun_r;
            if (d < 1.0) {
                img.set(x, y, m.sun);
            } else if (d < 1.35 || (d < 1.7 && bayer4(x, y) < (1.7 - d) / 0.7)) {
                img.set(x, y, m.sun_halo);
            }
        }
    }
}

// Height profile for a wavy horizon, repeating over the view's width.
int horizon(int x, int base, double amp, double phase) {
    static constexpr double amps[] = {1.0, 0.5, 0.3, 0.2};
    // The 4 must match the length of amps. Equal arguments give equal heights, which lets
    // swamp_far ask again for a ridge it has filled and sit crowns and trunks on it.
    return base + int(std::lround(amp * periodic_wave(x, kViewW, amps, 4, phase)));
}

// Big old trees with flared roots.
void near_trees(Image& img, const SwampMood& m) {
    struct Tree {
        int x, w, lean;
    };
    // Here x is the trunk's left edge, w its width near the water and lean the sideways shift at
    // the top, fading to nothing at y = 300; a negative lean goes left.
    static constexpr Tree trees[] = {{36, 30, 6}, {300, 20, -4}, {486, 26, 3}};
    Mask trunks;
    for (const Tree& t : trees) {
        // A trunk that bends gently as it rises, flaring into roots at the water.
        std::vector<Pt> left, right;
        for (int y = 0; y <= 300; y += 12) {
            double f = y / 300.0;
            double cx = t.x + t.w / 2.0 + t.lean * (1 - f) + 4 * std::sin(y / 47.0 + t.x);
            // The half width grows from 0.32 w at the top to 0.5 w at y = 300, so the 30 wide
            // trunk starts about 19 pixels across.
            double half = t.w * (0.32 + 0.18 * f);
            left.push_back({int(cx - half), y});
            right.push_back({int(cx + half), y});
        }
        std::vector<Pt> outline(left.begin(), left.end());
        // The outline runs down the left side, through the roots and back up the right side, which
        // is why right is appended reversed; in forward order the polygon would cross itself. For
        // the first tree the roots zigzag through x = 20, 46, 51, 56 and 82. Those lower than y =
        // 338 are later covered by near_water.
        outline.push_back({t.x - 16, 346});
        outline.push_back({t.x + t.w / 3, 334});
        outline.push_back({t.x + t.w / 2, 348});
        outline.push_back({t.x + 2 * t.w / 3, 334});
        outline.push_back({t.x + t.w + 16, 346});
        outline.insert(outline.end(), right.rbegin(), right.rend());
        trunks.polygon(outline);
        // Two boughs reaching up into the canopy.
        int top_cx = t.x + t.w / 2 + t.lean;
        // Both boughs go into the trunk's mask before paint runs, so trunk and bough are coloured
        // as one shape with no edge between them.
        trunks.polygon(
            {{top_cx - 2, 70}, {top_cx - t.w, 18}, {top_cx - t.w + 6, 14}, {top_cx + 2, 56}});
        trunks.polygon({{top_cx, 60}, {top_cx + t.w, 8}, {top_cx + t.w + 5, 14}, {top_cx + 4, 74}});
    }
    paint(img, trunks, {m.trunk, m.trunk_rim, m.trunk_dark, 1});
    // Bark: short dark furrows, and moss on the lit edge.
    for (int y = 4; y < 330; ++y) {
        for (int x = 0; x < kViewW; ++x) {
            // Only pixels with trunk two columns away on both sides pass, which keeps the outline
            // painted above intact.
            if (!trunks.at(x, y) || !trunks.at(x - 2, y) || !trunks.at(x + 2, y)) {
                continue;
            }
            // The hash is shared by a cell 2 wide and 7 tall, and only even columns are drawn, so
            // a chosen cell becomes a furrow one pixel wide and up to seven long.
            if (hash3(x / 2, y / 7, 3) % 11 == 0 && x % 2 == 0) {
                img.set(x, y, m.trunk_dark);
            }
            // Trunk at x - 2 but not at x - 3 picks out the third pixel from the left edge. The
            // moss is set after the furrows and so wins where both fall.
            if (!trunks.at(x - 3, y) && hash3(x, y / 3, 4) % 3 == 0) {
                img.set(x, y, m.leaves_rim);
            }
        }
    }
}

// The canopy: clusters of leaves across the top with gaps for the sky.
void near_canopy(Image& img, const SwampMood& m) {
    Mask canopy;
    Rng rng(3);
    for (int x = 0; x < kViewW; x += 9) {
        // Three swells across the view, with one peak at x = 40. At a peak 95 % of the clusters
        // are kept, in a trough about 35 %, which opens the gaps.
        double dense = 0.5 + 0.5 * std::cos(2 * M_PI * 3 * (x - 40) / double(kViewW));
        if (rng.uniform() > 0.35 + 0.6 * dense) {
            continue;
        }
        int r = rng.range(10, 22);
        // The lowest centre is 14 + 26 = 40 and the largest radius 22, so leaves end by row 62 and
        // the 80 rows scanned below cover them all. Raise that limit if the clusters grow.
        canopy.circle(x, rng.range(-8, 14 + int(26 * dense)), r);
    }
    paint(img, canopy, {m.leaves, m.leaves_rim, m.leaves_dark, 1});
    // The undersides of the clusters sit in shadow; a few leaves catch the light.
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < kViewW; ++x) {
            if (!canopy.at(x, y)) {
                continue;
            }
            // No leaves three rows down means this pixel is in the bottom three rows of a cluster.
            // Highlights ask for leaves six rows down, so they start clear of that shadow.
            if (!canopy.at(x, y + 3)) {
                img.set(x, y, m.leaves_dark);
            } else if (hash3(x / 3, y / 2, 9) % 23 == 0 && canopy.at(x, y + 6)) {
                img.set(x, y, m.leaves_rim);
                img.set(x + 1, y, m.leaves_rim);
            }
        }
    }
    // Moss hanging from the branches.
    for (int i = 0; i < 46; ++i) {
        int x = int(hash3(i, 0, 21) % kViewW);
        int y = 0;
        // Walks down from the top edge to the first pixel without leaves, where the strand is
        // tied. A column that is open at row 0 has nothing to hang from and is skipped.
        while (y < 80 && canopy.at(x, y)) {
            ++y;
        }
        if (y == 0 || y >= 80) {
            continue;
        }
        int len = 8 + int(hash3(i, 1, 21) % 40);
        for (int k = 0; k < len; ++k) {
            int dx = int(std::lround(1.5 * std::sin(k * 0.35 + i)));
            img.set(x + dx, y + k, m.moss);
            // Every fourth row is two pixels thick except near the tip: a strand of 8 thickens
            // only at k = 1.
            if (k % 4 == 1 && k < len - 4) {
                img.set(x + dx + 1, y + k, m.moss);
            }
        }
    }
}

// Still water along the bottom.
void near_water(Image& img, const SwampMood& m) {
    for (int y = 338; y < kViewH; ++y) {
        for (int x = 0; x < kViewW; ++x) {
            img.set(x, y, y == 338 ? m.pond_light : m.pond);
        }
    }
    for (int i = 0; i < 22; ++i) {
        // The position depends on i alone, not on a running generator, so adding streaks leaves
        // the earlier ones in place. Lengths run from 8 to 19.
        streak(img, int(hash3(i, 2, 13) % kViewW), 342 + int(hash3(i, 3, 13) % 16), 8 + i % 12,
               m.pond_light);
    }
    // Lily pads.
    for (int i = 0; i < 9; ++i) {
        int x = int(hash3(i, 4, 14) % kViewW), y = 344 + int(hash3(i, 5, 14) % 12);
        img.fill_ellipse(x, y, 5, 1, m.pad);
        img.hline(x - 4, x + 2, y - 1, m.pad_rim);
    }
}

// Reeds and cattails in front.
void near_reeds(Image& img, const SwampMood& m) {
    Rng reeds(5);
    for (int i = 0; i < 120; ++i) {
        int x = reeds.range(0, kViewW);
        // Two swells, one peaking at x = 120; dense raises both the chance of a reed and its
        // greatest height, from 30 up to 80.
        double dense = 0.5 + 0.5 * std::cos(2 * M_PI * 2 * (x - 120) / double(kViewW));
        if (reeds.uniform() > 0.25 + 0.75 * dense) {
            continue;
        }
        int h = reeds.range(14, 30 + int(50 * dense));
        double lean = reeds.uniform(-0.25, 0.25);
        for (int k = 0; k < h; ++k) {
            // The bend grows with the square of the height, so the foot stays upright. At k = h it
            // equals lean * h, the offset used for the cattail below; keep the two formulas in
            // step.
            int dx = int(std::lround(lean * k * k / double(h)));
            img.set(x + dx, kViewH - 1 - k, k > h / 2 && i % 3 == 0 ? m.reeds_rim : m.reeds);
        }
        if (i % 6 == 0) {
            int dx = int(std::lround(lean * h));
            img.fill_rect(x + dx - 1, kViewH - h - 6, 3, 7, m.cattail);
            img.set(x + dx, kViewH - h - 8, m.reeds);
        }
    }
}

} // namespace

const SwampMood& past_mood() {
    return kPast;
}
const SwampMood& dusk_mood() {
    return kDusk;
}

Image swamp_sky(const SwampMood& m) {
    Image img = wide_canvas();
    // Only the first sky_bands entries are copied, since a mood such as kPast fills fewer slots
    // than kDusk.
    bands(img, std::vector<Rgba>(m.sky, m.sky + m.sky_bands),
          std::vector<int>(m.sky_starts, m.sky_starts + m.sky_bands), m.sky_seam);
    sun(img, m);
    Rng rng(1);
    for (int i = 0; i < 9; ++i) {
        int y = rng.range(30, 190);
        streak(img, rng.range(0, kViewW), y, rng.range(30, 90),
               y > 150 ? m.cloud_mid : m.cloud_light);
    }
    struct C {
        int x, y, w, h;
    };
    static constexpr C clouds[] = {
        {80, 110, 110, 26}, {260, 60, 70, 16}, {400, 140, 150, 30}, {590, 88, 90, 20}};
    for (size_t i = 0; i < std::size(clouds); ++i) {
        const C& c = clouds[i];
        cloud(img, c.x, c.y, c.w, c.h, uint32_t(i + 3), m.cloud_light, m.cloud_mid, m.cloud_shadow);
    }
    // A few birds far away.
    for (auto [bx, by] : {std::pair{150, 60}, {162, 66}, {141, 70}, {520, 120}}) {
        img.set(bx - 1, by - 1, m.trees_dark);
        img.set(bx, by, m.trees_dark);
        img.set(bx + 1, by - 1, m.trees_dark);
    }
    return img;
}

Image swamp_far(const SwampMood& m) {
    Image img = wide_canvas();
    // The farthest ridge, a soft line of round crowns.
    Mask hills;
    hills.below([](int x) { return horizon(x, 212, 9, 0.3); });
    for (int x = 0; x < kViewW; x += 11) {
        int r = 6 + int(hash3(x, 0, 5) % 9);
        // Centres lie two rows under the ridge line, so the lower half of each crown merges with
        // the filled hill.
        hills.circle(x, horizon(x, 212, 9, 0.3) + 2, r);
    }
    paint(img, hills, {m.hills, m.hills_rim, m.hills});
    // A nearer row of cypress spires and willows.
    Mask trees;
    trees.below([](int x) { return horizon(x, 252, 6, 1.9); });
    Rng rng(7);
    for (int x = 4; x < kViewW; x += rng.range(14, 26)) {
        // The foot is four rows below the ridge, and each ellipse is centred its own vertical
        // radius above it. Crowns therefore overlap the ground whatever their size.
        int base = horizon(x, 252, 6, 1.9) + 4;
        if (rng.chance(0.45)) {
            int rx = rng.range(5, 8), ry = rng.range(18, 34);
            trees.ellipse(x, base - ry, rx, ry);
        } else {
            int r = rng.range(9, 16);
            trees.ellipse(x, base - r, r + rng.range(0, 5), r);
        }
    }
    paint(img, trees, {m.trees, m.trees_rim, m.trees});
    // Dark trunks glimpsed under the crowns.
    for (int x = 9; x < kViewW; x += 37) {
        int base = horizon(x, 252, 6, 1.9);
        img.vline(x, base - 6, base + 8, m.trees_dark);
    }
    // A bank of mist over the water, with ragged edges.
    for (int x = 0; x < kViewW; ++x) {
        int top = horizon(x, 268, 3, 4.1), bottom = horizon(x, 292, 3, 0.7);
        for (int y = top; y < bottom; ++y) {
            bool edge = y < top + 2 || y >= bottom - 2;
            // The outer two rows on either side keep about half their pixels, while the middle is
            // solid.
            if (!edge || bayer4(x, y) < 0.5) {
                img.set(x, y, m.mist);
            }
        }
        // Water starts at this column's own lower mist edge, so the wavy border leaves no gap.
        for (int y = bottom; y < kViewH; ++y) {
            img.set(x, y, m.water);
        }
    }
    // Light on the still water.
    Rng glints(11);
    for (int i = 0; i < 28; ++i) {
        streak(img, glints.range(0, kViewW), glints.range(300, 356), glints.range(6, 30),
               m.water_light);
    }
    return img;
}

Image swamp_near(const SwampMood& m) {
    Image img = wide_canvas();
    // Painted from back to front: the canopy covers the boughs, the water covers the root tips,
    // and the reeds stand before both.
    near_trees(img, m);
    near_canopy(img, m);
    near_water(img, m);
    near_reeds(img, m);
    // Fireflies.
    for (int i = 0; i < m.fireflies; ++i) {
        // Rows 150 to 319 keep the fireflies above the waterline at 338. A mood with more of them
        // adds to the same spots, as each depends only on i.
        int x = int(hash3(i, 6, 15) % kViewW), y = 150 + int(hash3(i, 7, 15) % 170);
        img.set(x, y, m.firefly);
    }
    return img;
}

} // namespace rw::art
