/*
 * Builds preview pictures in which the generated art can be judged in use and side by side. A
 * small map of characters goes through autotile, which picks an atlas index for each cell from its
 * neighbours; sample_world draws those tiles and then the sprites over them, and sample_scene sets
 * the result before a backdrop. The contact sheet gathers such previews, the given pictures and
 * the palette as pairs of image and scale, and flow_sheet arranges them in rows. Order matters
 * throughout, since later drawing covers earlier drawing.
 */
#include "tools/artgen/contact_sheet.h"

#include "tools/artgen/backgrounds.h"
#include "tools/artgen/scenery.h"
#include "tools/artgen/sprites.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace rw::art {
namespace {

using tiles::index_of;
using tiles::kTile;

// The test level: '#' ground, '=' platform, '~' liquid ('l' with something
// floating), 'w' deep liquid; decorations by letter (an upper-case letter is
// a tall piece whose top fills the cell above); 'R' the robot, 'X' a box,
// 'E' a pollution spot, 'g' a garbage piece.
const std::vector<std::string> kLevel = {
    "........................................", "........................................",
    "........................................", "........................................",
    "........................................", "........................................",
    "...........................====.........", "........................................",
    "................A..f....................", "..............########.............S.o..",
    "..............########............######", "........===...#######.............######",
    "................v..h...........#..######", "...............................#..######",
    "..............................##..######", "...t.R..X..C....E.g.p.....#....#.r.....#",
    "##################~~~~l~~~##############", "##################wwwwwwww##############",
    "########################################", "########################################",
    "########################################", "########################################",
    "########################################",
};

// Beyond the map only '#' matches, so ground at the border gets no edge there, while a platform
// touching it still ends. The row is tested before its length is read, and rows may differ in
// length.
bool is(const std::vector<std::string>& rows, int x, int y, char c) {
    if (y < 0 || y >= int(rows.size()) || x < 0 || x >= int(rows[size_t(y)].size())) {
        return c == '#'; // the world goes on beyond the map
    }
    return rows[size_t(y)][size_t(x)] == c;
}

int ground_role(const std::vector<std::string>& rows, int x, int y) {
    // Liquid counts as ground for the cells beneath it: a pool has a bed, not a lawn.
    auto g = [&](int dx, int dy) {
        // Liquid counts only in the row above, diagonals included. Beside a pool it does not, so
        // the banks still get their edge tiles.
        return is(rows, x + dx, y + dy, '#') ||
               (dy < 0 && (is(rows, x + dx, y + dy, 'w') || is(rows, x + dx, y + dy, '~') ||
                           is(rows, x + dx, y + dy, 'l')));
    };
    // Each flag is true when that side is open. The cases below run from most open sides to
    // fewest, and the later ones rely on the earlier ones having returned.
    bool n = !g(0, -1), s = !g(0, 1), w = !g(-1, 0), e = !g(1, 0);
    if (n && s && w && e) {
        return index_of("block_single");
    }
    if (w && e) {
        return index_of(n ? "column_top" : s ? "column_bottom" : "column_middle");
    }
    if (n && s) {
        return index_of(w ? "ledge_left" : e ? "ledge_right" : "ledge_middle");
    }
    if (n || s || w || e) {
        static const char* names[3][3] = {
            {"ground_top_left", "ground_top", "ground_top_right"},
            {"ground_left", "ground_fill", "ground_right"},
            {"ground_bottom_left", "ground_bottom", "ground_bottom_right"}};
        // Opposite sides can no longer both be open here, so one row and one column describe the
        // cell. Open above and to the right gives names[0][2], "ground_top_right".
        return index_of(names[n ? 0 : s ? 2 : 1][w ? 0 : e ? 2 : 1]);
    }
    // All four sides are ground from here on, so only a missing diagonal can matter. If several
    // are missing, the first one tested decides.
    if (!g(-1, -1)) {
        return index_of("inner_top_left");
    }
    if (!g(1, -1)) {
        return index_of("inner_top_right");
    }
    if (!g(-1, 1)) {
        return index_of("inner_bottom_left");
    }
    if (!g(1, 1)) {
        return index_of("inner_bottom_right");
    }
    // Hashing the cell position keeps the choice the same on every call: about one cell in nine
    // gets each alternative, the other seven the plain fill.
    uint32_t h = hash3(x, y, 1) % 9;
    return index_of(h == 0 ? "ground_fill_alt_a" : h == 1 ? "ground_fill_alt_b" : "ground_fill");
}

// Multiplies colours as the game's tints do; only for previews, since the
// result leaves the palette.
Image tinted(const Image& img, double r, double g, double b) {
    Image out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            Rgba c = img.get(x, y);
            if (!c.transparent()) {
                // Each channel is scaled, limited to 255 and cut to a whole number: 200 at 0.32
                // gives 64. Pixels that are not transparent come out fully opaque.
                auto m = [](uint8_t v, double f) { return uint8_t(std::clamp(v * f, 0.0, 255.0)); };
                out.set(x, y, {m(c.r, r), m(c.g, g), m(c.b, b), 255});
            }
        }
    }
    return out;
}

