// Full-screen pictures made from the parallax layers: the main menu's dusk
// swamp (seamless, since the menu scrolls it) and the two endings.

#include "tools/artgen/backgrounds.h"
#include "tools/artgen/draw.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/sprites.h"

#include <cmath>

namespace rw::art {
namespace {

Image stack(std::initializer_list<Image> layers) {
    Image out = wide_canvas();
    for (const Image& l : layers) {
        out.blit(l, 0, 0);
    }
    return out;
}

// The ending screen grows its sprouts along a row at about y = 270, so the
// ground of both endings begins there.
constexpr int kGround = 272;

// Bands of colour inside a mask: colours[i] from row starts[i] down.
void bands_below(Image& img, const Mask& m, const std::vector<Rgba>& colours,
                 const std::vector<int>& starts) {
    for (int y = 0; y < kViewH; ++y) {
        size_t band = 0;
        while (band < starts.size() && y >= starts[band]) {
            ++band;
        }
        if (band == 0) {
            continue;
        }
        for (int x = 0; x < kViewW; ++x) {
            bool seam = y < starts[band - 1] + 2 && bayer4(x, y) < 0.5;
            if (m.at(x, y) && !seam) {
                img.set(x, y, colours[band - 1]);
            }
        }
    }
}

void meadow(Image& img) {
    using namespace pal;
    Mask hill;
    hill.below([](int x) {
        return kGround + int(std::lround(6 * std::sin(2 * M_PI * x / kViewW * 2) +
                                         3 * std::sin(2 * M_PI * x / kViewW * 5)));
    });
    paint(img, hill, {kGreen4, kGreen5, kGreen4, 2});
    bands_below(img, hill, {kGreen3, kGreen2}, {kGround + 14, kGround + 44});
    // Tufts of grass and clusters of flowers.
    for (int i = 0; i < 70; ++i) {
        int x = int(hash3(i, 0, 71) % kViewW), y = kGround + 6 + int(hash3(i, 1, 71) % 84);
        if (!hill.at(x, y)) {
            continue;
        }
        Rgba dark = y > kGround + 44 ? kGreen2 : kGreen3,
             light = y > kGround + 44 ? kGreen3 : kGreen5;
        img.set(x, y, dark);
        img.set(x, y - 1, light);
        img.set(x + 2, y, dark);
        img.set(x + 3, y - 1, light);
        img.set(x + 3, y - 2, light);
        if (i % 2 == 0) {
            // A flower on a short stem, with a dark edge so it reads on the grass.
            Rgba petal = i % 6 == 0 ? kWhite : i % 6 == 2 ? kGold : kPink;
            int fx = x + 6, fy = y - 4;
            img.vline(fx, fy + 2, y, kGreen2);
            for (auto [dx, dy] :
                 {std::pair{0, -2}, {-1, -1}, {1, -1}, {-2, 0}, {2, 0}, {-1, 1}, {1, 1}, {0, 2}}) {
                img.set(fx + dx, fy + dy, kGreen1);
            }
            img.set(fx, fy - 1, petal);
            img.set(fx - 1, fy, petal);
            img.set(fx + 1, fy, petal);
            img.set(fx, fy + 1, petal);
            img.set(fx, fy, petal == kGold ? kCream : kGold);
        }
    }
    // A clear pool reflecting the sky.
    img.fill_ellipse(150, 326, 70, 9, kTeal2);
    img.fill_ellipse(150, 325, 66, 6, kTeal3);
    img.hline(110, 170, 323, kTeal4);
    img.hline(130, 150, 327, kMist4);
}

void wasteland(Image& img) {
    using namespace pal;
    Mask ground;
    ground.below(
        [](int x) { return kGround + int(std::lround(5 * std::sin(2 * M_PI * x / kViewW * 3))); });
    paint(img, ground, {kSmog2, kSmog3, kSmog2, 1});
    bands_below(img, ground, {kSmog1, kSmog0}, {kGround + 10, kGround + 40});
    for (int i = 0; i < 60; ++i) {
        int x = int(hash3(i, 0, 72) % kViewW), y = kGround + 8 + int(hash3(i, 1, 72) % 80);
        if (ground.at(x, y)) {
            img.fill_rect(x, y, 2 + i % 3, 1, i % 3 ? kGrey1 : kRust1);
        }
    }
    // Heaps of rubbish dumped on it.
    junk_pile(img, 40, kGround + 4, 90, 26, 1);
    junk_pile(img, 300, kGround + 6, 50, 12, 2);
    junk_pile(img, 610, kGround + 4, 80, 22, 3);
    // A slick of oil where the pool used to be.
    img.fill_ellipse(150, 326, 70, 9, kNight);
    img.hline(112, 150, 321, kViolet0);
    img.hline(140, 176, 325, kViolet1);
    img.hline(120, 134, 329, kTeal1);
}

} // namespace

Image menu_background() {
    const SwampMood& m = dusk_mood();
    return stack({swamp_sky(m), swamp_far(m), swamp_near(m)});
}

Image ending_good() {
    const SwampMood& m = past_mood();
    Image img = stack({swamp_sky(m), swamp_far(m)});
    meadow(img);
    // Butterflies over the meadow.
    for (auto [x, y] : {std::pair{210, 230}, {380, 205}, {560, 240}, {90, 215}}) {
        img.set(x - 1, y, pal::kPink);
        img.set(x + 1, y, pal::kPink);
        img.set(x, y + 1, pal::kInk);
        img.set(x - 1, y - 1, pal::kGold);
    }
    Image robot = robot_pose(3, false);
    img.blit(robot, 452, kGround + 2 - robot.height() + 3 * 1);
    return img;
}

Image ending_bad() {
    Image img = stack({junk_sky(), junk_far()});
    wasteland(img);
    power_lines(img, kGround + 4);
    dead_tree(img, 560, kGround + 2);
    Image robot = robot_pose(3, true);
    img.blit(robot, 452, kGround + 2 - robot.height() + 3);
    return img;
}

} // namespace rw::art
