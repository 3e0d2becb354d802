#pragma once
// Parallax layers for the two eras (sky, far, near; 640x360, seamless
// horizontally) and the full pictures built from them: the menu backdrop and
// the two endings.

#include "tools/artgen/image.h"

namespace rw::art {

// Colours of a swamp scene, so one painter serves the day of the past, the
// menu's dusk and the good ending.
struct SwampMood {
    Rgba sky[8];
    int sky_starts[8];
    int sky_bands;
    int sky_seam; // rows of dither where two sky bands meet
    Rgba cloud_light, cloud_mid, cloud_shadow;
    Rgba sun, sun_halo;
    int sun_x, sun_y, sun_r;
    Rgba hills, hills_rim, trees, trees_rim, trees_dark, mist, water, water_light;
    Rgba trunk, trunk_rim, trunk_dark, leaves, leaves_rim, leaves_dark, moss;
    Rgba reeds, reeds_rim, cattail, pond, pond_light, pad, pad_rim;
    Rgba firefly;
    int fireflies;
};

const SwampMood& past_mood();
const SwampMood& dusk_mood();

Image swamp_sky(const SwampMood& m);
Image swamp_far(const SwampMood& m);
Image swamp_near(const SwampMood& m);

Image junk_sky();
Image junk_far();
Image junk_near();

// Pieces of the future's scenery that the bad ending reuses.
void power_lines(Image& img, int base);
// A heap of rubbish standing on the row `base`, `w` wide and `h` high.
void junk_pile(Image& img, int cx, int base, int w, int h, uint32_t seed);
void dead_tree(Image& img, int x, int base);

Image menu_background();
Image ending_good();
Image ending_bad();

} // namespace rw::art
