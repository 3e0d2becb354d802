#pragma once
// Turns SDL's device events into the engine's InputEvents: keys by scancode
// with their repeat flag and modifiers, mouse buttons and motion (mouse events
// that SDL makes up from touches are dropped, the touches come on their own),
// touches with small finger indices (the lowest free one at touch-down), and
// game controller buttons and axes (the pad's instance id as the device).
// Positions are mapped from window pixels into view coordinates. Touches come
// from SDL normalised over the view's letterboxed area (its renderer maps
// them, as it does the mouse), so they are scaled by the view's size.

#include "engine/core/math.h"
#include "engine/input/input_event.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

union SDL_Event;

namespace rw {

class SdlInputTranslator {
public:
    // Window pixels -> view coordinates (identity until set).
    void set_window_to_view(std::function<Vec2(Vec2)> fn) { to_view_ = std::move(fn); }
    // The size touch positions are scaled by (they come normalised 0..1).
    void set_window_size(Vec2 size) { window_size_ = size; }

    // The event for an SDL event, or nullptr when it is not a device event.
    std::unique_ptr<InputEvent> translate(const SDL_Event& event);

private:
    Vec2 view(Vec2 window_pos) const { return to_view_ ? to_view_(window_pos) : window_pos; }
    int finger_index(int64_t finger_id, bool up);

    std::function<Vec2(Vec2)> to_view_;
    Vec2 window_size_{1280.0f, 720.0f};
    std::map<int64_t, int> fingers_;
};

} // namespace rw
