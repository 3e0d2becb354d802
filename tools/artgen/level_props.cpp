#include "tools/artgen/level_props.h"

#include "tools/artgen/draw.h"

namespace rw::art {

Image toxic_barrel() {
    Image img(16, 24);
    // A drum with two hoops, a hazard band and a green leak down its side
    // into a puddle.
    shaded_box(img, 2, 3, 12, 17, {pal::grey4, pal::grey2, pal::grey1});
    img.hline(2, 13, 2, pal::grey5);
    for (int y : {6, 15}) {
        img.hline(2, 13, y, pal::grey1);
        img.hline(3, 12, y - 1, pal::grey5);
    }
    img.fill_rect(3, 9, 10, 3, pal::gold);
    for (int x = 3; x < 13; x += 3) {
        img.set(x, 10, pal::ink);
        img.set(x + 1, 11, pal::ink);
    }
    img.vline(11, 3, 19, pal::toxic1);
    img.vline(12, 8, 19, pal::toxic0);
    img.set(10, 2, pal::toxic1);
    img.outline(pal::ink);
    img.fill_rect(0, 21, 16, 2, pal::toxic0);
    img.hline(2, 14, 21, pal::toxic1);
    img.hline(1, 15, 23, pal::ink);
    return img;
}

Image rusted_pump() {
    Image img(32, 32);
    // A motor block on a plinth, a walking beam on an A-frame, and a pipe
    // bleeding sludge at the foot.
    shaded_box(img, 2, 24, 28, 6, {pal::grey3, pal::grey2, pal::grey0});
    shaded_box(img, 4, 16, 10, 8, {pal::rust3, pal::rust2, pal::rust1});
    img.hline(5, 12, 19, pal::rust0);
    img.fill_rect(6, 14, 3, 2, pal::grey2);
    img.line(18, 24, 21, 9, pal::grey2);
    img.line(24, 24, 21, 9, pal::grey1);
    img.line(19, 24, 22, 10, pal::grey3);
    img.fill_rect(8, 7, 22, 3, pal::rust2);
    img.hline(8, 29, 7, pal::rust4);
    img.hline(8, 29, 9, pal::rust1);
    img.fill_round_rect(26, 6, 5, 9, 1, pal::rust3);
    img.vline(28, 15, 23, pal::grey1);
    img.fill_circle(21, 8, 2, pal::grey4);
    img.fill_rect(12, 27, 8, 2, pal::grey1);
    img.outline(pal::ink);
    img.fill_rect(18, 30, 12, 2, pal::night);
    img.hline(20, 28, 30, pal::smog1);
    return img;
}

Image crane() {
    Image img(48, 96);
    // A lattice mast, a cab, a long jib to the left with a hook on a chain.
    const int mx = 34, top = 16;
    img.vline(mx, top, 93, pal::rust2);
    img.vline(mx + 5, top, 93, pal::rust1);
    for (int y = top; y < 92; y += 6) {
        img.line(mx, y, mx + 5, y + 6, pal::rust1);
        img.line(mx + 5, y, mx, y + 6, pal::rust2);
        img.hline(mx, mx + 5, y, pal::rust3);
    }
    shaded_box(img, mx - 3, top - 8, 11, 8, {pal::gold, pal::rust3, pal::rust1});
    img.fill_rect(mx - 1, top - 6, 4, 3, pal::teal1);
    img.hline(2, mx + 8, top - 10, pal::rust3);
    img.hline(2, mx + 8, top - 9, pal::rust1);
    for (int x = 4; x < mx; x += 5) {
        img.line(x, top - 9, x + 3, top - 13, pal::rust2);
        img.line(x + 3, top - 13, x + 5, top - 9, pal::rust1);
    }
    img.hline(4, mx + 6, top - 13, pal::rust2);
    img.vline(mx + 3, top - 18, top - 13, pal::rust2);
    img.line(mx + 3, top - 18, 4, top - 13, pal::grey2);
    img.fill_rect(mx + 6, top - 12, 3, 4, pal::grey2);
    img.vline(8, top - 8, 50, pal::grey3);
    img.fill_rect(6, 50, 5, 2, pal::grey4);
    img.vline(10, 52, 55, pal::grey4);
    img.set(9, 56, pal::grey4);
    img.outline(pal::ink);
    img.fill_rect(mx - 4, 92, 14, 4, pal::grey1);
    img.hline(mx - 4, mx + 9, 92, pal::grey3);
    return img;
}

} // namespace rw::art
