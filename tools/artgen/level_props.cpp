/*
 * Paints three props, each on its own transparent canvas, from back to front so that later parts
 * cover earlier ones. The ink outline comes late and surrounds what is there by then; whatever is
 * painted after it gets no ink edge of its own and may cover the outline.
 */
#include "tools/artgen/level_props.h"

#include "tools/artgen/draw.h"

namespace rw::art {

Image toxic_barrel() {
    Image img(16, 24);
    // A drum with two hoops, a hazard band and a green leak down its side
    // into a puddle.
    shaded_box(img, 2, 3, 12, 17, {pal::kGrey4, pal::kGrey2, pal::kGrey1});
    img.hline(2, 13, 2, pal::kGrey5);
    for (int y : {6, 15}) {
        img.hline(2, 13, y, pal::kGrey1);
        img.hline(3, 12, y - 1, pal::kGrey5);
    }
    img.fill_rect(3, 9, 10, 3, pal::kGold);
    // Each step paints two pixels going down to the right, which reads as slanted stripes across
    // the band.
    for (int x = 3; x < 13; x += 3) {
        img.set(x, 10, pal::kInk);
        img.set(x + 1, 11, pal::kInk);
    }
    img.vline(11, 3, 19, pal::kToxic1);
    img.vline(12, 8, 19, pal::kToxic0);
    img.set(10, 2, pal::kToxic1);
    img.outline(pal::kInk);
    // The puddle follows the outline so that it stays free of ink around its sides; its dark lower
    // edge is drawn by hand.
    img.fill_rect(0, 21, 16, 2, pal::kToxic0);
    img.hline(2, 14, 21, pal::kToxic1);
    img.hline(1, 15, 23, pal::kInk);
    return img;
}

Image rusted_pump() {
    Image img(32, 32);
    // A motor block on a plinth, a walking beam on an A-frame, and a pipe
    // bleeding sludge at the foot.
    shaded_box(img, 2, 24, 28, 6, {pal::kGrey3, pal::kGrey2, pal::kGrey0});
    shaded_box(img, 4, 16, 10, 8, {pal::kRust3, pal::kRust2, pal::kRust1});
    img.hline(5, 12, 19, pal::kRust0);
    img.fill_rect(6, 14, 3, 2, pal::kGrey2);
    img.line(18, 24, 21, 9, pal::kGrey2);
    img.line(24, 24, 21, 9, pal::kGrey1);
    img.line(19, 24, 22, 10, pal::kGrey3);
    // The legs meet at (21, 9), and the beam over rows 7 to 9 hides that joint. The pivot disc
    // must come after the beam to be seen.
    img.fill_rect(8, 7, 22, 3, pal::kRust2);
    img.hline(8, 29, 7, pal::kRust4);
    img.hline(8, 29, 9, pal::kRust1);
    img.fill_round_rect(26, 6, 5, 9, 1, pal::kRust3);
    img.vline(28, 15, 23, pal::kGrey1);
    img.fill_circle(21, 8, 2, pal::kGrey4);
    img.fill_rect(12, 27, 8, 2, pal::kGrey1);
    img.outline(pal::kInk);
    // Covers part of the outline under the plinth, so the sludge seems to seep out from it.
    img.fill_rect(18, 30, 12, 2, pal::kNight);
    img.hline(20, 28, 30, pal::kSmog1);
    return img;
}

Image crane() {
    Image img(48, 96);
    // A lattice mast, a cab, a long jib to the left with a hook on a chain.
    const int mx = 34, top = 16;
    img.vline(mx, top, 93, pal::kRust2);
    img.vline(mx + 5, top, 93, pal::kRust1);
    // The last brace starts at row 88 and ends at 94, one past the posts; the base painted at the
    // end covers rows 92 to 95 and hides this.
    for (int y = top; y < 92; y += 6) {
        img.line(mx, y, mx + 5, y + 6, pal::kRust1);
        img.line(mx + 5, y, mx, y + 6, pal::kRust2);
        img.hline(mx, mx + 5, y, pal::kRust3);
    }
    shaded_box(img, mx - 3, top - 8, 11, 8, {pal::kGold, pal::kRust3, pal::kRust1});
    img.fill_rect(mx - 1, top - 6, 4, 3, pal::kTeal1);
    img.hline(2, mx + 8, top - 10, pal::kRust3);
    img.hline(2, mx + 8, top - 9, pal::kRust1);
    // Each tooth ends at x + 5, where the next begins, so the zigzag has no gaps.
    for (int x = 4; x < mx; x += 5) {
        img.line(x, top - 9, x + 3, top - 13, pal::kRust2);
        img.line(x + 3, top - 13, x + 5, top - 9, pal::kRust1);
    }
    img.hline(4, mx + 6, top - 13, pal::kRust2);
    img.vline(mx + 3, top - 18, top - 13, pal::kRust2);
    img.line(mx + 3, top - 18, 4, top - 13, pal::kGrey2);
    img.fill_rect(mx + 6, top - 12, 3, 4, pal::kGrey2);
    img.vline(8, top - 8, 50, pal::kGrey3);
    img.fill_rect(6, 50, 5, 2, pal::kGrey4);
    img.vline(10, 52, 55, pal::kGrey4);
    img.set(9, 56, pal::kGrey4);
    img.outline(pal::kInk);
    img.fill_rect(mx - 4, 92, 14, 4, pal::kGrey1);
    img.hline(mx - 4, mx + 9, 92, pal::kGrey3);
    return img;
}

} // namespace rw::art
