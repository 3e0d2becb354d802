#pragma once
// The settings panel's window choices: the three window sizes, in this
// order, and the items of the size list ("1280x720", ...). Only the sizes
// that fit the screen are on offer (the first always is; the display fits it
// in where even that one is too big). Choosing a size resizes the window and
// leaves its mode alone; an index outside the offer is ignored. Without a
// real window (tests, headless runs) the display's stand-in records what it
// is told.

#include "engine/render/renderer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace rw {
class Display;
class OptionButton;
} // namespace rw

namespace rewild {

inline constexpr std::array<rw::Size2i, 3> kResolutions = {{
    {1280, 720},
    {1600, 900},
    {1920, 1080},
}};

std::string resolution_text(rw::Size2i size);
// How many of RESOLUTIONS, from the first, fit `screen` (unknown: all).
size_t offered_resolutions(std::optional<rw::Size2i> screen);
// Replaces the list's items with the sizes on offer on the display's screen
// and shows item 0 as selected (not a player's choice: the window keeps its
// size).
void populate_resolutions(rw::OptionButton& options, const rw::Display& display);
void apply_resolution(rw::Display& display, int64_t index);
void apply_fullscreen(rw::Display& display, bool on);

} // namespace rewild
