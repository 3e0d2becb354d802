#pragma once
// A scene built in code that shows every kind of canvas node at once, for
// checking the renderer by eye (rewild-sim --render-showcase): parallax
// backgrounds, an enabled and a disabled tile layer, sprites with regions and
// flips, an animated sprite, a concave polygon, the canvas tint, a zoomed
// camera, and an overlay layer with custom drawing (circles, arcs, polylines,
// text, colour and picture rectangles) and both screen effects at partial
// strength. Uses the game's art when `cache` is given and holds it, plain
// colours otherwise. A tool of the runner, not part of the engine.

#include <memory>

namespace rw {

class Node;
class ResourceCache;

std::unique_ptr<Node> make_render_showcase(ResourceCache* cache);

} // namespace rw
