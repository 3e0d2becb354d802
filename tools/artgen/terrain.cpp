// Ground tiles. Each tile is painted as the middle of a 3x3 neighbourhood of
// ground and air: every pixel finds its nearest air pixel and takes its colour
// from how far away that is and in which direction (grass or rusted plate
// towards the sky, lit or shaded walls to the sides, dark undersides below).
// Because the neighbours take part, the edges of adjacent tiles line up.
// Surface details depend only on the pixel's column, and fill details stay
// inside their tile, so any two tiles placed side by side join without seams.

#include "tools/artgen/draw.h"
#include "tools/artgen/noise.h"
#include "tools/artgen/tileset.h"

#include <cmath>

namespace rw::art {
namespace {

using tiles::Ground;
using tiles::kTile;

constexpr int kSearch = 9;

// Rows of air left at the top of a tile that has the sky above it, by column;
// grass blades or junk poke up into them.
int top_inset(Era era, int x) {
    static constexpr int swamp[16] = {3, 3, 2, 2, 2, 3, 3, 3, 2, 2, 3, 3, 3, 2, 2, 3};
    static constexpr int trash[16] = {2, 2, 2, 2, 2, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};
    return era == Era::Swamp ? swamp[x & 15] : trash[x & 15];
}

int bottom_inset(int x) {
    static constexpr int v[16] = {1, 1, 2, 2, 1, 1, 1, 2, 2, 2, 1, 1, 2, 1, 1, 1};
    return v[x & 15];
}

// Ground of the neighbourhood cell (cx, cy), each in 0..2; cells outside the
// 3x3 are taken as ground.
bool cell_ground(const Ground& g, int cx, int cy) {
    if (cx < 0 || cy < 0 || cx > 2 || cy > 2) {
        return true;
    }
    static constexpr int kIndex[3][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
    switch (kIndex[cy][cx]) {
    case 0:
        return g.nw;
    case 1:
        return g.n;
    case 2:
        return g.ne;
    case 3:
        return g.w;
    case 5:
        return g.e;
    case 6:
        return g.sw;
    case 7:
        return g.s;
    case 8:
        return g.se;
    default:
        return true;
    }
}

// Whether the pixel (vx, vy) of the 48x48 neighbourhood is ground.
bool ground_px(Era era, const Ground& g, int vx, int vy) {
    int cx = vx >= 0 ? vx / kTile : -1, cy = vy >= 0 ? vy / kTile : -1;
    if (!cell_ground(g, cx, cy)) {
        return false;
    }
    int lx = pmod(vx, kTile), ly = pmod(vy, kTile);
    bool sky = !cell_ground(g, cx, cy - 1), below = !cell_ground(g, cx, cy + 1);
    bool left = !cell_ground(g, cx - 1, cy), right = !cell_ground(g, cx + 1, cy);
    int top = sky ? top_inset(era, lx) : 0;
    int bottom = below ? kTile - 1 - bottom_inset(lx) : kTile - 1;
    if (ly < top || ly > bottom) {
        return false;
    }
    // Round the outer corners a little.
    constexpr int r = 3;
    auto outside = [&](int ox, int oy) {
        double dx = lx - ox, dy = ly - oy;
        return dx * dx + dy * dy > (r + 0.3) * (r + 0.3);
    };
    if (sky && left && lx < r && ly < top + r && outside(r, top + r)) {
        return false;
    }
    if (sky && right && lx > kTile - 1 - r && ly < top + r && outside(kTile - 1 - r, top + r)) {
        return false;
    }
    if (below && left && lx < r && ly > bottom - r && outside(r, bottom - r)) {
        return false;
    }
    if (below && right && lx > kTile - 1 - r && ly > bottom - r &&
        outside(kTile - 1 - r, bottom - r)) {
        return false;
    }
    return true;
}

enum class Face { Top, Left, Right, Bottom, Inside };

struct Depth {
    double d = 99; // distance to the nearest air pixel; 99 when none is near
    Face face = Face::Inside;
};

Depth depth_at(Era era, const Ground& g, int x, int y) {
    Depth best;
    int vx = x + kTile, vy = y + kTile;
    for (int dy = -kSearch; dy <= kSearch; ++dy) {
        for (int dx = -kSearch; dx <= kSearch; ++dx) {
            double d = std::sqrt(double(dx * dx + dy * dy));
            if (d > kSearch || d >= best.d || ground_px(era, g, vx + dx, vy + dy)) {
                continue;
            }
            best.d = d;
            if (dy < 0 && -dy >= std::abs(dx)) {
                best.face = Face::Top;
            } else if (dy > 0 && dy >= std::abs(dx)) {
                best.face = Face::Bottom;
            } else {
                best.face = dx < 0 ? Face::Left : Face::Right;
            }
        }
    }
    return best;
}

// How deep the surface band (moss, rusted plate) reaches in a column.
int band_depth(Era era, int x) {
    static constexpr int swamp[16] = {6, 7, 7, 8, 6, 5, 6, 7, 8, 8, 7, 6, 6, 7, 6, 5};
    static constexpr int trash[16] = {6, 6, 6, 6, 6, 6, 6, 8, 9, 6, 6, 6, 6, 7, 6, 6};
    return era == Era::Swamp ? swamp[x & 15] : trash[x & 15];
}

Rgba swamp_colour(const Depth& p, int x, int y) {
    double d = p.d;
    if (d < 1.5) {
        return p.face == Face::Top ? pal::kGreen1 : pal::kInk;
    }
    if (p.face == Face::Top) {
        int band = band_depth(Era::Swamp, x);
        if (d < 2.5) {
            return (x % 5 == 1) ? pal::kGreen5 : pal::kGreen6;
        }
        if (d < 4.5) {
            return bayer4(x, y) < (d - 2.5) / 3 ? pal::kGreen4 : pal::kGreen5;
        }
        if (d < band - 0.5) {
            return pal::kGreen4;
        }
        if (d < band + 0.5) {
            return pal::kGreen3;
        }
        if (d < band + 1.5) {
            return pal::kBrown1;
        }
    } else if (p.face == Face::Left && d < 2.5) {
        return pal::kBrown4;
    } else if (p.face == Face::Right && d < 3.0) {
        return pal::kBrown2;
    } else if (p.face == Face::Bottom) {
        if (d < 2.5) {
            return pal::kBrown1;
        }
        if (d < 3.5) {
            return pal::kBrown2;
        }
    }
    // Mud: lighter near the surface, darker in the depths.
    bool deep = d > 8.5 || (d > 6.5 && bayer4(x, y) < (d - 6.5) / 2);
    Rgba base = deep ? pal::kBrown2 : pal::kBrown3;
    double r = rand01(x, y, 11);
    if (r < 0.07) {
        return deep ? pal::kBrown1 : pal::kBrown2;
    }
    if (r > 0.975) {
        return pal::kBrown4;
    }
    return base;
}

Rgba trash_colour(const Depth& p, int x, int y) {
    double d = p.d;
    if (d < 1.5) {
        return pal::kInk;
    }
    if (p.face == Face::Top) {
        int band = band_depth(Era::Trash, x);
        if (d < 2.5) {
            return pal::kRust4;
        }
        if (d < 3.5) {
            return (x % 8 == 3) ? pal::kGrey6 : pal::kRust3;
        }
        if (d < 4.5) {
            return (x % 8 == 3) ? pal::kGrey2 : pal::kRust2;
        }
        if (d < band - 0.5) {
            return rand01(x, y, 5) < 0.2 ? pal::kRust1 : pal::kRust2;
        }
        if (d < band + 0.5) {
            return pal::kRust1;
        }
        if (d < band + 1.5) {
            return pal::kRust0;
        }
    } else if (p.face == Face::Left) {
        if (d < 2.5) {
            return pal::kGrey4;
        }
        if (d < 3.5) {
            return pal::kGrey3;
        }
    } else if (p.face == Face::Right && d < 3.0) {
        return pal::kGrey1;
    } else if (p.face == Face::Bottom) {
        if (d < 2.5) {
            return pal::kGrey0;
        }
        if (d < 3.5) {
            return pal::kGrey1;
        }
    }
    // Concrete blocks laid in courses, lit on their upper and left edges.
    bool deep = d > 8.5 || (d > 6.5 && bayer4(x, y) < (d - 6.5) / 2);
    int course = y / 8, joint = course % 2 ? 3 : 11;
    if (y % 8 == 7 || x == joint) {
        return deep ? pal::kSmog0 : pal::kSmog1;
    }
    if (y % 8 == 0 || x == (joint + 1) % 16) {
        return deep ? pal::kSmog2 : pal::kSmog3;
    }
    if (rand01(x, y, 23) < 0.04) {
        return deep ? pal::kSmog0 : pal::kSmog1;
    }
    return deep ? pal::kSmog1 : pal::kSmog2;
}

// A detail stamped into the fill; skipped where it would touch an edge band.
struct Stamp {
    const char* rows[6];
    int h;
};

void stamp(Image& img, const std::vector<Depth>& depth, int sx, int sy, const Stamp& s,
           std::initializer_list<Key> keys) {
    int w = 0;
    while (s.rows[0][w] != '\0') {
        ++w;
    }
    for (int j = 0; j < s.h; ++j) {
        for (int i = 0; i < w; ++i) {
            int x = sx + i, y = sy + j;
            if (x < 1 || y < 1 || x > kTile - 2 || y > kTile - 2) {
                return;
            }
            if (s.rows[j][i] != '.' &&
                (!img.opaque(x, y) || depth[size_t(y * kTile + x)].d < 7.5)) {
                return;
            }
        }
    }
    for (int j = 0; j < s.h; ++j) {
        ascii_at(img, sx, sy + j, {std::string_view(s.rows[j])}, keys);
    }
}

const std::initializer_list<Key> kStoneKeys{{'a', pal::kGrey5},
                                            {'b', pal::kGrey3},
                                            {'c', pal::kGrey1},
                                            {'r', pal::kBrown1},
                                            {'l', pal::kBrown4}};
const std::initializer_list<Key> kJunkKeys{
    {'t', pal::kTeal2}, {'T', pal::kTeal3}, {'r', pal::kRed0},
    {'R', pal::kRed1},  {'b', pal::kRust1}, {'B', pal::kRust3},
    {'m', pal::kGrey2}, {'M', pal::kGrey4}, {'k', pal::kSmog0}};

constexpr Stamp kPebble{{".ab.", "abbc", ".cc."}, 3};
constexpr Stamp kPebbleSmall{{"ab", "bc"}, 2};
constexpr Stamp kRoot{{"r....", ".rr..", "...rr"}, 3};
constexpr Stamp kRootUp{{"...r", ".rr.", "r..."}, 3};
constexpr Stamp kBigRock{{"..aab..", ".abbbbc", "abbbbbc", "bbbbbcc", ".cccc.."}, 5};
constexpr Stamp kRootKnot{{".r..r.", "rlrrl.", ".rllr.", "r.rr.r"}, 4};

constexpr Stamp kCan{{"RR", "rr"}, 2};
constexpr Stamp kBag{{".tT", "ttt"}, 2};
constexpr Stamp kRebar{{"B...", ".b..", "..b.", "...b"}, 4};
constexpr Stamp kCrack{{"k...", ".kk.", "...k"}, 3};
constexpr Stamp kTyre{{"..kkk..", ".kmmmk.", "km...mk", "km...mk", ".kmmmk.", "..kkk.."}, 6};
constexpr Stamp kPipe{{".MMM.", "MmkmM", "MkkkM", ".mmm."}, 4};

void add_fill_details(Era era, Image& img, const std::vector<Depth>& depth, int variant) {
    if (era == Era::Swamp) {
        const auto& key = kStoneKeys;
        if (variant == 0) {
            stamp(img, depth, 3, 4, kPebble, key);
            stamp(img, depth, 9, 10, kRoot, key);
        } else if (variant == 1) {
            stamp(img, depth, 5, 6, kBigRock, key);
            stamp(img, depth, 11, 2, kPebbleSmall, key);
        } else {
            stamp(img, depth, 6, 6, kRootKnot, key);
            stamp(img, depth, 2, 12, kPebbleSmall, key);
            stamp(img, depth, 11, 2, kRootUp, key);
        }
    } else {
        const auto& key = kJunkKeys;
        if (variant == 0) {
            stamp(img, depth, 5, 9, kCrack, key);
        } else if (variant == 1) {
            stamp(img, depth, 4, 5, kTyre, key);
            stamp(img, depth, 12, 12, kCan, key);
        } else {
            stamp(img, depth, 5, 6, kPipe, key);
            stamp(img, depth, 11, 2, kRebar, key);
            stamp(img, depth, 2, 12, kBag, key);
        }
    }
}

// Grass blades (swamp) or bits of junk (trash) in the air above the surface.
void add_surface_tufts(Era era, Image& img, const Ground& g) {
    if (g.n) {
        return;
    }
    for (int x = 0; x < kTile; ++x) {
        int top = top_inset(era, x);
        if (!img.opaque(x, top)) {
            continue; // a rounded corner
        }
        int h = int(hash3(x, 0, era == Era::Swamp ? 3 : 4) % 4);
        if (era == Era::Swamp) {
            for (int k = 1; k <= std::min(h, top); ++k) {
                img.set(x, top - k, k == h ? pal::kGreen6 : pal::kGreen4);
            }
        } else if (h == 3 && top >= 2) {
            img.set(x, top - 1, x % 2 ? pal::kGrey4 : pal::kRust3);
        }
    }
}

// Roots (swamp) or drips of oil (trash) hanging below the underside.
void add_underside(Era era, Image& img, const Ground& g) {
    if (g.s) {
        return;
    }
    for (int x = 2; x < kTile - 2; ++x) {
        int last = kTile - 1 - bottom_inset(x);
        if (!img.opaque(x, last)) {
            continue;
        }
        uint32_t h = hash3(x, 1, era == Era::Swamp ? 7 : 8) % 5;
        if (h < 3) {
            continue;
        }
        for (int y = last + 1; y < kTile; ++y) {
            img.set(x, y, era == Era::Swamp ? pal::kBrown1 : pal::kViolet0);
        }
    }
}

} // namespace

Image paint_terrain(Era era, const Ground& g, int variant) {
    Image img(kTile, kTile);
    std::vector<Depth> depth(size_t(kTile * kTile));
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            if (!ground_px(era, g, x + kTile, y + kTile)) {
                continue;
            }
            Depth p = depth_at(era, g, x, y);
            depth[size_t(y * kTile + x)] = p;
            img.set(x, y, era == Era::Swamp ? swamp_colour(p, x, y) : trash_colour(p, x, y));
        }
    }
    add_fill_details(era, img, depth, variant);
    add_surface_tufts(era, img, g);
    add_underside(era, img, g);
    return img;
}

} // namespace rw::art
