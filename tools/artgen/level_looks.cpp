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
    {kTeal4, kSky0, kSky1, kMist4, kCream}, {0, 50, 110, 170, 222}, 5, 4,
    kWhite, kMist4, kSky1,
    kWhite, kCream, 150, 56, 13,
    kMist1, kMist2, kMist0, kMist1, kTeal2, kMist3, kSky0, kMist4,
    kBrown2, kBrown3, kBrown1, kGreen3, kGreen4, kGreen2, kGreen2,
    kGreen2, kGreen3, kBrown2, kTeal2, kTeal3, kGreen4, kGreen5,
    kCream, 8,
};
// The values bind to SwampMood's fields by position, here as in the other moods. Many neighbours
// are plain colours, so two swapped by mistake would still compile and only show in the picture.
// Keep the line breaks alike across the moods so that columns can be compared.
const SwampMood kBogDusk{
    {kTeal0, kTeal1, kViolet0, kViolet1, kMist0}, {0, 60, 118, 170, 214}, 5, 6,
    kMist1, kViolet1, kViolet0,
    kCream, kMist2, 212, 150, 9,
    kTeal1, kTeal2, kTeal0, kTeal1, kNight, kMist0, kTeal1, kTeal3,
    kNight, kViolet0, kInk, kTeal1, kTeal2, kTeal0, kTeal2,
    kTeal0, kTeal1, kViolet0, kGreen0, kGreen1, kTeal2, kTeal3,
    kToxic1, 46,
};
// As in each mood, the first list of five colours is matched by a list of five rising numbers
// starting at 0; change the two together.
const SwampMood kAutumnSunset{
    {kViolet1, kPink, kRust4, kGold, kCream}, {0, 52, 112, 168, 214}, 5, 6,
    kCream, kPink, kViolet1,
    kCream, kGold, 508, 176, 24,
    kRust2, kRust3, kBrown2, kBrown3, kBrown1, kRust4, kRust3, kGold,
    kBrown1, kBrown2, kBrown0, kRust2, kRust3, kRust1, kBrown3,
    kBrown2, kBrown3, kRust1, kTeal1, kTeal2, kRust3, kGold,
    kGold, 22,
};
const SwampMood kFenDawn{
    {kMist1, kMist2, kMist3, kPink, kCream}, {0, 58, 116, 172, 220}, 5, 8,
    kWhite, kMist4, kMist2,
    kCream, kPink, 120, 200, 20,
    kMist0, kMist1, kTeal1, kTeal2, kTeal0, kMist3, kTeal2, kMist2,
    kBrown1, kBrown2, kBrown0, kTeal2, kTeal3, kTeal1, kGreen3,
    kTeal2, kTeal3, kBrown3, kTeal1, kTeal3, kGreen3, kGreen4,
    kCream, 6,
};
// The last two of the five colours are both kWhite, so this list has only four distinct tones.
const SwampMood kCliffNoon{
    {kSky0, kSky1, kMist4, kWhite, kWhite}, {0, 70, 140, 200, 250}, 4, 4,
    kWhite, kGrey6, kSky1,
    kWhite, kCream, 460, 40, 18,
    kGreen3, kGreen4, kGreen2, kGreen3, kGreen1, kMist3, kTeal3, kTeal4,
    kBrown2, kBrown3, kBrown1, kGreen4, kGreen5, kGreen2, kGreen5,
    kGreen3, kGreen5, kBrown3, kTeal3, kTeal4, kGreen4, kGreen6,
    kGold, 4,
};
const SwampMood kMoonSwamp{
    {kInk, kNight, kViolet0, kViolet1, kTeal1}, {0, 50, 110, 170, 230}, 5, 6,
    kViolet1, kViolet0, kNight,
    kWhite, kMist2, 300, 60, 14,
    kViolet0, kViolet1, kTeal0, kTeal1, kNight, kTeal1, kTeal0, kTeal2,
    kNight, kViolet0, kInk, kTeal0, kTeal1, kNight, kTeal2,
    kTeal0, kTeal1, kViolet1, kNight, kTeal1, kTeal0, kTeal2,
    kCyan, 40,
};
const SwampMood kGoldenEvening{
    {kRust3, kOrange, kRust4, kGold, kCream}, {0, 56, 110, 166, 216}, 5, 6,
    kCream, kGold, kRust4,
    kWhite, kGold, 560, 150, 28,
    kBrown2, kBrown3, kGreen1, kGreen2, kBrown1, kRust4, kTeal2, kGold,
    kBrown1, kBrown3, kBrown0, kGreen2, kGreen3, kGreen1, kGreen4,
    kGreen2, kGreen4, kBrown2, kTeal2, kTeal3, kGreen3, kGold,
    kGold, 30,
};
// clang-format on

