#pragma once
// The settings panel's window choices: the three window sizes on offer, in
// this order, and the items of the size list ("1280x720", ...). Choosing a
// size resizes the window and leaves its mode alone; an index outside the
// table is ignored. Without a real window (tests, headless runs) the
// display's stand-in records what it is told.

#include "engine/render/renderer.h"

#include <array>
#include <cstdint>
#include <string>

namespace rw {
class Display;
class OptionButton;
} // namespace rw

namespace rewild {

inline constexpr std::array<rw::Size2i, 3> RESOLUTIONS = {{
    {1280, 720},
    {1600, 900},
    {1920, 1080},
}};

std::string resolution_text(rw::Size2i size);
// Replaces the list's items with RESOLUTIONS and shows item 0 as selected
// (not a player's choice: the window keeps its size).
void populate_resolutions(rw::OptionButton& options);
void apply_resolution(rw::Display& display, int64_t index);
void apply_fullscreen(rw::Display& display, bool on);

} // namespace rewild