void blit_tile(Image& dst, const Image& atlas, int index, int x, int y) {
    // Atlas indices count along a row and then down, so index kColumns is the first tile of the
    // second row. The index must not be negative; callers filter out -1.
    int col = index % tiles::kColumns, row = index / tiles::kColumns;
    dst.blit(atlas.crop(col * kTile, row * kTile, kTile, kTile), x, y);
}

// The world of the test level without its backdrop.
Image sample_world(Era era) {
    Image atlas = build_atlas(era);
    Image world(kViewW, kViewH);
    auto roles = autotile(kLevel);
    for (int y = 0; y < int(kLevel.size()); ++y) {
        for (int x = 0; x < int(kLevel[size_t(y)].size()); ++x) {
            if (roles[size_t(y)][size_t(x)] >= 0) {
                blit_tile(world, atlas, roles[size_t(y)][size_t(x)], x * kTile, y * kTile);
            }
        }
    }
    bool past = era == Era::Swamp;
    // Sprites need a second pass because some reach outside their cell, such as the robot starting
    // at px - 4. In a single pass the tiles drawn afterwards would cover those parts.
    for (int y = 0; y < int(kLevel.size()); ++y) {
        for (int x = 0; x < int(kLevel[size_t(y)].size()); ++x) {
            char c = kLevel[size_t(y)][size_t(x)];
            int px = x * kTile, py = y * kTile, bottom = py + kTile;
            if (c == 'R') {
                world.blit(robot_frames()[0], px - 4, bottom - kRobotFrame);
            } else if (c == 'X') {
                world.blit(past ? crate() : trash_heap(), px, py);
            } else if (c == 'g') {
                world.blit(garbage_pieces()[0], px + 2, bottom - kGarbageFrame);
            } else if (c == 'E') {
                // The default look of a pollution spot, as the game tints it.
                Image trash = build_atlas(Era::Trash);
                Image b = tinted(trash.crop(tiles::kSpriteB.x, tiles::kSpriteB.y, 16, 32), 0.92,
                                 0.84, 0.72);
                Image a = tinted(trash.crop(tiles::kSpriteA.x, tiles::kSpriteA.y, 16, 32), 0.78,
                                 0.78, 0.72);
                // Both crops are 16 wide and centred 9 to the left and 10 to the right of px + 8,
                // so they start at px - 9 and px + 10. The final 1 and 3 sink them that many rows
                // below the cell's floor.
                world.blit(b, px + 8 - 9 - 8, bottom - 32 + 1);
                world.blit(a, px + 8 + 10 - 8, bottom - 32 + 3);
            }
        }
    }
    return world;
}

} // namespace

