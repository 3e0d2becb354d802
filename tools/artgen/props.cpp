// The box and the trash heap that takes its place in the future, and the
// small garbage pieces scattered in the first level.

#include "tools/artgen/draw.h"
#include "tools/artgen/sprites.h"

namespace rw::art {

Image crate() {
    Image img(16, 16);
    // Frame, planks and a brace, nailed at the corners.
    img.fill_rect(1, 1, 14, 14, pal::brown3);
    for (int y : {4, 8, 12}) {
        img.hline(3, 12, y - 1, pal::brown5);
        img.hline(3, 12, y, pal::brown4);
        img.hline(3, 12, y + 1, pal::brown4);
    }
    img.hline(3, 12, 2, pal::brown2);
    img.line(3, 12, 12, 3, pal::brown2);
    img.line(4, 12, 12, 4, pal::brown4);
    img.hline(1, 14, 1, pal::brown5);
    img.vline(1, 1, 14, pal::brown4);
    img.hline(1, 14, 14, pal::brown1);
    img.vline(14, 2, 14, pal::brown2);
    img.vline(2, 2, 13, pal::brown3);
    img.vline(13, 2, 13, pal::brown2);
    for (auto [x, y] : {std::pair{2, 2}, {13, 2}, {2, 13}, {13, 13}}) {
        img.set(x, y, pal::grey5);
    }
    // A tuft of moss on the lid.
    img.hline(2, 6, 1, pal::green5);
    img.hline(3, 5, 2, pal::green4);
    img.set(3, 1, pal::green6);
    img.outline(pal::ink);
    return img;
}

Image trash_heap() {
    Image img(16, 16);
    // A compacted bale of junk: bags, a tyre, a can and scrap, flat on top.
    img.fill_round_rect(1, 1, 14, 14, 2, pal::grey2);
    shaded_ellipse(img, 5, 5, 4, 3, {pal::grey4, pal::grey2, pal::grey1});
    shaded_ellipse(img, 11, 10, 4, 4, {pal::grey3, pal::grey1, pal::grey0});
    img.fill_ellipse(4, 11, 3, 3, pal::night);
    img.fill_ellipse(4, 11, 1, 1, pal::grey3);
    img.fill_rect(10, 2, 4, 3, pal::red1);
    img.hline(10, 13, 2, pal::grey5);
    img.set(13, 4, pal::red0);
    img.line(8, 6, 13, 7, pal::rust2);
    img.line(8, 7, 12, 8, pal::rust1);
    img.fill_rect(7, 12, 3, 2, pal::green3);
    img.set(7, 12, pal::green5);
    img.hline(2, 13, 1, pal::smog4);
    img.set(6, 1, pal::rust3);
    img.set(9, 1, pal::teal3);
    img.hline(2, 13, 14, pal::grey0);
    img.outline(pal::ink);
    return img;
}

std::vector<Image> garbage_pieces() {
    std::vector<Image> out;
    {
        Image can(12, 12);
        shaded_box(can, 3, 2, 6, 9, {pal::rust4, pal::red1, pal::red0});
        can.hline(3, 8, 2, pal::grey6);
        can.hline(3, 8, 10, pal::grey4);
        can.hline(3, 8, 5, pal::cream);
        can.hline(3, 8, 6, pal::cream);
        can.vline(4, 3, 9, pal::white);
        can.set(6, 5, pal::red1);
        can.outline(pal::ink);
        out.push_back(can);
    }
    {
        Image bottle(12, 12);
        bottle.fill_rect(3, 5, 5, 6, pal::green3);
        bottle.fill_rect(4, 2, 3, 3, pal::green3);
        bottle.hline(4, 6, 1, pal::grey5);
        bottle.vline(4, 5, 9, pal::green6);
        bottle.vline(4, 3, 3, pal::green5);
        bottle.vline(7, 6, 10, pal::green2);
        bottle.hline(3, 7, 10, pal::green2);
        bottle.fill_rect(5, 7, 2, 2, pal::cream);
        bottle.outline(pal::ink);
        out.push_back(bottle);
    }
    {
        Image bag(12, 12);
        shaded_ellipse(bag, 6, 7, 4, 3, {pal::grey4, pal::grey2, pal::grey1});
        bag.set(5, 3, pal::grey2);
        bag.set(7, 3, pal::grey2);
        bag.set(6, 4, pal::grey3);
        bag.set(4, 6, pal::grey5);
        bag.outline(pal::ink);
        out.push_back(bag);
    }
    {
        Image cell(12, 12);
        shaded_box(cell, 4, 3, 4, 8, {pal::grey5, pal::grey3, pal::grey1});
        cell.fill_rect(4, 3, 4, 3, pal::gold);
        cell.vline(4, 3, 5, pal::cream);
        cell.hline(5, 6, 2, pal::grey5);
        cell.set(6, 8, pal::toxic1);
        cell.outline(pal::ink);
        out.push_back(cell);
    }
    return out;
}

} // namespace rw::art
