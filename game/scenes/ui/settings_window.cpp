/*
 * Fills the size list and passes the chosen size or mode on to the display. A list index is also
 * the index into kResolutions, and populate_resolutions and apply_resolution both ask
 * offered_resolutions how far it may go.
 */
#include "game/scenes/ui/settings_window.h"

#include "engine/render/display.h"
#include "engine/ui/option_button.h"

namespace rewild {

std::string resolution_text(rw::Size2i size) {
    return std::to_string(size.w) + "x" + std::to_string(size.h);
}

size_t offered_resolutions(std::optional<rw::Size2i> screen) {
    if (!screen) {
        return kResolutions.size();
    }
    // Starts at 1 because the first size is offered unchecked. A 1600x900 screen accepts the
    // second size, fails the third and gives 2.
    size_t n = 1;
    while (n < kResolutions.size() && kResolutions[n].w <= screen->w &&
           kResolutions[n].h <= screen->h) {
        ++n;
    }
    return n;
}

void populate_resolutions(rw::OptionButton& options, const rw::Display& display) {
    options.clear();
    const size_t offered = offered_resolutions(display.screen_size());
    for (size_t i = 0; i < offered; ++i) {
        options.add_item(resolution_text(kResolutions[i]));
    }
    options.select(0);
}

void apply_resolution(rw::Display& display, int64_t index) {
    if (index >= 0 && index < int64_t(offered_resolutions(display.screen_size()))) {
        display.set_window_size(kResolutions[size_t(index)]);
    }
}

void apply_fullscreen(rw::Display& display, bool on) {
    display.set_window_mode(on ? rw::WindowMode::Fullscreen : rw::WindowMode::Windowed);
}

} // namespace rewild
