/*
 * Builds the colours at compile time from 24-bit literals and answers whether a given pixel is one
 * of them. Drawing code takes the constants in pal by name, while in_palette searches kPalette, a
 * separate table that lists the same constants with printable names. The two are tied together
 * only by hand: a colour added to pal alone can be painted with but fails the check.
 */
#pragma once
// The one palette every picture of the game is painted with. Pixels are
// either one of these colours at full opacity or fully transparent; the
// tests hold the art to that. Light falls from the top left.

#include <array>
#include <cstdint>

namespace rw::art {

// Four 8-bit channels with straight defaults, so a default-built pixel equals kClear.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    // Compares alpha as well as the three colour channels, so two pixels that are both transparent
    // still differ if their hidden colour differs. Use transparent() to ask whether a pixel shows.
    constexpr bool operator==(const Rgba&) const = default;
    constexpr bool transparent() const { return a == 0; }
};

// Each cast keeps the low eight bits of the shifted value. For 0x12101a the shifts give 0x12,
// 0x1210 and 0x12101a, which are cut to 0x12, 0x10 and 0x1a. Alpha is fixed at 255, and a top byte
// in the argument would be dropped without notice.
constexpr Rgba hex(uint32_t rgb) {
    return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
}

// Written out in full because hex() can only make opaque colours.
constexpr Rgba kClear{0, 0, 0, 0};

namespace pal {
// Outlines and the darkest shadows.
constexpr Rgba kInk = hex(0x12101a);
constexpr Rgba kNight = hex(0x1e1b29);
// Cool greys: metal, the robot, stone.
constexpr Rgba kGrey0 = hex(0x2a2a35);
// In each numbered family a higher digit is lighter in red, green and blue alike, here and in the
// groups below. Shading code relies on this when it picks a neighbouring digit for a lit or shaded
// edge, so a changed value should stay between its neighbours.
constexpr Rgba kGrey1 = hex(0x3c3d49);
constexpr Rgba kGrey2 = hex(0x53555f);
constexpr Rgba kGrey3 = hex(0x6d707a);
constexpr Rgba kGrey4 = hex(0x8d9098);
constexpr Rgba kGrey5 = hex(0xb0b3b8);
constexpr Rgba kGrey6 = hex(0xd3d5d4);
// Slightly warm rather than pure white: blue, at 0xe6, is the lowest channel.
constexpr Rgba kWhite = hex(0xf2f1e6);
// Warm greys: smog, concrete, dust.
constexpr Rgba kSmog0 = hex(0x3b3631);
constexpr Rgba kSmog1 = hex(0x544c43);
constexpr Rgba kSmog2 = hex(0x6f665a);
constexpr Rgba kSmog3 = hex(0x8b8170);
constexpr Rgba kSmog4 = hex(0xa89d86);
constexpr Rgba kSmog5 = hex(0xc7bd9f);
// Living greens: moss, leaves, reeds.
constexpr Rgba kGreen0 = hex(0x13271f);
constexpr Rgba kGreen1 = hex(0x1d3d2a);
constexpr Rgba kGreen2 = hex(0x2a5a34);
constexpr Rgba kGreen3 = hex(0x3d7d3c);
constexpr Rgba kGreen4 = hex(0x5ba24a);
constexpr Rgba kGreen5 = hex(0x86c85a);
constexpr Rgba kGreen6 = hex(0xb9e57a);
// Greens seen through mist: far trees and the past's sky.
constexpr Rgba kMist0 = hex(0x5f8f7a);
constexpr Rgba kMist1 = hex(0x7fae93);
constexpr Rgba kMist2 = hex(0xa3cbab);
constexpr Rgba kMist3 = hex(0xc7e3c5);
constexpr Rgba kMist4 = hex(0xe2f1dc);
constexpr Rgba kSky0 = hex(0x8cc3c7);
constexpr Rgba kSky1 = hex(0xb7dfd6);
// Swamp water.
constexpr Rgba kTeal0 = hex(0x123241);
constexpr Rgba kTeal1 = hex(0x1b4f5c);
constexpr Rgba kTeal2 = hex(0x2a7479);
constexpr Rgba kTeal3 = hex(0x45a096);
constexpr Rgba kTeal4 = hex(0x7ccab4);
constexpr Rgba kCyan = hex(0x6ef2e2);
// Mud, wood, roots.
constexpr Rgba kBrown0 = hex(0x24170f);
constexpr Rgba kBrown1 = hex(0x3b2518);
constexpr Rgba kBrown2 = hex(0x583823);
constexpr Rgba kBrown3 = hex(0x7a5230);
constexpr Rgba kBrown4 = hex(0x9e7043);
constexpr Rgba kBrown5 = hex(0xc29a62);
// Rust.
constexpr Rgba kRust0 = hex(0x4a1f14);
constexpr Rgba kRust1 = hex(0x74341c);
constexpr Rgba kRust2 = hex(0xa0522a);
constexpr Rgba kRust3 = hex(0xc87638);
constexpr Rgba kRust4 = hex(0xe6a05a);
// Fire, light, flowers.
constexpr Rgba kGold = hex(0xf2cf5b);
constexpr Rgba kCream = hex(0xfbefb0);
constexpr Rgba kOrange = hex(0xe8763a);
constexpr Rgba kRed0 = hex(0x8e2430);
constexpr Rgba kRed1 = hex(0xd4463b);
constexpr Rgba kPink = hex(0xe27da0);
// Poison and oil sheen.
constexpr Rgba kToxic0 = hex(0x5e8f1f);
constexpr Rgba kToxic1 = hex(0xa6d934);
constexpr Rgba kViolet0 = hex(0x3a2f52);
constexpr Rgba kViolet1 = hex(0x6a5a8c);
} // namespace pal

