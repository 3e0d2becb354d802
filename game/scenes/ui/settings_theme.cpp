/*
 * Builds a compact variant of the default theme and hands it out shared and read-only.
 */
#include "game/scenes/ui/settings_theme.h"

#include "engine/ui/theme.h"

namespace rewild {

std::shared_ptr<const rw::Theme> settings_theme() {
    // The changes go into a copy, so the default theme keeps its own sizes.
    auto theme = std::make_shared<rw::Theme>(rw::Theme::default_theme());
    theme->widget_height = 30;
    theme->font_size = 17;
    theme->button_font_size = 17;
    for (rw::StyleBox* box : {&theme->button.normal, &theme->button.hover, &theme->button.pressed,
                              &theme->button.disabled}) {
        box->content_margin[1] = box->content_margin[3] = 3;
    }
    theme->panel.bg.a = 0.94f;
    return theme;
}

} // namespace rewild