// Long: a table of every level's tile colours, one entry per level, read
// best side by side.
std::vector<LevelLook> make_looks() {
    // Each entry gives the name, the swamp table, the trash table and the mood, in that order. The
    // two tables share a type, so swapping them would compile. The name ends up in the file names
    // that level_variants writes, so it must be unique, or two levels would ask for the same
    // paths.
    std::vector<LevelLook> looks;
    // The swamp greens and teals each move one step up: kGreen2 becomes kGreen3 while kGreen3
    // becomes kGreen4. Such chains work only because recoloured looks each pixel up once; run as
    // successive replacements, they would push every green up to kGreen6.
    looks.push_back({
        "level1",
        {{kGreen2, kGreen3},
         {kGreen3, kGreen4},
         {kGreen4, kGreen5},
         {kGreen5, kGreen6},
         {kTeal1, kTeal2},
         {kTeal2, kTeal3},
         {kTeal3, kTeal4},
         {kTeal4, kMist3}},
        {{kRust0, kInk},
         {kRust1, kBrown1},
         {kRust2, kBrown3},
         {kRust3, kBrown5},
         {kRust4, kCream},
         {kGrey0, kBrown0},
         {kGrey1, kBrown1},
         {kGrey2, kBrown2},
         {kGrey3, kBrown3},
         {kSmog0, kNight},
         {kSmog1, kGrey0},
         {kSmog2, kTeal0},
         {kSmog3, kTeal1},
         {kSmog4, kGrey3},
         {kSmog5, kGrey4}},
        kRiverMorning,
    });
    // Greens and teals trade places: kGreen2 becomes kTeal1 while kTeal1 becomes kGreen1. In the
    // trash table kRust1 and kRust2 both become kToxic0, so shading that rests on the difference
    // between those two tones goes flat.
    looks.push_back({
        "level2",
        {{kGreen1, kTeal0},
         {kGreen2, kTeal1},
         {kGreen3, kTeal2},
         {kGreen4, kTeal3},
         {kGreen5, kTeal4},
         {kGreen6, kMist3},
         {kTeal1, kGreen1},
         {kTeal2, kGreen2},
         {kTeal3, kGreen3},
         {kTeal4, kGreen4},
         {kBrown2, kBrown1},
         {kBrown3, kBrown2},
         {kBrown4, kViolet1},
         {kBrown5, kMist1}},
        {{kRust0, kGreen0},
         {kRust1, kToxic0},
         {kRust2, kToxic0},
         {kRust3, kToxic1},
         {kRust4, kGreen6},
         {kSmog0, kGreen0},
         {kSmog1, kGreen1},
         {kSmog2, kMist0},
         {kSmog3, kMist1},
         {kSmog4, kMist2}},
        kBogDusk,
    });
    // The swamp greens leave their own family for browns, rusts and gold, while kTeal2 and kTeal3
    // only step down by one. kRust0 and kRust1 merge into kRed0. Colours not listed, such as the
    // browns here, keep their shared look.
    looks.push_back({
        "level3",
        {{kGreen1, kBrown1},
         {kGreen2, kRust1},
         {kGreen3, kRust2},
         {kGreen4, kRust3},
         {kGreen5, kRust4},
         {kGreen6, kGold},
         {kTeal2, kTeal1},
         {kTeal3, kTeal2}},
        {{kRust0, kRed0},
         {kRust1, kRed0},
         {kRust2, kRed1},
         {kRust3, kOrange},
         {kRust4, kGold},
         {kSmog0, kNight},
         {kSmog1, kViolet0},
         {kSmog2, kViolet1},
         {kSmog3, kGrey3},
         {kSmog4, kGrey4},
         {kSmog5, kGrey5}},
        kAutumnSunset,
    });
    // The rusts turn into greys, teals and a sky blue, and the smogs mostly into greys. The rows
    // run from the darkest number of each family upwards, which makes a missing step easy to spot.
    looks.push_back({
        "level4",
        {{kGreen1, kTeal0},
         {kGreen2, kTeal1},
         {kGreen3, kMist0},
         {kGreen4, kMist1},
         {kGreen5, kMist2},
         {kGreen6, kMist4},
         {kBrown2, kGrey1},
         {kBrown3, kGrey2}},
        {{kRust0, kGrey0},
         {kRust1, kTeal0},
         {kRust2, kTeal1},
         {kRust3, kTeal2},
         {kRust4, kSky0},
         {kSmog0, kInk},
         {kSmog1, kGrey0},
         {kSmog2, kGrey1},
         {kSmog3, kGrey2},
         {kSmog4, kGrey3},
         {kSmog5, kGrey4}},
        kFenDawn,
    });
    // Mapping kRust1 to itself changes nothing and merely keeps the run of rusts complete. kSmog2
    // and kSmog3 become kRust1 and kRust2; although kRust2 is a key too, the new pixels are not
    // looked up again and do not go on to kOrange.
    looks.push_back({
        "level5",
        {{kGreen1, kGreen2},
         {kGreen2, kGreen3},
         {kGreen3, kGreen4},
         {kGreen4, kGreen5},
         {kGreen5, kGreen6},
         {kBrown1, kBrown2},
         {kBrown2, kBrown4},
         {kBrown3, kBrown5}},
        {{kRust0, kBrown0},
         {kRust1, kRust1},
         {kRust2, kOrange},
         {kRust3, kRust4},
         {kRust4, kCream},
         {kSmog0, kBrown1},
         {kSmog1, kBrown2},
         {kSmog2, kRust1},
         {kSmog3, kRust2},
         {kSmog4, kBrown4},
         {kSmog5, kBrown5}},
        kCliffNoon,
    });
    // Greens and browns overlap in their results: kGreen1 and kBrown2 both become kNight, kGreen2
    // and kBrown3 both become kViolet0. Shapes told apart only by those pairs run together, and
    // the mapping cannot be undone from the picture.
    looks.push_back({
        "level6",
        {{kGreen1, kNight},
         {kGreen2, kViolet0},
         {kGreen3, kTeal1},
         {kGreen4, kTeal2},
         {kGreen5, kTeal3},
         {kGreen6, kCyan},
         {kBrown1, kInk},
         {kBrown2, kNight},
         {kBrown3, kViolet0},
         {kBrown4, kViolet1}},
        {{kRust0, kNight},
         {kRust1, kViolet0},
         {kRust2, kViolet1},
         {kRust3, kPink},
         {kRust4, kCyan},
         {kSmog0, kInk},
         {kSmog1, kNight},
         {kSmog2, kViolet0},
         {kSmog3, kViolet1},
         {kSmog4, kGrey3},
         {kSmog5, kGrey4}},
        kMoonSwamp,
    });
    // The lower greens each sink one step, kGreen4 to kGreen3 and so on, while the top two jump to
    // kGold and kCream. That widens the gap between the shaded and the lit greens.
    looks.push_back({
        "level7",
        {{kGreen1, kGreen0},
         {kGreen2, kGreen1},
         {kGreen3, kGreen2},
         {kGreen4, kGreen3},
         {kGreen5, kGold},
         {kGreen6, kCream},
         {kTeal2, kTeal1},
         {kTeal3, kTeal2}},
        {{kRust0, kInk},
         {kRust1, kRed0},
         {kRust2, kRed1},
         {kRust3, kOrange},
         {kRust4, kGold},
         {kSmog0, kInk},
         {kSmog1, kNight},
         {kSmog2, kGrey0},
         {kSmog3, kGrey1},
         {kSmog4, kGrey2},
         {kSmog5, kGrey3}},
        kGoldenEvening,
    });
    return looks;
}

} // namespace

const std::vector<LevelLook>& level_looks() {
    // Built on the first call and kept until the program ends, so references into it stay valid.
    // The painting threads in level_variants depend on this, as they hold references to single
    // entries. The order of the entries is also the order in which the levels are written.
    static const std::vector<LevelLook> looks = make_looks();
    return looks;
}

// Reads from one image and writes to another, so a pixel passes through the table exactly once.
// The search is linear for every pixel, which suits tables this short.
Image recoloured(const Image& img, const Recolour& table) {
    Image out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            Rgba c = img.get(x, y);
            // The first pair with an equal colour wins, so a second pair for the same source
            // colour would have no effect.
            auto hit = std::find_if(table.begin(), table.end(),
                                    [&](const auto& pair) { return pair.first == c; });
            // A colour without a pair is copied as it is, which keeps unlisted transparent pixels
            // transparent. For level1's swamp, kGreen2 comes out as kGreen3 and stops there, even
            // though kGreen3 has its own pair.
            out.set(x, y, hit == table.end() ? c : hit->second);
        }
    }
    return out;
}

} // namespace rw::art
