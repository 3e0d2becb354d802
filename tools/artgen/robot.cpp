// The robot: a round-headed little machine with one big eye, a sprout on its
// antenna and two stubby legs. It faces left; the game mirrors it.

#include "tools/artgen/draw.h"
#include "tools/artgen/noise.h"
#include "tools/artgen/sprites.h"

#include <algorithm>
#include <cmath>

namespace rw::art {
namespace {

struct Pose {
    int bob = 0;        // head and body move down by this much
    int front_dx = 0;   // front (left) foot offset
    int front_lift = 0; // pixels the front foot is raised
    int back_dx = 0;
    int back_lift = 0;
    int arm_dx = 0;
    int leaf = 0; // -1 leans left, 1 leans right
    bool blink = false;
    bool sad = false;
};

void leg(Image& img, int x, int dx, int lift, Rgba leg_c, Rgba foot_c, Rgba foot_top) {
    int foot_y = 22 - lift;
    img.fill_rect(x + dx / 2, 20, 2, std::max(1, foot_y - 20), leg_c);
    img.fill_rect(x + dx - 1, foot_y, 4, 1, foot_c);
    img.set(x + dx - 1, foot_y, foot_top);
}

Image draw_robot(const Pose& p) {
    Image img(kRobotFrame, kRobotFrame);
    // Back leg first so the front one covers it.
    leg(img, 13, p.back_dx, p.back_lift, pal::kGrey2, pal::kGrey1, pal::kGrey2);
    leg(img, 8, p.front_dx, p.front_lift, pal::kGrey3, pal::kGrey2, pal::kGrey4);

    int b = p.bob;
    // Body with the charge light.
    img.fill_round_rect(7, 15 + b, 10, 5 - b, 1, pal::kGrey4);
    img.hline(8, 15, 15 + b, pal::kGrey5);
    img.hline(8, 15, 19, pal::kGrey3);
    img.vline(16, 16 + b, 18, pal::kGrey3);
    img.fill_rect(9, 16 + b, 2, 2, pal::kGreen5);
    img.set(9, 16 + b, pal::kGreen6);
    img.set(13, 17 + b, pal::kGrey3);
    img.set(14, 17 + b, pal::kGrey3);

    // The front arm, swinging with the walk.
    int ax = 6 + p.arm_dx;
    img.fill_rect(ax, 15 + b, 2, 4, pal::kGrey3);
    img.fill_rect(ax - (p.sad ? 0 : 0), 19 + b, 2, 1, pal::kGrey5);

    // Head: a rounded box, lit from the top left.
    int hy = 5 + b + (p.sad ? 1 : 0);
    img.fill_round_rect(4, hy, 14, 10, 2, pal::kGrey5);
    img.hline(6, 15, hy, pal::kGrey6);
    img.hline(5, 9, hy + 1, pal::kWhite);
    img.vline(4, hy + 2, hy + 7, pal::kGrey6);
    img.hline(5, 16, hy + 9, pal::kGrey3);
    img.hline(4, 17, hy + 8, pal::kGrey4);
    img.vline(17, hy + 2, hy + 7, pal::kGrey4);
    img.set(4, hy + 8, pal::kGrey4);
    // A warm stripe on the cheek.
    img.fill_rect(14, hy + 5, 3, 2, pal::kRust3);
    img.set(14, hy + 5, pal::kRust4);
    // Visor with the eye looking ahead (left).
    img.fill_round_rect(5, hy + 2, 9, 6, 1, pal::kNight);
    img.hline(6, 12, hy + 7, pal::kGrey0);
    if (p.blink) {
        img.hline(6, 8, hy + 5, pal::kTeal3);
    } else if (p.sad) {
        img.fill_rect(6, hy + 5, 3, 2, pal::kTeal3);
        img.set(6, hy + 5, pal::kCyan);
    } else {
        img.fill_rect(6, hy + 3, 3, 3, pal::kCyan);
        img.set(6, hy + 3, pal::kWhite);
        img.hline(6, 8, hy + 6, pal::kTeal3);
    }
    img.set(12, hy + 3, pal::kGrey1); // glint on the glass

    // Antenna and its sprout.
    int top = hy - 1;
    img.set(13, top, pal::kGrey3);
    img.set(13, top - 1, pal::kGreen2);
    int lx = 13 + p.leaf;
    img.set(lx - 1, top - 2, pal::kGreen4);
    img.set(lx - 2, top - 2, pal::kGreen5);
    img.set(lx - 2, top - 3, pal::kGreen6);
    img.set(lx - 3, top - 3, pal::kGreen5);
    img.set(lx + 1, top - 2, pal::kGreen3);
    img.set(lx + 2, top - 3, pal::kGreen4);
    img.set(lx, top - 2, pal::kGreen3);

    img.outline(pal::kInk);
    return img;
}

} // namespace

std::vector<Image> robot_frames() {
    std::vector<Image> frames;
    // Idle: breathe down and up, blink once, the sprout sways.
    static constexpr int bob[kRobotIdleFrames] = {0, 0, 1, 1};
    static constexpr int leaf[kRobotIdleFrames] = {0, -1, 0, 1};
    for (int i = 0; i < kRobotIdleFrames; ++i) {
        Pose p;
        p.bob = bob[i];
        p.leaf = leaf[i];
        p.blink = i == 3;
        frames.push_back(draw_robot(p));
    }
    // Walk: contact, down, passing, for each foot in turn.
    struct Step {
        int fdx, flift, bdx, blift, bob;
    };
    static constexpr Step steps[kRobotWalkFrames] = {
        {-2, 0, 2, 0, 0}, {-1, 0, 1, 1, 1}, {0, 0, 0, 2, 0},
        {2, 0, -2, 0, 0}, {1, 1, -1, 0, 1}, {0, 2, 0, 0, 0},
    };
    for (const Step& s : steps) {
        Pose p;
        p.front_dx = s.fdx;
        p.front_lift = s.flift;
        p.back_dx = s.bdx;
        p.back_lift = s.blift;
        p.bob = s.bob;
        p.arm_dx = -s.fdx / 2;
        p.leaf = s.bob ? 1 : 0;
        frames.push_back(draw_robot(p));
    }
    return frames;
}

Image robot_pose(int scale, bool sad) {
    Pose p;
    p.sad = sad;
    p.leaf = sad ? 1 : -1;
    Image one = draw_robot(p);
    if (sad) {
        // Dust and rust on a robot left alone too long.
        one.replace(pal::kGreen5, pal::kSmog3);
        one.replace(pal::kGreen6, pal::kSmog4);
        one.replace(pal::kGreen4, pal::kSmog2);
        one.replace(pal::kGreen3, pal::kSmog1);
        one.set(8, 14, pal::kRust2);
        one.set(15, 9, pal::kRust1);
    }
    Image big(one.width() * scale, one.height() * scale);
    big.blit_scaled(one, 0, 0, scale);
    return big;
}

std::vector<Image> explosion_frames() {
    std::vector<Image> frames;
    const int c = kExplosionFrame / 2;
    // Bits of the robot flying off: angle, speed in pixels per frame.
    struct Bit {
        double angle, speed;
        Rgba colour;
    };
    static const Bit bits[] = {{-2.6, 2.0, pal::kGrey5}, {-1.2, 2.4, pal::kGrey4},
                               {-0.3, 1.8, pal::kGrey5}, {0.8, 1.6, pal::kGrey3},
                               {2.2, 1.9, pal::kCyan},   {-1.9, 1.5, pal::kGreen5}};
    for (int f = 0; f < kExplosionFrames; ++f) {
        Image img(kExplosionFrame, kExplosionFrame);
        // From frame 3 a ring of smoke puffs swells, rises and thins out.
        if (f >= 3) {
            int puffs = 7;
            double spread = 5.0 + f * 1.4;
            int r = f < 6 ? 5 : 8 - f;
            Ramp smoke = f < 6 ? Ramp{pal::kGrey4, pal::kGrey3, pal::kGrey2}
                               : Ramp{pal::kGrey3, pal::kGrey2, pal::kGrey1};
            for (int i = 0; i < puffs; ++i) {
                double a = 2 * M_PI * i / puffs + f * 0.3;
                int px = c + int(std::lround(std::cos(a) * spread));
                int py = c + int(std::lround(std::sin(a) * spread * 0.8)) - (f - 3);
                shaded_ellipse(img, px, py, r + (i % 2), r + (i % 2), smoke);
            }
            if (f < 6) {
                shaded_ellipse(img, c, c - (f - 3), r + 1, r + 1, smoke);
            }
        }
        // The fireball: white-hot at first, then burning down to embers.
        static constexpr double fire_r[kExplosionFrames] = {3, 6, 9, 11, 7, 4, 0, 0};
        if (fire_r[f] > 0) {
            for (int y = 0; y < kExplosionFrame; ++y) {
                for (int x = 0; x < kExplosionFrame; ++x) {
                    double dx = x - c + 0.5, dy = y - c + 0.5;
                    double a = std::atan2(dy, dx);
                    double wobble = 0.8 + 0.4 * value_noise((a + M_PI) * 6, f * 3.0, 2, 0, 9);
                    double t = std::sqrt(dx * dx + dy * dy) / (fire_r[f] * wobble);
                    if (t >= 1) {
                        continue;
                    }
                    Rgba fc = t < 0.35   ? (f < 2 ? pal::kWhite : pal::kCream)
                              : t < 0.6  ? pal::kGold
                              : t < 0.85 ? pal::kOrange
                                         : pal::kRed1;
                    if (f >= 4) {
                        fc = t < 0.5 ? pal::kGold : pal::kOrange;
                    }
                    img.set(x, y - (f >= 4 ? f - 3 : 0), fc);
                }
            }
        }
        if (f >= 1 && f < 7) {
            for (const Bit& b : bits) {
                double dist = 4 + b.speed * f * 1.6;
                int bx = c + int(std::cos(b.angle) * dist);
                int by = c + int(std::sin(b.angle) * dist) + f * f / 5; // they fall
                img.fill_rect(bx, by, 2, 2, b.colour);
                img.set(bx + 1, by + 1, pal::kInk);
            }
        }
        // Embers drifting in the smoke.
        if (f >= 4 && f < 7) {
            Rng rng(uint64_t(f) * 17);
            for (int i = 0; i < 5; ++i) {
                img.set(c + rng.range(-10, 10), c + rng.range(-11, 6),
                        i % 2 ? pal::kGold : pal::kOrange);
            }
        }
        frames.push_back(std::move(img));
    }
    return frames;
}

Image strip(const std::vector<Image>& frames) {
    if (frames.empty()) {
        return {};
    }
    Image out(frames[0].width() * int(frames.size()), frames[0].height());
    for (size_t i = 0; i < frames.size(); ++i) {
        out.blit(frames[i], int(i) * frames[0].width(), 0);
    }
    return out;
}

namespace {

// The robot's head with its sprout, 32x32.
Image icon_head() {
    Image h(32, 32);
    h.fill_round_rect(3, 9, 26, 20, 4, pal::kGrey5);
    h.hline(6, 25, 9, pal::kGrey6);
    h.hline(5, 14, 10, pal::kWhite);
    h.hline(5, 12, 11, pal::kWhite);
    h.vline(3, 13, 24, pal::kGrey6);
    h.hline(4, 27, 27, pal::kGrey3);
    h.hline(3, 28, 26, pal::kGrey4);
    h.hline(4, 27, 28, pal::kGrey3);
    h.vline(28, 13, 25, pal::kGrey4);
    h.fill_rect(22, 20, 5, 3, pal::kRust3);
    h.hline(22, 26, 20, pal::kRust4);
    h.fill_round_rect(5, 13, 16, 11, 2, pal::kNight);
    h.hline(7, 18, 23, pal::kGrey0);
    h.fill_round_rect(7, 15, 6, 6, 1, pal::kCyan);
    h.fill_rect(8, 16, 2, 2, pal::kWhite);
    h.hline(7, 12, 21, pal::kTeal3);
    h.set(18, 15, pal::kGrey1);
    h.set(17, 16, pal::kGrey1);
    // The antenna and its two-leaf sprout.
    h.vline(21, 6, 8, pal::kGrey3);
    h.vline(22, 6, 8, pal::kGrey4);
    h.vline(21, 3, 5, pal::kGreen2);
    h.fill_polygon({{21, 4}, {14, 1}, {13, 3}, {16, 5}}, pal::kGreen4);
    h.line(15, 2, 19, 3, pal::kGreen6);
    h.fill_polygon({{22, 4}, {28, 0}, {29, 2}, {25, 5}}, pal::kGreen3);
    h.line(24, 3, 27, 1, pal::kGreen5);
    h.outline(pal::kInk);
    return h;
}

} // namespace

Image window_icon() {
    // Doubled: big enough to read in a task bar.
    return app_icon(64);
}

Image app_icon(int size) {
    Image icon(size, size);
    icon.blit_scaled(icon_head(), 0, 0, std::max(1, size / 32));
    return icon;
}

Image leaf_icon() {
    Image img(16, 16);
    img.vline(8, 8, 14, pal::kGreen3);
    img.set(7, 14, pal::kGreen2);
    img.set(9, 14, pal::kGreen2);
    img.fill_polygon({{8, 9}, {2, 5}, {3, 2}, {7, 4}}, pal::kGreen4);
    img.line(3, 3, 7, 7, pal::kGreen5);
    img.fill_polygon({{8, 8}, {14, 3}, {13, 8}, {10, 10}}, pal::kGreen5);
    img.line(13, 4, 9, 8, pal::kGreen6);
    img.set(3, 2, pal::kGreen6);
    img.outline(pal::kInk);
    return img;
}

} // namespace rw::art
