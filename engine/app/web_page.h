#pragma once
// The browser page's side of the app (the web build): the page drives the
// frames, reports whether it runs on a touch screen, and reads the game's
// state for its tests. Off the web these do nothing.

#include <functional>
#include <string>
#include <vector>

namespace rw {
class App;
class SimRegistry;
} // namespace rw

namespace rw::web {

// True when built for a browser page.
bool in_browser();
// Hands `frame` to the browser, which calls it once per display frame until
// it returns false. In a page it never returns (the caller's stack stays as
// it is); elsewhere it returns at once.
void run_frames(std::function<bool()> frame);
// The feature tags for the page: "mobile" on a touch screen (a coarse
// pointer or touch points), "pc" otherwise, and "web" either way.
std::vector<std::string> feature_tags();
// What the page's rewild_summary() returns, as JSON text: the keys
// rewild-sim prints (frames, physics_steps and every provider's), the
// game's language (locale) and frame_ms, the spread of the page's whole
// frames since the last rewild_reset_frame_times(). `registry` and `app`
// outlive the page, which may also change scenes through rewild_open_scene().
void publish_summary(App& app, const SimRegistry& registry);

} // namespace rw::web