// The result has the same shape as rows, with -1 where no tile is drawn. Rows must be handled from
// top to bottom, because a tall decoration writes into the row above after that row has been
// filled.
std::vector<std::vector<int>> autotile(const std::vector<std::string>& rows) {
    std::vector<std::vector<int>> out(rows.size());
    for (int y = 0; y < int(rows.size()); ++y) {
        const std::string& row = rows[size_t(y)];
        out[size_t(y)].assign(row.size(), -1);
        for (int x = 0; x < int(row.size()); ++x) {
            char c = row[size_t(x)];
            int role = -1;
            if (c == '#') {
                role = ground_role(rows, x, y);
            } else if (c == '=') {
                // Only another '=' continues a platform, so "====" becomes left, middle, middle,
                // right, and an end resting against ground still gets its end tile.
                bool l = is(rows, x - 1, y, '='), r = is(rows, x + 1, y, '=');
                role = index_of(!l && !r ? "platform_single"
                                : !l     ? "platform_left"
                                : !r     ? "platform_right"
                                         : "platform_middle");
            } else if (c == '~' || c == 'l') {
                // The first match wins: a floating piece hides the bank shape, and a pool one cell
                // wide takes the left bank.
                role = index_of(c == 'l'                  ? "liquid_surface_floating"
                                : is(rows, x - 1, y, '#') ? "liquid_surface_left"
                                : is(rows, x + 1, y, '#') ? "liquid_surface_right"
                                                          : "liquid_surface");
            } else if (c == 'w') {
                role = index_of("liquid_deep");
            } else {
                static const std::pair<char, const char*> decos[] = {
                    {'t', "deco_tuft"},      {'f', "deco_small_a"},   {'m', "deco_small_b"},
                    {'r', "deco_stone"},     {'p', "deco_sprigs"},    {'o', "deco_round"},
                    {'h', "deco_hanging_a"}, {'v', "deco_hanging_b"}, {'A', "tall_a_bottom"},
                    {'B', "tall_b_bottom"},  {'C', "tall_c_bottom"},  {'S', "tall_sign_bottom"}};
                // Empty cells and the sprite letters match nothing here and keep -1; sample_world
                // draws the sprites itself.
                for (auto [k, name] : decos) {
                    if (c == k) {
                        role = index_of(name);
                    }
                }
                if (role >= 0 && c >= 'A' && c <= 'Z' && y > 0) {
                    // The top half must sit directly above the bottom half in the atlas, one row
                    // of kColumns earlier. It replaces whatever the cell above held, and the row
                    // above must reach this column. On the first row the top is dropped.
                    out[size_t(y - 1)][size_t(x)] = role - tiles::kColumns;
                }
            }
            out[size_t(y)][size_t(x)] = role;
        }
    }
    return out;
}

Image sample_scene(Era era) {
    Image scene(kViewW, kViewH);
    if (era == Era::Swamp) {
        // Layers go from back to front, sky first, so the nearer ones cover it. The past mood is
        // fixed here, and any era but the swamp falls to the junk layers.
        for (const Image& l :
             {swamp_sky(past_mood()), swamp_far(past_mood()), swamp_near(past_mood())}) {
            scene.blit(l, 0, 0);
        }
    } else {
        for (const Image& l : {junk_sky(), junk_far(), junk_near()}) {
            scene.blit(l, 0, 0);
        }
    }
    scene.blit(sample_world(era), 0, 0);
    return scene;
}

namespace {

// The items (picture and scale) flowed into rows across `width`, each on a
// checkerboard that shows its transparent parts.
Image flow_sheet(const std::vector<std::pair<Image, int>>& items, int width, int margin) {
    struct Placed {
        int x, y;
    };
    // Places are worked out first because the sheet's height is known only once all rows have been
    // filled.
    std::vector<Placed> at;
    int x = margin, y = margin, row_h = 0;
    for (const auto& [img, scale] : items) {
        int w = img.width() * scale, h = img.height() * scale;
        // The second test keeps an item wider than the sheet from wrapping when it is already
        // first in its row, which would only add an empty row.
        if (x + w + margin > width && x > margin) {
            x = margin;
            y += row_h + margin;
            row_h = 0;
        }
        at.push_back({x, y});
        x += w + margin;
        row_h = std::max(row_h, h);
    }
    Image sheet(width, y + row_h + margin, pal::kNight);
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& [img, scale] = items[i];
        // A checkerboard behind each picture shows its transparent parts.
        for (int j = 0; j < img.height() * scale; ++j) {
            for (int k = 0; k < img.width() * scale; ++k) {
                // The squares are 8 sheet pixels whatever the item's scale, counted from its own
                // corner. They must be laid before the picture, which would otherwise be covered.
                sheet.set(at[i].x + k, at[i].y + j,
                          ((k / 8 + j / 8) % 2) ? pal::kGrey4 : pal::kGrey3);
            }
        }
        sheet.blit_scaled(img, at[i].x, at[i].y, scale);
    }
    return sheet;
}

} // namespace