struct NamedColour {
    const char* name;
    Rgba colour;
};

// The array's element type and length are deduced from the entries, so a new colour needs one more
// line here and no count to update. Being inline, it is one shared table for all the sources that
// include this header.
inline constexpr std::array kPalette{
    NamedColour{"ink", pal::kInk},         NamedColour{"night", pal::kNight},
    NamedColour{"grey0", pal::kGrey0},     NamedColour{"grey1", pal::kGrey1},
    NamedColour{"grey2", pal::kGrey2},     NamedColour{"grey3", pal::kGrey3},
    NamedColour{"grey4", pal::kGrey4},     NamedColour{"grey5", pal::kGrey5},
    NamedColour{"grey6", pal::kGrey6},     NamedColour{"white", pal::kWhite},
    NamedColour{"smog0", pal::kSmog0},     NamedColour{"smog1", pal::kSmog1},
    NamedColour{"smog2", pal::kSmog2},     NamedColour{"smog3", pal::kSmog3},
    NamedColour{"smog4", pal::kSmog4},     NamedColour{"smog5", pal::kSmog5},
    NamedColour{"green0", pal::kGreen0},   NamedColour{"green1", pal::kGreen1},
    NamedColour{"green2", pal::kGreen2},   NamedColour{"green3", pal::kGreen3},
    NamedColour{"green4", pal::kGreen4},   NamedColour{"green5", pal::kGreen5},
    NamedColour{"green6", pal::kGreen6},   NamedColour{"mist0", pal::kMist0},
    NamedColour{"mist1", pal::kMist1},     NamedColour{"mist2", pal::kMist2},
    NamedColour{"mist3", pal::kMist3},     NamedColour{"mist4", pal::kMist4},
    NamedColour{"sky0", pal::kSky0},       NamedColour{"sky1", pal::kSky1},
    NamedColour{"teal0", pal::kTeal0},     NamedColour{"teal1", pal::kTeal1},
    NamedColour{"teal2", pal::kTeal2},     NamedColour{"teal3", pal::kTeal3},
    NamedColour{"teal4", pal::kTeal4},     NamedColour{"cyan", pal::kCyan},
    NamedColour{"brown0", pal::kBrown0},   NamedColour{"brown1", pal::kBrown1},
    NamedColour{"brown2", pal::kBrown2},   NamedColour{"brown3", pal::kBrown3},
    NamedColour{"brown4", pal::kBrown4},   NamedColour{"brown5", pal::kBrown5},
    NamedColour{"rust0", pal::kRust0},     NamedColour{"rust1", pal::kRust1},
    NamedColour{"rust2", pal::kRust2},     NamedColour{"rust3", pal::kRust3},
    NamedColour{"rust4", pal::kRust4},     NamedColour{"gold", pal::kGold},
    NamedColour{"cream", pal::kCream},     NamedColour{"orange", pal::kOrange},
    NamedColour{"red0", pal::kRed0},       NamedColour{"red1", pal::kRed1},
    NamedColour{"pink", pal::kPink},       NamedColour{"toxic0", pal::kToxic0},
    NamedColour{"toxic1", pal::kToxic1},   NamedColour{"violet0", pal::kViolet0},
    NamedColour{"violet1", pal::kViolet1},
};

// A linear search, cheap enough for a table this small, and constexpr so that it can also run in a
// static_assert.
constexpr bool in_palette(Rgba c) {
    // Alpha zero passes whatever the other channels hold, so this test has to come before the
    // exact comparison below, which would turn down a transparent pixel.
    if (c.a == 0) {
        return true;
    }
    for (const auto& e : kPalette) {
        // Every entry has alpha 255, so a half-transparent ink, 0x12101a with alpha 128, matches
        // nothing and is rejected.
        if (e.colour == c) {
            return true;
        }
    }
    return false;
}

} // namespace rw::art
