#pragma once
// Where each piece of terrain sits in the two tileset atlases. Both atlases
// share this layout, so a map painted with one reads with the other: the same
// tile index always has the same shape and the same collision, only the look
// changes between the swamp and the trash era. docs/assets.md lists the roles
// for level makers.

#include <array>
#include <string_view>

namespace rw::art::tiles {

constexpr int kTile = 16;
constexpr int kColumns = 20;
constexpr int kRows = 32;
constexpr int kAtlasWidth = kColumns * kTile; // 320
constexpr int kAtlasHeight = kRows * kTile;   // 512

constexpr int at(int col, int row) {
    return row * kColumns + col;
}

enum class Collision { None, Solid, OneWay };

// Which of the eight neighbours of a terrain tile are ground too.
struct Ground {
    bool n = true, s = true, e = true, w = true;
    bool nw = true, ne = true, sw = true, se = true;
};

struct Role {
    int index; // local tile index (a map's tile id minus the tileset's first id)
    const char* name;
    Collision collision;
    bool terrain; // painted from `ground`; otherwise a hand-drawn piece
    Ground ground;
};

constexpr Ground open(bool n, bool s, bool w, bool e) {
    Ground g;
    g.n = !n;
    g.s = !s;
    g.w = !w;
    g.e = !e;
    g.nw = g.n && g.w;
    g.ne = g.n && g.e;
    g.sw = g.s && g.w;
    g.se = g.s && g.e;
    return g;
}

constexpr Ground inner(bool nw, bool ne, bool sw, bool se) {
    Ground g;
    g.nw = !nw;
    g.ne = !ne;
    g.sw = !sw;
    g.se = !se;
    return g;
}

constexpr Collision kS = Collision::Solid;
constexpr Collision kO = Collision::OneWay;
constexpr Collision kN = Collision::None;

// clang-format off
inline constexpr std::array kRoles{
    // A 3x3 block of ground: corners, edges and the fill.
    Role{at(0, 0), "ground_top_left", kS, true, open(true, false, true, false)},
    Role{at(1, 0), "ground_top", kS, true, open(true, false, false, false)},
    Role{at(2, 0), "ground_top_right", kS, true, open(true, false, false, true)},
    Role{at(0, 1), "ground_left", kS, true, open(false, false, true, false)},
    Role{at(1, 1), "ground_fill", kS, true, open(false, false, false, false)},
    Role{at(2, 1), "ground_right", kS, true, open(false, false, false, true)},
    Role{at(0, 2), "ground_bottom_left", kS, true, open(false, true, true, false)},
    Role{at(1, 2), "ground_bottom", kS, true, open(false, true, false, false)},
    Role{at(2, 2), "ground_bottom_right", kS, true, open(false, true, false, true)},
    // A column one tile wide.
    Role{at(3, 0), "column_top", kS, true, open(true, false, true, true)},
    Role{at(3, 1), "column_middle", kS, true, open(false, false, true, true)},
    Role{at(3, 2), "column_bottom", kS, true, open(false, true, true, true)},
    // Inner corners: ground all round except the one diagonal named.
    Role{at(4, 0), "inner_top_left", kS, true, inner(true, false, false, false)},
    Role{at(5, 0), "inner_top_right", kS, true, inner(false, true, false, false)},
    Role{at(4, 1), "inner_bottom_left", kS, true, inner(false, false, true, false)},
    Role{at(5, 1), "inner_bottom_right", kS, true, inner(false, false, false, true)},
    // A ledge one tile high.
    Role{at(4, 2), "ledge_left", kS, true, open(true, true, true, false)},
    Role{at(5, 2), "ledge_middle", kS, true, open(true, true, false, false)},
    Role{at(6, 2), "ledge_right", kS, true, open(true, true, false, true)},
    // A lone block, and two more fills to break up large areas.
    Role{at(6, 0), "block_single", kS, true, open(true, true, true, true)},
    Role{at(7, 0), "ground_fill_alt_a", kS, true, open(false, false, false, false)},
    Role{at(7, 1), "ground_fill_alt_b", kS, true, open(false, false, false, false)},
    // Platforms the robot can jump through from below and stand on.
    Role{at(0, 3), "platform_left", kO, false, {}},
    Role{at(1, 3), "platform_middle", kO, false, {}},
    Role{at(2, 3), "platform_right", kO, false, {}},
    Role{at(3, 3), "platform_single", kO, false, {}},
    // Water in the swamp, oil sludge in the trash era.
    Role{at(0, 4), "liquid_surface_left", kN, false, {}},
    Role{at(1, 4), "liquid_surface", kN, false, {}},
    Role{at(2, 4), "liquid_surface_right", kN, false, {}},
    Role{at(3, 4), "liquid_deep", kN, false, {}},
    Role{at(4, 4), "liquid_surface_floating", kN, false, {}},
    // Small decorations standing on the ground below them...
    Role{at(0, 5), "deco_tuft", kN, false, {}},
    Role{at(1, 5), "deco_small_a", kN, false, {}},
    Role{at(2, 5), "deco_small_b", kN, false, {}},
    Role{at(3, 5), "deco_stone", kN, false, {}},
    Role{at(4, 5), "deco_sprigs", kN, false, {}},
    Role{at(5, 5), "deco_round", kN, false, {}},
    // ...and two hanging from the ground above them.
    Role{at(6, 5), "deco_hanging_a", kN, false, {}},
    Role{at(7, 5), "deco_hanging_b", kN, false, {}},
    // Tall decorations: top half in row 6, bottom half right below in row 7.
    Role{at(0, 6), "tall_a_top", kN, false, {}},
    Role{at(0, 7), "tall_a_bottom", kN, false, {}},
    Role{at(1, 6), "tall_b_top", kN, false, {}},
    Role{at(1, 7), "tall_b_bottom", kN, false, {}},
    Role{at(2, 6), "tall_c_top", kN, false, {}},
    Role{at(2, 7), "tall_c_bottom", kN, false, {}},
    Role{at(3, 6), "tall_sign_top", kN, false, {}},
    Role{at(3, 7), "tall_sign_bottom", kN, false, {}},
};
// clang-format on

// The local index of a role, or -1 for an unknown name.
constexpr int index_of(std::string_view name) {
    for (const Role& r : kRoles) {
        if (name == r.name) {
            return r.index;
        }
    }
    return -1;
}

// Rows 30 and 31 are not tiles: they hold 16x32 pixel-trash sprites that
// pollution spots cut out of the trash atlas by pixel region. The swamp atlas
// keeps plants at the same places.
struct SpriteSlot {
    int x, y, w, h;
    char letter;
};
constexpr SpriteSlot kSpriteA{296, 480, 16, 32, 'a'};
constexpr SpriteSlot kSpriteB{264, 480, 16, 32, 'b'};
constexpr SpriteSlot kSpriteC{232, 480, 16, 32, 'c'};
inline constexpr std::array kSpriteSlots{kSpriteA, kSpriteB, kSpriteC};

} // namespace rw::art::tiles
