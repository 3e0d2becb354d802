#pragma once
// A scene built in code that shows every kind of canvas node at once, for
// checking the renderer by eye (rewild-sim --render-showcase): parallax
// backgrounds, an enabled and a disabled tile layer, sprites with regions and
// flips, an animated sprite, a concave polygon, the canvas tint, a zoomed
// camera, and an overlay layer with custom drawing (circles, arcs, polylines,
// text, colour and picture rectangles) and both screen effects at partial
// strength. Uses the game's art when the assets are there, plain colours
// otherwise.

#include <memory>

namespace rw {

class Node;

std::unique_ptr<Node> make_render_showcase();

} // namespace rw
