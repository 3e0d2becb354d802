#pragma once
// The one palette every picture of the game is painted with. Pixels are
// either one of these colours at full opacity or fully transparent; the
// tests hold the art to that. Light falls from the top left.

#include <array>
#include <cstdint>

namespace rw::art {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba&) const = default;
    constexpr bool transparent() const { return a == 0; }
};

constexpr Rgba hex(uint32_t rgb) {
    return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
}

constexpr Rgba kClear{0, 0, 0, 0};

namespace pal {
// Outlines and the darkest shadows.
constexpr Rgba ink = hex(0x12101a);
constexpr Rgba night = hex(0x1e1b29);
// Cool greys: metal, the robot, stone.
constexpr Rgba grey0 = hex(0x2a2a35);
constexpr Rgba grey1 = hex(0x3c3d49);
constexpr Rgba grey2 = hex(0x53555f);
constexpr Rgba grey3 = hex(0x6d707a);
constexpr Rgba grey4 = hex(0x8d9098);
constexpr Rgba grey5 = hex(0xb0b3b8);
constexpr Rgba grey6 = hex(0xd3d5d4);
constexpr Rgba white = hex(0xf2f1e6);
// Warm greys: smog, concrete, dust.
constexpr Rgba smog0 = hex(0x3b3631);
constexpr Rgba smog1 = hex(0x544c43);
constexpr Rgba smog2 = hex(0x6f665a);
constexpr Rgba smog3 = hex(0x8b8170);
constexpr Rgba smog4 = hex(0xa89d86);
constexpr Rgba smog5 = hex(0xc7bd9f);
// Living greens: moss, leaves, reeds.
constexpr Rgba green0 = hex(0x13271f);
constexpr Rgba green1 = hex(0x1d3d2a);
constexpr Rgba green2 = hex(0x2a5a34);
constexpr Rgba green3 = hex(0x3d7d3c);
constexpr Rgba green4 = hex(0x5ba24a);
constexpr Rgba green5 = hex(0x86c85a);
constexpr Rgba green6 = hex(0xb9e57a);
// Greens seen through mist: far trees and the past's sky.
constexpr Rgba mist0 = hex(0x5f8f7a);
constexpr Rgba mist1 = hex(0x7fae93);
constexpr Rgba mist2 = hex(0xa3cbab);
constexpr Rgba mist3 = hex(0xc7e3c5);
constexpr Rgba mist4 = hex(0xe2f1dc);
constexpr Rgba sky0 = hex(0x8cc3c7);
constexpr Rgba sky1 = hex(0xb7dfd6);
// Swamp water.
constexpr Rgba teal0 = hex(0x123241);
constexpr Rgba teal1 = hex(0x1b4f5c);
constexpr Rgba teal2 = hex(0x2a7479);
constexpr Rgba teal3 = hex(0x45a096);
constexpr Rgba teal4 = hex(0x7ccab4);
constexpr Rgba cyan = hex(0x6ef2e2);
// Mud, wood, roots.
constexpr Rgba brown0 = hex(0x24170f);
constexpr Rgba brown1 = hex(0x3b2518);
constexpr Rgba brown2 = hex(0x583823);
constexpr Rgba brown3 = hex(0x7a5230);
constexpr Rgba brown4 = hex(0x9e7043);
constexpr Rgba brown5 = hex(0xc29a62);
// Rust.
constexpr Rgba rust0 = hex(0x4a1f14);
constexpr Rgba rust1 = hex(0x74341c);
constexpr Rgba rust2 = hex(0xa0522a);
constexpr Rgba rust3 = hex(0xc87638);
constexpr Rgba rust4 = hex(0xe6a05a);
// Fire, light, flowers.
constexpr Rgba gold = hex(0xf2cf5b);
constexpr Rgba cream = hex(0xfbefb0);
constexpr Rgba orange = hex(0xe8763a);
constexpr Rgba red0 = hex(0x8e2430);
constexpr Rgba red1 = hex(0xd4463b);
constexpr Rgba pink = hex(0xe27da0);
// Poison and oil sheen.
constexpr Rgba toxic0 = hex(0x5e8f1f);
constexpr Rgba toxic1 = hex(0xa6d934);
constexpr Rgba violet0 = hex(0x3a2f52);
constexpr Rgba violet1 = hex(0x6a5a8c);
} // namespace pal

struct NamedColour {
    const char* name;
    Rgba colour;
};

inline constexpr std::array kPalette{
    NamedColour{"ink", pal::ink},         NamedColour{"night", pal::night},
    NamedColour{"grey0", pal::grey0},     NamedColour{"grey1", pal::grey1},
    NamedColour{"grey2", pal::grey2},     NamedColour{"grey3", pal::grey3},
    NamedColour{"grey4", pal::grey4},     NamedColour{"grey5", pal::grey5},
    NamedColour{"grey6", pal::grey6},     NamedColour{"white", pal::white},
    NamedColour{"smog0", pal::smog0},     NamedColour{"smog1", pal::smog1},
    NamedColour{"smog2", pal::smog2},     NamedColour{"smog3", pal::smog3},
    NamedColour{"smog4", pal::smog4},     NamedColour{"smog5", pal::smog5},
    NamedColour{"green0", pal::green0},   NamedColour{"green1", pal::green1},
    NamedColour{"green2", pal::green2},   NamedColour{"green3", pal::green3},
    NamedColour{"green4", pal::green4},   NamedColour{"green5", pal::green5},
    NamedColour{"green6", pal::green6},   NamedColour{"mist0", pal::mist0},
    NamedColour{"mist1", pal::mist1},     NamedColour{"mist2", pal::mist2},
    NamedColour{"mist3", pal::mist3},     NamedColour{"mist4", pal::mist4},
    NamedColour{"sky0", pal::sky0},       NamedColour{"sky1", pal::sky1},
    NamedColour{"teal0", pal::teal0},     NamedColour{"teal1", pal::teal1},
    NamedColour{"teal2", pal::teal2},     NamedColour{"teal3", pal::teal3},
    NamedColour{"teal4", pal::teal4},     NamedColour{"cyan", pal::cyan},
    NamedColour{"brown0", pal::brown0},   NamedColour{"brown1", pal::brown1},
    NamedColour{"brown2", pal::brown2},   NamedColour{"brown3", pal::brown3},
    NamedColour{"brown4", pal::brown4},   NamedColour{"brown5", pal::brown5},
    NamedColour{"rust0", pal::rust0},     NamedColour{"rust1", pal::rust1},
    NamedColour{"rust2", pal::rust2},     NamedColour{"rust3", pal::rust3},
    NamedColour{"rust4", pal::rust4},     NamedColour{"gold", pal::gold},
    NamedColour{"cream", pal::cream},     NamedColour{"orange", pal::orange},
    NamedColour{"red0", pal::red0},       NamedColour{"red1", pal::red1},
    NamedColour{"pink", pal::pink},       NamedColour{"toxic0", pal::toxic0},
    NamedColour{"toxic1", pal::toxic1},   NamedColour{"violet0", pal::violet0},
    NamedColour{"violet1", pal::violet1},
};

constexpr bool in_palette(Rgba c) {
    if (c.a == 0) {
        return true;
    }
    for (const auto& e : kPalette) {
        if (e.colour == c) {
            return true;
        }
    }
    return false;
}

} // namespace rw::art
