// Platforms, liquids and decorations of the two tilesets. Each role has a
// swamp look and a trash look of the same size and footing: a mossy plank
// becomes a rusty girder, water becomes oil, a flower becomes a crushed can.

#include "tools/artgen/draw.h"
#include "tools/artgen/noise.h"
#include "tools/artgen/tileset.h"

namespace rw::art {
namespace {

using tiles::kTile;

// --- Platforms: the walkable top is row 0, the body eight pixels deep.

void plank(Image& img, bool left_end, bool right_end) {
    // An end piece leaves its outermost column out of the loop because end_cap paints that column
    // afterwards: a left end fills columns 1 to 15, a right end 0 to 14, and a middle piece 0 to
    // 15.
    int x0 = left_end ? 1 : 0, x1 = right_end ? 14 : 15;
    static constexpr int grain3[16] = {0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0};
    static constexpr int grain4[16] = {0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1};
    static constexpr int moss[16] = {0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0};
    for (int x = x0; x <= x1; ++x) {
        img.set(x, 0, pal::kInk);
        img.set(x, 1, moss[x] ? pal::kGreen5 : pal::kBrown5);
        // The && binds before the ?:, so moss reaches this second row only in odd mossy columns.
        // Of columns 2, 3, 4, 11 and 12 that leaves 3 and 11, which gives the moss a ragged lower
        // edge.
        img.set(x, 2, moss[x] && x % 2 ? pal::kGreen4 : pal::kBrown4);
        img.set(x, 3, grain3[x] ? pal::kBrown3 : pal::kBrown4);
        img.set(x, 4, grain4[x] ? pal::kBrown3 : pal::kBrown4);
        img.set(x, 5, pal::kBrown3);
        img.set(x, 6, pal::kBrown2);
        img.set(x, 7, pal::kInk);
    }
    if (!left_end && !right_end) {
        img.vline(15, 1, 6, pal::kBrown1); // the joint between two planks
    }
    // x is the tile's outer column and inward the step towards its middle, so one body serves both
    // ends as mirror images. It has to run after the column loop, because it overwrites finished
    // wood: the outer corners are cleared to round the shape, and the rope lands on columns 3 and
    // 4 at a left end, 12 and 11 at a right end.
    auto end_cap = [&](int x, int inward) {
        img.vline(x, 1, 6, pal::kInk);
        img.set(x, 0, kClear);
        img.set(x, 7, kClear);
        img.set(x + inward, 0, pal::kInk);
        img.set(x + inward, 7, pal::kInk);
        // A lashing of rope near the end.
        int r = x + 3 * inward;
        img.vline(r, 1, 6, pal::kCream);
        img.set(r, 2, pal::kBrown5);
        img.set(r, 4, pal::kBrown5);
        img.set(r, 6, pal::kBrown4);
        img.vline(r + inward, 1, 6, pal::kBrown5);
    };
    if (left_end) {
        end_cap(0, 1);
    }
    if (right_end) {
        end_cap(15, -1);
    }
    // Vines hanging from the underside.
    static constexpr int vine[16] = {0, 0, 0, 4, 0, 0, 0, 0, 6, 0, 0, 0, 3, 0, 0, 0};
    // The bounds keep one column free on each side, so the leaf drawn at x + 1 still falls under
    // the body. The longest vine has 6 pixels and ends in row 13, inside the tile.
    for (int x = x0 + 1; x < x1; ++x) {
        for (int k = 0; k < vine[x]; ++k) {
            img.set(x, 8 + k, k % 2 ? pal::kGreen4 : pal::kGreen3);
        }
        // The leaf sits beside the vine, half way down: the vine of length 6 in column 8 gets its
        // leaf at column 9, row 11. The table has a zero to the right of each vine, so no later
        // vine paints over a leaf.
        if (vine[x] > 0) {
            img.set(x + 1, 8 + vine[x] / 2, pal::kGreen5);
        }
    }
}

// Works in layers that overwrite one another: plain steel with holes, then rust specks, then the
// end plates, then whatever hangs below row 7. It takes the same end flags and fills the same rows
// 0 to 7 as plank(), so paint_piece can swap the two freely.
void girder(Image& img, bool left_end, bool right_end) {
    int x0 = left_end ? 1 : 0, x1 = right_end ? 14 : 15;
    for (int x = x0; x <= x1; ++x) {
        img.set(x, 0, pal::kInk);
        img.set(x, 1, pal::kGrey5);
        img.set(x, 2, pal::kGrey4);
        // Holes come in pairs of columns, 1-2, 5-6, 9-10 and 13-14. The period of 4 divides the
        // tile width, so the pattern runs on evenly from one tile to the next.
        bool hole = x % 4 == 1 || x % 4 == 2;
        img.set(x, 3, hole ? pal::kInk : pal::kGrey3);
        img.set(x, 4, hole ? pal::kGrey1 : pal::kGrey3);
        img.set(x, 5, pal::kGrey2);
        img.set(x, 6, pal::kGrey1);
        img.set(x, 7, pal::kInk);
        for (int y = 1; y <= 5; ++y) {
            double r = rand01(x, y, 31);
            // One draw decides both whether there is rust and which shade: below 0.06 gives
            // kRust3, from there up to 0.16 gives kRust2, and the rest stays steel. Hole pixels in
            // rows 3 and 4 are skipped, or rust would seem to float in the openings.
            if (r < 0.16 && !(y >= 3 && y <= 4 && hole)) {
                img.set(x, y, r < 0.06 ? pal::kRust3 : pal::kRust2);
            }
        }
    }
    // Mirrored through inward like the cap of a plank. The plate covers the two columns next to
    // the outer one, including holes and rust already painted there, so it must come after the
    // column loop.
    auto end_plate = [&](int x, int inward) {
        img.vline(x, 1, 6, pal::kInk);
        img.set(x, 0, kClear);
        img.set(x, 7, kClear);
        img.set(x + inward, 0, pal::kInk);
        img.set(x + inward, 7, pal::kInk);
        for (int y = 1; y <= 6; ++y) {
            img.set(x + inward, y, pal::kGrey4);
            img.set(x + 2 * inward, y, pal::kGrey3);
        }
        // Two rivets, each with a dark pixel one step inward and one row down as its shadow. At a
        // left end the rivets are at (1, 2) and (1, 5), the shadows at (2, 3) and (2, 6).
        img.set(x + inward, 2, pal::kGrey6);
        img.set(x + inward, 5, pal::kGrey6);
        img.set(x + 2 * inward, 3, pal::kGrey1);
        img.set(x + 2 * inward, 6, pal::kGrey1);
    };
    if (left_end) {
        end_plate(0, 1);
    }
    if (right_end) {
        end_plate(15, -1);
    }
    // Rust running off the underside, and a dangling chain on long spans.
    static constexpr int drip[16] = {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0};
    for (int x = x0 + 1; x < x1; ++x) {
        for (int k = 0; k < drip[x]; ++k) {
            img.set(x, 8 + k, k == 0 ? pal::kRust1 : pal::kRust0);
        }
    }
    // Only a middle piece carries the chain. Adding k % 2 makes the links swing between columns 7
    // and 8 through rows 8 to 13, and two ink pixels close it in row 14.
    if (!left_end && !right_end) {
        for (int k = 0; k < 6; ++k) {
            img.set(7 + (k % 2), 8 + k, k % 2 ? pal::kGrey3 : pal::kGrey2);
        }
        img.set(7, 14, pal::kInk);
        img.set(8, 14, pal::kInk);
    }
}

// --- Liquids: the surface line sits four pixels down the tile.

constexpr int kSurface = 4;

// Fills the tile row by row, picking a colour by depth below the surface line. With surface set,
// rows 0 to 3 stay clear of liquid; without it the whole tile is filled. bank is -1 for a bank at
// the left edge, 1 for one at the right and 0 for open liquid, and it matters only for surface
// tiles.
void liquid(Era era, Image& img, bool surface, int bank) {
    bool swamp = era == Era::Swamp;
    for (int y = surface ? kSurface : 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            Rgba c;
            // A deep tile has no surface line, so 99 sends each of its rows past the shallow cases
            // to the darkest colour, while ripples and specks, which ask for a minimum depth, can
            // still appear.
            int depth = surface ? y - kSurface : 99;
            double r = rand01(x, y, swamp ? 41 : 42);
            if (swamp) {
                if (depth == 0) {
                    c = (x % 6 == 2) ? pal::kWhite : pal::kTeal4;
                } else if (depth == 1) {
                    c = pal::kTeal3;
                } else if (depth < 5) {
                    // Ordered dithering blends the two teals. The threshold is 0.25, 0.5 and 0.75
                    // at depths 2, 3 and 4, so dark pixels gain ground row by row until depth 5 is
                    // solid.
                    c = bayer4(x, y) < (depth - 1) / 4.0 ? pal::kTeal1 : pal::kTeal2;
                } else {
                    c = pal::kTeal1;
                }
                // Short ripple dashes.
                if (depth > 2 && ((x + 2 * y) % 11 == 0) && r < 0.5) {
                    c = pal::kTeal3;
                    // Writes the second pixel of the dash ahead of the loop. It survives the next
                    // step because a pixel is filled below only while it is still transparent;
                    // without that test the dash would shrink to one pixel.
                    img.set(x + 1, y, c);
                }
            } else {
                if (depth == 0) {
                    static constexpr int sheen[16] = {0, 0, 1, 1, 2, 0, 0, 0,
                                                      1, 2, 2, 0, 0, 1, 0, 0};
                    c = sheen[x] == 1 ? pal::kViolet1 : sheen[x] == 2 ? pal::kTeal2 : pal::kGrey2;
                } else if (depth == 1) {
                    c = pal::kGrey0;
                } else {
                    c = pal::kNight;
                }
                if (depth > 1 && r < 0.04) {
                    c = pal::kViolet0;
                }
            }
            if (img.get(x, y).transparent()) {
                img.set(x, y, c);
            }
        }
    }
    if (!surface) {
        return;
    }
    // Foam or scum where the liquid meets a bank.
    if (bank != 0) {
        int edge = bank < 0 ? 0 : kTile - 1;
        Rgba foam = swamp ? pal::kMist4 : pal::kSmog4;
        Rgba foam2 = swamp ? pal::kTeal4 : pal::kSmog2;
        // Walks from the bank into the tile: x runs 0, 1, 2, 3 for a left bank and 15, 14, 13, 12
        // for a right one. The foam is 4 pixels long on the surface, 3 just below and 2 just
        // above, so it tapers away from the bank. It is painted last to cover the liquid.
        for (int k = 0; k < 4; ++k) {
            int x = edge - bank * k;
            img.set(x, kSurface, foam);
            if (k < 3) {
                img.set(x, kSurface + 1, foam2);
            }
            if (k < 2) {
                img.set(x, kSurface - 1, foam);
            }
        }
    }
}

// Expects liquid() to have run on the same image with a surface and no bank. The object then
// replaces surface pixels in rows 4 and 5, while rows 0 to 3 are still empty around it.
void floating(Era era, Image& img) {
    if (era == Era::Swamp) {
        // A lily pad with a flower.
        img.fill_ellipse(7, 4, 5, 1, pal::kGreen4);
        img.hline(3, 10, 3, pal::kGreen5);
        // Cuts the notch of the pad. Clearing is possible here because row 3 lies above the
        // liquid; the same cut in row 4 would punch a hole in the water.
        img.set(7, 3, kClear);
        img.set(8, 3, kClear);
        img.hline(3, 11, 5, pal::kGreen2);
        img.set(10, 2, pal::kPink);
        img.set(11, 2, pal::kWhite);
        img.set(11, 1, pal::kPink);
        img.set(12, 2, pal::kPink);
    } else {
        // A bottle bobbing on its side.
        img.hline(4, 10, 3, pal::kGreen5);
        img.hline(3, 10, 4, pal::kGreen3);
        img.hline(3, 10, 5, pal::kGreen2);
        img.hline(11, 13, 4, pal::kGreen3);
        img.set(14, 4, pal::kRed1);
        img.set(5, 4, pal::kWhite);
    }
    // Outline the floating thing only where it stands above the surface.
    for (int y = 0; y < kSurface; ++y) {
        for (int x = 0; x < kTile; ++x) {
            if (img.opaque(x, y)) {
                continue;
            }
            bool touch = img.opaque(x - 1, y) || img.opaque(x + 1, y) || img.opaque(x, y + 1) ||
                         img.opaque(x, y - 1);
            if (touch && y < kSurface - 1) {
                img.set(x, y, pal::kInk);
            }
        }
    }
}

// --- Small decorations, sitting on row 15 (or hanging from row 0).

void blade(Image& img, int x, int h, int lean, Rgba dark, Rgba light) {
    for (int k = 0; k < h; ++k) {
        // The lean grows with height and is rounded towards zero. With h 7 and lean 3 the offsets
        // from the ground up are 0, 0, 0, 1, 1, 2, 2, so the tip stops short of the full lean.
        int dx = (k * lean) / std::max(h, 1);
        // Row 15 is the foot of the blade. The test k > h - 3 picks the top two pixels for the
        // light colour.
        img.set(x + dx, 15 - k, k > h - 3 ? light : dark);
    }
}

// top is the row of the upper petal, and the gold centre is one row below it. With top 6 the
// petals span rows 6 to 8, the outline rows 5 to 9, and the stem shows from row 10 down.
void flower(Image& img, int x, int top, Rgba petal) {
    img.vline(x, top + 2, 15, pal::kGreen3);
    img.set(x + 1, top + 6, pal::kGreen4);
    // Clears a 5x5 square round the centre, removing the upper end of the stem just drawn. It also
    // wipes earlier work there, so of two flowers that overlap, the one painted later lies in
    // front.
    img.fill_rect(x - 2, top - 1, 5, 5, kClear);
    // Outline first, then the petals over it.
    for (auto [dx, dy] :
         {std::pair{0, -2}, {-1, -1}, {1, -1}, {-2, 0}, {2, 0}, {-1, 1}, {1, 1}, {0, 2}}) {
        img.set(x + dx, top + 1 + dy, pal::kInk);
    }
    img.set(x, top, petal);
    img.set(x - 1, top + 1, petal);
    img.set(x + 1, top + 1, petal);
    img.set(x, top + 2, petal);
    img.set(x, top + 1, pal::kGold);
}

// Two toadstools.
void toadstools(Image& img) {
    // Draws a full ellipse and then clears the rows under cy, which leaves a dome with a flat
    // underside. That clearing also cuts through the stem, hence the second stem fill. cy + stem
    // must be 16 for the foot to stand on row 15, as 9 + 7 and 12 + 4 do below.
    auto cap = [&](int cx, int cy, int r, int stem) {
        img.fill_rect(cx - 1, cy, 3, stem, pal::kSmog5);
        img.vline(cx + 1, cy, cy + stem - 1, pal::kSmog3);
        shaded_ellipse(img, cx, cy, r, r / 2 + 1, {pal::kRust4, pal::kRed1, pal::kRed0});
        img.fill_rect(cx - r, cy + 1, 2 * r + 1, r, kClear);
        img.fill_rect(cx - 1, cy + 1, 3, stem - 1, pal::kSmog5);
        img.vline(cx + 1, cy + 1, cy + stem - 1, pal::kSmog3);
        img.set(cx - r / 2, cy - 1, pal::kWhite);
        img.set(cx + r / 2, cy - r / 2, pal::kWhite);
    };
    cap(5, 9, 4, 7);
    cap(11, 12, 2, 4);
    img.outline(pal::kInk);
    img.hline(0, 15, 16, pal::kInk);
}

// Roots reaching down from the ground above, thinning to a point.
void hanging_roots(Image& img) {
    static constexpr int len[] = {10, 14, 8};
    static constexpr int drift[] = {-2, 1, 2};
    for (int r = 0; r < 3; ++r) {
        int x0 = 3 + r * 5;
        for (int y = 0; y < len[r]; ++y) {
            // Multiplying before dividing matters, since y / len alone would be 0 in integers. The
            // first root starts in column 3 and has moved to column 2 by row 5, because -2 * 5 /
            // 10 is -1.
            int x = x0 + drift[r] * y / len[r];
            img.set(x, y, y < len[r] - 1 ? pal::kBrown3 : pal::kBrown2);
            // Two pixels wide in the upper half and one below, which makes the root thin out.
            if (y < len[r] / 2) {
                img.set(x + 1, y, pal::kBrown1);
            }
        }
        // A side root branches off to the lower left at half length. For the first root it starts
        // from column 2 and takes (1, 6) and (0, 7), just reaching the tile edge.
        int mid = len[r] / 2;
        int x = x0 + drift[r] * mid / len[r];
        img.set(x - 1, mid + 1, pal::kBrown2);
        img.set(x - 2, mid + 2, pal::kBrown2);
    }
}

// Cables sagging from above.
void sagging_cables(Image& img) {
    for (int y = 0; y < 9; ++y) {
        // Integer division makes the curve: the left cable steps right every 3 rows and the right
        // one steps left every 4. In row 8 they are at columns 5 and 9, where the end pixels below
        // carry on.
        img.set(3 + y / 3, y, pal::kGrey0);
        img.set(11 - y / 4, y, pal::kGrey1);
    }
    img.set(5, 9, pal::kRust4);
    img.set(6, 10, pal::kGold);
    img.set(9, 9, pal::kGrey3);
}

// A chain hanging from above, a rusty weight at its end.
void hanging_chain(Image& img) {
    for (int y = 0; y < 11; ++y) {
        // Every third row, from row 1 on, is a link seen broad side, three pixels wide; the rows
        // between show a single pixel. The last broad link is row 10, right on top of the weight.
        img.set(8, y, y % 3 == 1 ? pal::kGrey4 : pal::kGrey2);
        if (y % 3 == 1) {
            img.set(7, y, pal::kGrey1);
            img.set(9, y, pal::kGrey1);
        }
    }
    img.fill_rect(6, 11, 5, 2, pal::kRust2);
    img.set(7, 11, pal::kRust3);
    img.set(8, 13, pal::kInk);
}

// Paints a decoration on a fresh, transparent tile. An unknown role matches no branch and gives
// back the empty tile, with no error. trash_piece handles the same role names, and the two lists
// must stay in step or one era loses a piece.
Image swamp_piece(const std::string& role) {
    Image img(kTile, kTile);
    if (role == "deco_tuft") {
        static constexpr int h[] = {5, 8, 6, 10, 7, 9, 5, 7};
        static constexpr int lean[] = {-2, -1, 0, 1, 0, 2, 1, 3};
        for (int i = 0; i < 8; ++i) {
            // The extra step after the fourth blade leaves column 7 free, so the tuft parts in the
            // middle: the blades stand in columns 3 to 6 and 8 to 11.
            blade(img, 3 + i * 1 + (i > 3 ? 1 : 0), h[i], lean[i],
                  i % 2 ? pal::kGreen3 : pal::kGreen2, i % 2 ? pal::kGreen5 : pal::kGreen4);
        }
    } else if (role == "deco_small_a") {
        blade(img, 2, 5, 1, pal::kGreen2, pal::kGreen4);
        blade(img, 12, 4, -1, pal::kGreen2, pal::kGreen4);
        flower(img, 4, 6, pal::kPink);
        flower(img, 10, 8, pal::kWhite);
        flower(img, 7, 10, pal::kPink);
    } else if (role == "deco_small_b") {
        toadstools(img);
    } else if (role == "deco_stone") {
        shaded_ellipse(img, 8, 12, 6, 4, {pal::kGrey5, pal::kGrey3, pal::kGrey1});
        img.fill_rect(0, 16, 16, 1, kClear);
        // The moss goes on before the outline, so the ink runs round the stone and the moss as one
        // shape.
        img.hline(4, 10, 8, pal::kGreen4);
        img.hline(5, 8, 7, pal::kGreen5);
        img.set(3, 9, pal::kGreen4);
        img.set(11, 9, pal::kGreen3);
        img.outline(pal::kInk);
    } else if (role == "deco_sprigs") {
        // A fern: fronds fanning from one root.
        for (int f = 0; f < 5; ++f) {
            int dir = f - 2;
            for (int k = 0; k < 9 - std::abs(dir); ++k) {
                // dir spreads the fronds sideways, and the term in k squared bends the outer ones
                // down. For dir 2 at k 6, x is 14 and y is 15 - 6 + 72 / 40 = 10, whereas the
                // middle frond rises straight to row 7.
                int x = 8 + dir * k / 2, y = 15 - k + (std::abs(dir) * k * k) / 40;
                img.set(x, y, pal::kGreen3);
                if (k % 2 == 1) {
                    img.set(x - 1, y, pal::kGreen4);
                    img.set(x + 1, y, pal::kGreen4);
                }
            }
        }
        img.outline(pal::kGreen1);
    } else if (role == "deco_round") {
        shaded_ellipse(img, 8, 11, 6, 5, {pal::kGreen5, pal::kGreen3, pal::kGreen2});
        shaded_ellipse(img, 5, 9, 3, 3, {pal::kGreen5, pal::kGreen4, pal::kGreen3});
        img.fill_rect(0, 16, 16, 1, kClear);
        img.set(11, 10, pal::kPink);
        img.set(9, 13, pal::kPink);
        img.outline(pal::kInk);
    } else if (role == "deco_hanging_a") {
        hanging_roots(img);
    } else if (role == "deco_hanging_b") {
        for (int v = 0; v < 3; ++v) {
            // The modulo varies the lengths without a table: 6, 11 and 7 for the vines in columns
            // 2, 7 and 12. One more pixel at row len forms the tip.
            int x = 2 + v * 5, len = 6 + (v * 5) % 9;
            for (int y = 0; y < len; ++y) {
                img.set(x, y, pal::kGreen3);
                if (y % 3 == 2) {
                    // Leaves alternate sides: row 2 is even and goes left, row 5 right, row 8
                    // left.
                    img.set(x + (y % 2 ? 1 : -1), y, pal::kGreen5);
                }
            }
            img.set(x, len, pal::kGreen4);
        }
    }
    return img;
}

Image trash_piece(const std::string& role) {
    Image img(kTile, kTile);
    if (role == "deco_tuft") {
        // Dead grass with a loop of wire caught in it.
        static constexpr int h[] = {5, 8, 4, 9, 6, 7, 4};
        static constexpr int lean[] = {-3, -1, 0, 1, 2, -2, 3};
        for (int i = 0; i < 7; ++i) {
            blade(img, 3 + i + (i > 3 ? 2 : 0), h[i], lean[i], i % 2 ? pal::kSmog2 : pal::kSmog1,
                  i % 2 ? pal::kSmog4 : pal::kSmog3);
        }
        // The wire peaks at (8, 9), in the gap the blades leave at columns 7 and 8. It is drawn
        // after them and so crosses in front.
        img.line(4, 12, 8, 9, pal::kGrey4);
        img.line(8, 9, 12, 12, pal::kGrey5);
        img.set(12, 13, pal::kRust4);
    } else if (role == "deco_small_a") {
        // Two crushed cans.
        shaded_box(img, 2, 11, 6, 4, {pal::kGrey6, pal::kRed1, pal::kRed0});
        img.vline(4, 11, 14, pal::kGrey5);
        shaded_box(img, 9, 8, 4, 7, {pal::kGrey6, pal::kTeal2, pal::kTeal1});
        img.hline(9, 12, 8, pal::kGrey5);
        img.set(11, 11, pal::kGrey5);
        img.outline(pal::kInk);
        img.hline(0, 15, 16, pal::kInk);
    } else if (role == "deco_small_b") {
        // A standing bottle and one on its side.
        img.fill_rect(4, 8, 4, 7, pal::kGreen3);
        img.vline(4, 9, 14, pal::kGreen5);
        img.fill_rect(5, 5, 2, 3, pal::kGreen3);
        img.set(5, 4, pal::kGrey4);
        img.set(6, 4, pal::kGrey4);
        img.vline(7, 9, 14, pal::kGreen2);
        img.fill_rect(9, 12, 5, 3, pal::kRust2);
        img.hline(9, 13, 12, pal::kRust3);
        img.set(14, 13, pal::kRust2);
        img.set(15, 13, pal::kSmog4);
        img.outline(pal::kInk);
    } else if (role == "deco_stone") {
        img.fill_polygon({{2, 15}, {3, 9}, {8, 7}, {13, 9}, {14, 15}}, pal::kSmog3);
        img.line(3, 9, 8, 7, pal::kSmog5);
        img.line(8, 8, 12, 9, pal::kSmog4);
        img.hline(4, 13, 14, pal::kSmog1);
        img.line(9, 10, 11, 13, pal::kSmog1);
        img.line(7, 7, 5, 2, pal::kRust2);
        img.line(10, 8, 12, 4, pal::kRust1);
        img.outline(pal::kInk);
    } else if (role == "deco_sprigs") {
        // Rebar ends and broken glass.
        img.line(4, 15, 3, 7, pal::kRust2);
        img.line(5, 15, 4, 8, pal::kRust1);
        img.line(10, 15, 12, 9, pal::kRust2);
        img.fill_polygon({{6, 15}, {7, 11}, {9, 15}}, pal::kTeal3);
        img.set(7, 12, pal::kWhite);
        img.outline(pal::kInk);
    } else if (role == "deco_round") {
        // A half-buried tyre.
        img.fill_ellipse(8, 12, 7, 6, pal::kGrey0);
        img.fill_ellipse(8, 12, 3, 2, kClear);
        for (int x = 1; x <= 15; x += 2) {
            // Solves the tyre's ellipse, with radii 7 and 6, for its upper edge, so the tread
            // marks follow the rim: row 12 at x 1 and row 7 at x 7. Under the root the value falls
            // to 0 at x 1 and 15, and the max keeps it from dipping below.
            img.set(x, 12 - int(std::sqrt(std::max(0.0, 36.0 - (x - 8) * (x - 8) * 36.0 / 49.0))),
                    pal::kGrey2);
        }
        img.set(4, 8, pal::kGrey3);
        img.set(5, 7, pal::kGrey3);
        img.fill_rect(0, 16, 16, 1, kClear);
        img.outline(pal::kInk);
    } else if (role == "deco_hanging_a") {
        sagging_cables(img);
    } else if (role == "deco_hanging_b") {
        hanging_chain(img);
    }
    return img;
}

} // namespace

// Platforms and liquids are told apart here, since both eras share their flags and differ only in
// the painter. Any other name goes on to the decoration painter of the era, so a misspelt role
// ends as an empty tile.
Image paint_piece(Era era, const std::string& role) {
    Image img(kTile, kTile);
    bool swamp = era == Era::Swamp;
    auto platform = [&](bool l, bool r) { swamp ? plank(img, l, r) : girder(img, l, r); };
    if (role == "platform_left") {
        platform(true, false);
    } else if (role == "platform_middle") {
        platform(false, false);
    } else if (role == "platform_right") {
        platform(false, true);
    } else if (role == "platform_single") {
        platform(true, true);
    } else if (role == "liquid_surface_left") {
        liquid(era, img, true, -1);
    } else if (role == "liquid_surface") {
        liquid(era, img, true, 0);
    } else if (role == "liquid_surface_right") {
        liquid(era, img, true, 1);
    } else if (role == "liquid_deep") {
        liquid(era, img, false, 0);
    } else if (role == "liquid_surface_floating") {
        liquid(era, img, true, 0);
        // Must follow liquid(), whose surface this paints over.
        floating(era, img);
    } else {
        return swamp ? swamp_piece(role) : trash_piece(role);
    }
    return img;
}

} // namespace rw::art
