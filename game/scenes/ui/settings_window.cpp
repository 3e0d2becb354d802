#include "game/scenes/ui/settings_window.h"

#include "engine/render/display.h"
#include "engine/ui/option_button.h"

namespace rewild {

std::string resolution_text(rw::Size2i size) {
    return std::to_string(size.w) + "x" + std::to_string(size.h);
}

void populate_resolutions(rw::OptionButton& options) {
    options.clear();
    for (rw::Size2i size : RESOLUTIONS) {
        options.add_item(resolution_text(size));
    }
    options.select(0);
}

void apply_resolution(rw::Display& display, int64_t index) {
    if (index >= 0 && index < int64_t(RESOLUTIONS.size())) {
        display.set_window_size(RESOLUTIONS[size_t(index)]);
    }
}

void apply_fullscreen(rw::Display& display, bool on) {
    display.set_window_mode(on ? rw::WindowMode::Fullscreen : rw::WindowMode::Windowed);
}

} // namespace rewild