Image contact_sheet(const std::vector<Output::Picture>& pictures) {
    // Three previews of the test level on top: the past, the future as it
    // looks at 0 % restoration (the world under its dark tint), and the
    // future at 100 %. Then every picture, small ones enlarged.
    constexpr int kMargin = 8, kWidth = 3 * kViewW + 4 * kMargin;
    std::vector<std::pair<Image, int>> items; // picture and scale
    Image future_bg(kViewW, kViewH);
    for (const Image& l : {junk_sky(), junk_far(), junk_near()}) {
        future_bg.blit(l, 0, 0);
    }
    Image world = sample_world(Era::Trash);
    Image dark = future_bg, bright = future_bg;
    // Only the world is tinted, before it meets the backdrop, so the backdrop keeps its own
    // colours in both previews.
    dark.blit(tinted(world, 0.32, 0.32, 0.35), 0, 0);
    bright.blit(tinted(world, 0.92, 0.95, 0.82), 0, 0);
    // These three must come first: with four margins they fill the sheet's width exactly, and
    // flow_sheet wraps only when an item goes beyond it.
    items.push_back({sample_scene(Era::Swamp), 1});
    items.push_back({dark, 1});
    items.push_back({bright, 1});
    // The levels' backdrop layers are shown as one scene per level and era.
    std::vector<std::pair<std::string, size_t>> scenes;
    for (const auto& p : pictures) {
        if (p.path.starts_with("textures/backgrounds/") &&
            p.path.find("_level") != std::string::npos) {
            // With the layer name cut out, all layers of a scene share one key: "a_level1_sky.png"
            // and "a_level1_far.png" both become "a_level1.png".
            std::string key = p.path;
            for (const char* layer : {"_sky", "_far", "_near"}) {
                if (size_t at = key.find(layer); at != std::string::npos) {
                    key.erase(at, std::string_view(layer).size());
                }
            }
            auto seen = std::find_if(scenes.begin(), scenes.end(),
                                     [&](const auto& e) { return e.first == key; });
            if (seen == scenes.end()) {
                // The scene is remembered by its index in items, since later additions may move
                // the images in memory. The canvas takes the size of the first layer met.
                scenes.push_back({key, items.size()});
                items.push_back({Image(p.image.width(), p.image.height()), 1});
                // Adding to scenes may invalidate the iterator, so it is taken afresh before use.
                seen = scenes.end() - 1;
            }
            // Layers stack in the order they arrive, so the caller has to list sky before far and
            // far before near.
            items[seen->second].first.blit(p.image, 0, 0);
            continue;
        }
        if (p.path.starts_with("textures/tilesets/")) {
            // Only the painted parts of an atlas: the tile rows and the sprite strip.
            items.push_back({p.image.crop(0, 0, 8 * kTile, 8 * kTile), 3});
            items.push_back({p.image.crop(224, 480, 96, 32), 3});
            continue;
        }
        int longest = std::max(p.image.width(), p.image.height());
        // Up to 16 pixels on the longer side is enlarged six times, so a 16 pixel icon shows at
        // 96. Anything else up to 64 high, long strips included, gets three times, and the rest
        // stays as it is.
        int scale = longest <= 16 ? 6 : p.image.height() <= 64 ? 3 : 1;
        if (p.image.width() * scale > kWidth - 2 * kMargin) {
            // Takes the largest whole factor that still fits between the margins. A picture wider
            // than that would divide to 0, so it is held at 1.
            scale = std::max(1, (kWidth - 2 * kMargin) / p.image.width());
        }
        items.push_back({p.image, scale});
    }
    // The palette as swatches.
    Image swatches(int(kPalette.size()) * 12, 12);
    for (size_t i = 0; i < kPalette.size(); ++i) {
        // One 12 pixel square per colour in palette order, doubled to 24 on the sheet by the scale
        // below.
        swatches.fill_rect(int(i) * 12, 0, 12, 12, kPalette[i].colour);
    }
    items.push_back({swatches, 2});

    return flow_sheet(items, kWidth, kMargin);
}

} // namespace rw::art
