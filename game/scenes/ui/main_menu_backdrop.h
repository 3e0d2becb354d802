#pragma once
// The menu's shade baked into its background's pictures once: the flat,
// translucent Shade over the whole view is mixed into a copy of every
// picture of the drifting background, and hidden, so each frame spends one
// full-screen pass less. Over an opaque bottom picture this is the frame
// the shade drawn on top gives, within a rounding step: the shade moves
// every colour toward its own by the same share, and that commutes with
// the blends of the pictures above. Anything else in the background, a
// translucent bottom picture or a shade that does not cover the view
// leaves both as they are.

#include "engine/core/math.h"

namespace rw {
class ColorRect;
class ParallaxBackground;
} // namespace rw

namespace rewild {

class MainMenuBackdrop {
public:
    // True when the shade was baked in (and hidden).
    static bool bake_shade(rw::ParallaxBackground& background, rw::ColorRect& shade,
                           rw::Vec2 view_size);
};

} // namespace rewild
