// The box and the trash heap that takes its place in the future, and the
// small garbage pieces scattered in the first level.

#include "tools/artgen/draw.h"
#include "tools/artgen/sprites.h"

namespace rw::art {

Image crate() {
    Image img(16, 16);
    // Frame, planks and a brace, nailed at the corners.
    img.fill_rect(1, 1, 14, 14, pal::kBrown3);
    // Each plank is three rows: a light one above y and two darker ones. For 4 and 8 that fills
    // rows 3 to 5 and 7 to 9, so row 6 keeps the base brown and reads as the gap.
    for (int y : {4, 8, 12}) {
        img.hline(3, 12, y - 1, pal::kBrown5);
        img.hline(3, 12, y, pal::kBrown4);
        img.hline(3, 12, y + 1, pal::kBrown4);
    }
    img.hline(3, 12, 2, pal::kBrown2);
    // The brace runs from bottom left to top right over the finished planks. The second line sits
    // one pixel to the side in a lighter brown, which gives it thickness.
    img.line(3, 12, 12, 3, pal::kBrown2);
    img.line(4, 12, 12, 4, pal::kBrown4);
    img.hline(1, 14, 1, pal::kBrown5);
    // Drawing order settles the corners: this line repaints the top left one, and the right edge
    // below starts at row 2 to leave the top highlight whole.
    img.vline(1, 1, 14, pal::kBrown4);
    img.hline(1, 14, 14, pal::kBrown1);
    img.vline(14, 2, 14, pal::kBrown2);
    img.vline(2, 2, 13, pal::kBrown3);
    img.vline(13, 2, 13, pal::kBrown2);
    // The nails go on after the inner frame lines at columns 2 and 13, which would cover them.
    for (auto [x, y] : {std::pair{2, 2}, {13, 2}, {2, 13}, {13, 13}}) {
        img.set(x, y, pal::kGrey5);
    }
    // A tuft of moss on the lid.
    img.hline(2, 6, 1, pal::kGreen5);
    img.hline(3, 5, 2, pal::kGreen4);
    img.set(3, 1, pal::kGreen6);
    // Outlined last, once the silhouette is final. The art keeps to pixels 1 to 14, leaving a
    // one-pixel border on the canvas.
    img.outline(pal::kInk);
    return img;
}

Image trash_heap() {
    Image img(16, 16);
    // A compacted bale of junk: bags, a tyre, a can and scrap, flat on top.
    img.fill_round_rect(1, 1, 14, 14, 2, pal::kGrey2);
    shaded_ellipse(img, 5, 5, 4, 3, {pal::kGrey4, pal::kGrey2, pal::kGrey1});
    shaded_ellipse(img, 11, 10, 4, 4, {pal::kGrey3, pal::kGrey1, pal::kGrey0});
    img.fill_ellipse(4, 11, 3, 3, pal::kNight);
    // The small grey hub over the dark disc is what makes it read as a tyre.
    img.fill_ellipse(4, 11, 1, 1, pal::kGrey3);
    img.fill_rect(10, 2, 4, 3, pal::kRed1);
    img.hline(10, 13, 2, pal::kGrey5);
    img.set(13, 4, pal::kRed0);
    img.line(8, 6, 13, 7, pal::kRust2);
    img.line(8, 7, 12, 8, pal::kRust1);
    img.fill_rect(7, 12, 3, 2, pal::kGreen3);
    img.set(7, 12, pal::kGreen5);
    // This strip flattens the top edge and overwrites whatever reached row 1, so the two coloured
    // specks have to follow it.
    img.hline(2, 13, 1, pal::kSmog4);
    img.set(6, 1, pal::kRust3);
    img.set(9, 1, pal::kTeal3);
    img.hline(2, 13, 14, pal::kGrey0);
    img.outline(pal::kInk);
    return img;
}

// The pieces are returned in a fixed order: can, bottle, bag, cell. Each has its own 12x12 canvas.
std::vector<Image> garbage_pieces() {
    std::vector<Image> out;
    {
        Image can(12, 12);
        shaded_box(can, 3, 2, 6, 9, {pal::kRust4, pal::kRed1, pal::kRed0});
        can.hline(3, 8, 2, pal::kGrey6);
        can.hline(3, 8, 10, pal::kGrey4);
        can.hline(3, 8, 5, pal::kCream);
        can.hline(3, 8, 6, pal::kCream);
        // The shine crosses the cream label, so it is drawn after it, and it stops at rows 3 and 9
        // to spare the metal rims on rows 2 and 10.
        can.vline(4, 3, 9, pal::kWhite);
        can.set(6, 5, pal::kRed1);
        can.outline(pal::kInk);
        out.push_back(can);
    }
    {
        Image bottle(12, 12);
        bottle.fill_rect(3, 5, 5, 6, pal::kGreen3);
        bottle.fill_rect(4, 2, 3, 3, pal::kGreen3);
        bottle.hline(4, 6, 1, pal::kGrey5);
        bottle.vline(4, 5, 9, pal::kGreen6);
        bottle.vline(4, 3, 3, pal::kGreen5);
        bottle.vline(7, 6, 10, pal::kGreen2);
        bottle.hline(3, 7, 10, pal::kGreen2);
        bottle.fill_rect(5, 7, 2, 2, pal::kCream);
        bottle.outline(pal::kInk);
        out.push_back(bottle);
    }
    {
        Image bag(12, 12);
        shaded_ellipse(bag, 6, 7, 4, 3, {pal::kGrey4, pal::kGrey2, pal::kGrey1});
        // Two ears and a knot above the bag's round body, whose top is at about row 4.
        bag.set(5, 3, pal::kGrey2);
        bag.set(7, 3, pal::kGrey2);
        bag.set(6, 4, pal::kGrey3);
        bag.set(4, 6, pal::kGrey5);
        bag.outline(pal::kInk);
        out.push_back(bag);
    }
    {
        Image cell(12, 12);
        shaded_box(cell, 4, 3, 4, 8, {pal::kGrey5, pal::kGrey3, pal::kGrey1});
        cell.fill_rect(4, 3, 4, 3, pal::kGold);
        cell.vline(4, 3, 5, pal::kCream);
        // A narrow contact on row 2, just above the body that starts at row 3.
        cell.hline(5, 6, 2, pal::kGrey5);
        cell.set(6, 8, pal::kToxic1);
        cell.outline(pal::kInk);
        out.push_back(cell);
    }
    return out;
}

} // namespace rw::art
