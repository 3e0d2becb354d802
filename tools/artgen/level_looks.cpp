// The three looks of the journey after the tutorial:
//   level1: a bright river meadow in the past; oil-black, muddy junk in the future;
//   level2: a dim blue-green bog at dusk; a future gone toxic green;
//   level3: an autumn swamp at sunset; a night machine yard of steel and red rust.
//   level4: a misty fen at dawn; a cold scrapyard of blue steel;
//   level5: a sunny cliff of mangroves at noon; a tower of orange rust;
//   level6: a swamp under the moon; a violet smog lit by cyan signs;
//   level7: a golden evening over the old forest; black ash and red embers.

#include "tools/artgen/level_looks.h"

#include <algorithm>

namespace rw::art {
namespace {

using namespace pal;

// clang-format off
const SwampMood kRiverMorning{
    {teal4, sky0, sky1, mist4, cream}, {0, 50, 110, 170, 222}, 5, 4,
    white, mist4, sky1,
    white, cream, 150, 56, 13,
    mist1, mist2, mist0, mist1, teal2, mist3, sky0, mist4,
    brown2, brown3, brown1, green3, green4, green2, green2,
    green2, green3, brown2, teal2, teal3, green4, green5,
    cream, 8,
};
const SwampMood kBogDusk{
    {teal0, teal1, violet0, violet1, mist0}, {0, 60, 118, 170, 214}, 5, 6,
    mist1, violet1, violet0,
    cream, mist2, 212, 150, 9,
    teal1, teal2, teal0, teal1, night, mist0, teal1, teal3,
    night, violet0, ink, teal1, teal2, teal0, teal2,
    teal0, teal1, violet0, green0, green1, teal2, teal3,
    toxic1, 46,
};
const SwampMood kAutumnSunset{
    {violet1, pink, rust4, gold, cream}, {0, 52, 112, 168, 214}, 5, 6,
    cream, pink, violet1,
    cream, gold, 508, 176, 24,
    rust2, rust3, brown2, brown3, brown1, rust4, rust3, gold,
    brown1, brown2, brown0, rust2, rust3, rust1, brown3,
    brown2, brown3, rust1, teal1, teal2, rust3, gold,
    gold, 22,
};
const SwampMood kFenDawn{
    {mist1, mist2, mist3, pink, cream}, {0, 58, 116, 172, 220}, 5, 8,
    white, mist4, mist2,
    cream, pink, 120, 200, 20,
    mist0, mist1, teal1, teal2, teal0, mist3, teal2, mist2,
    brown1, brown2, brown0, teal2, teal3, teal1, green3,
    teal2, teal3, brown3, teal1, teal3, green3, green4,
    cream, 6,
};
const SwampMood kCliffNoon{
    {sky0, sky1, mist4, white, white}, {0, 70, 140, 200, 250}, 4, 4,
    white, grey6, sky1,
    white, cream, 460, 40, 18,
    green3, green4, green2, green3, green1, mist3, teal3, teal4,
    brown2, brown3, brown1, green4, green5, green2, green5,
    green3, green5, brown3, teal3, teal4, green4, green6,
    gold, 4,
};
const SwampMood kMoonSwamp{
    {ink, night, violet0, violet1, teal1}, {0, 50, 110, 170, 230}, 5, 6,
    violet1, violet0, night,
    white, mist2, 300, 60, 14,
    violet0, violet1, teal0, teal1, night, teal1, teal0, teal2,
    night, violet0, ink, teal0, teal1, night, teal2,
    teal0, teal1, violet1, night, teal1, teal0, teal2,
    cyan, 40,
};
const SwampMood kGoldenEvening{
    {rust3, orange, rust4, gold, cream}, {0, 56, 110, 166, 216}, 5, 6,
    cream, gold, rust4,
    white, gold, 560, 150, 28,
    brown2, brown3, green1, green2, brown1, rust4, teal2, gold,
    brown1, brown3, brown0, green2, green3, green1, green4,
    green2, green4, brown2, teal2, teal3, green3, gold,
    gold, 30,
};
// clang-format on

// Long: a table of every level's tile colours, one entry per level, read
// best side by side.
std::vector<LevelLook> make_looks() {
    std::vector<LevelLook> looks;
    looks.push_back({
        "level1",
        {{green2, green3},
         {green3, green4},
         {green4, green5},
         {green5, green6},
         {teal1, teal2},
         {teal2, teal3},
         {teal3, teal4},
         {teal4, mist3}},
        {{rust0, ink},
         {rust1, brown1},
         {rust2, brown3},
         {rust3, brown5},
         {rust4, cream},
         {grey0, brown0},
         {grey1, brown1},
         {grey2, brown2},
         {grey3, brown3},
         {smog0, night},
         {smog1, grey0},
         {smog2, teal0},
         {smog3, teal1},
         {smog4, grey3},
         {smog5, grey4}},
        kRiverMorning,
    });
    looks.push_back({
        "level2",
        {{green1, teal0},
         {green2, teal1},
         {green3, teal2},
         {green4, teal3},
         {green5, teal4},
         {green6, mist3},
         {teal1, green1},
         {teal2, green2},
         {teal3, green3},
         {teal4, green4},
         {brown2, brown1},
         {brown3, brown2},
         {brown4, violet1},
         {brown5, mist1}},
        {{rust0, green0},
         {rust1, toxic0},
         {rust2, toxic0},
         {rust3, toxic1},
         {rust4, green6},
         {smog0, green0},
         {smog1, green1},
         {smog2, mist0},
         {smog3, mist1},
         {smog4, mist2}},
        kBogDusk,
    });
    looks.push_back({
        "level3",
        {{green1, brown1},
         {green2, rust1},
         {green3, rust2},
         {green4, rust3},
         {green5, rust4},
         {green6, gold},
         {teal2, teal1},
         {teal3, teal2}},
        {{rust0, red0},
         {rust1, red0},
         {rust2, red1},
         {rust3, orange},
         {rust4, gold},
         {smog0, night},
         {smog1, violet0},
         {smog2, violet1},
         {smog3, grey3},
         {smog4, grey4},
         {smog5, grey5}},
        kAutumnSunset,
    });
    looks.push_back({
        "level4",
        {{green1, teal0},
         {green2, teal1},
         {green3, mist0},
         {green4, mist1},
         {green5, mist2},
         {green6, mist4},
         {brown2, grey1},
         {brown3, grey2}},
        {{rust0, grey0},
         {rust1, teal0},
         {rust2, teal1},
         {rust3, teal2},
         {rust4, sky0},
         {smog0, ink},
         {smog1, grey0},
         {smog2, grey1},
         {smog3, grey2},
         {smog4, grey3},
         {smog5, grey4}},
        kFenDawn,
    });
    looks.push_back({
        "level5",
        {{green1, green2},
         {green2, green3},
         {green3, green4},
         {green4, green5},
         {green5, green6},
         {brown1, brown2},
         {brown2, brown4},
         {brown3, brown5}},
        {{rust0, brown0},
         {rust1, rust1},
         {rust2, orange},
         {rust3, rust4},
         {rust4, cream},
         {smog0, brown1},
         {smog1, brown2},
         {smog2, rust1},
         {smog3, rust2},
         {smog4, brown4},
         {smog5, brown5}},
        kCliffNoon,
    });
    looks.push_back({
        "level6",
        {{green1, night},
         {green2, violet0},
         {green3, teal1},
         {green4, teal2},
         {green5, teal3},
         {green6, cyan},
         {brown1, ink},
         {brown2, night},
         {brown3, violet0},
         {brown4, violet1}},
        {{rust0, night},
         {rust1, violet0},
         {rust2, violet1},
         {rust3, pink},
         {rust4, cyan},
         {smog0, ink},
         {smog1, night},
         {smog2, violet0},
         {smog3, violet1},
         {smog4, grey3},
         {smog5, grey4}},
        kMoonSwamp,
    });
    looks.push_back({
        "level7",
        {{green1, green0},
         {green2, green1},
         {green3, green2},
         {green4, green3},
         {green5, gold},
         {green6, cream},
         {teal2, teal1},
         {teal3, teal2}},
        {{rust0, ink},
         {rust1, red0},
         {rust2, red1},
         {rust3, orange},
         {rust4, gold},
         {smog0, ink},
         {smog1, night},
         {smog2, grey0},
         {smog3, grey1},
         {smog4, grey2},
         {smog5, grey3}},
        kGoldenEvening,
    });
    return looks;
}

} // namespace

const std::vector<LevelLook>& level_looks() {
    static const std::vector<LevelLook> looks = make_looks();
    return looks;
}

Image recoloured(const Image& img, const Recolour& table) {
    Image out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            Rgba c = img.get(x, y);
            auto hit = std::find_if(table.begin(), table.end(),
                                    [&](const auto& pair) { return pair.first == c; });
            out.set(x, y, hit == table.end() ? c : hit->second);
        }
    }
    return out;
}

} // namespace rw::art
