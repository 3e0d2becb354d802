#pragma once
// How the interface looks: style boxes (rounded, bordered panels) for each
// widget state, text colours and sizes. One theme serves the whole game; the
// default one is a soft, translucent swamp green with light borders, sized to
// read well on the 1280x720 view. Controls read it when they draw and lay
// out; per-control settings (a label's colour, a panel's style) override it.

#include "engine/core/math.h"

namespace rw {

class Canvas;

// A filled rectangle with rounded corners and a border. `content_margin` is
// the room a container or widget leaves inside it (left, top, right, bottom).
struct StyleBox {
    Color bg{0, 0, 0, 0};
    Color border{0, 0, 0, 0};
    float border_width = 0;
    float corner_radius = 0;
    float content_margin[4] = {0, 0, 0, 0};
    // Drawn this far outside the rectangle (focus rings).
    float expand = 0;

    float margin_width() const { return content_margin[0] + content_margin[2]; }
    float margin_height() const { return content_margin[1] + content_margin[3]; }
    Vec2 margin_size() const { return {margin_width(), margin_height()}; }
    // The rectangle left for content inside `rect`.
    Rect2 content_rect(const Rect2& rect) const;
    bool is_empty() const { return bg.a <= 0 && (border.a <= 0 || border_width <= 0); }
};

// Draws `style` over `rect` (local coordinates of the canvas's current item),
// with corners smoothed over about one target pixel.
void draw_style_box(Canvas& canvas, const Rect2& rect, const StyleBox& style);

struct ButtonStyles {
    StyleBox normal, hover, pressed, disabled, focus;
    Color font, font_hover, font_pressed, font_disabled;
};

struct Theme {
    int font_size = 18;
    Color font_color{0.93f, 0.98f, 0.92f, 1};
    Color font_outline_color{0.02f, 0.06f, 0.04f, 1};

    StyleBox panel;
    ButtonStyles button;
    int button_font_size = 20;
    // Minimum height of buttons, toggles, drop-downs and slider rows.
    float widget_height = 40;

    int separation = 8;

    // Toggle switch.
    Vec2 switch_size{46, 24};
    Color switch_off{0.2f, 0.27f, 0.23f, 1};
    Color switch_on{0.42f, 0.78f, 0.42f, 1};
    Color switch_knob{0.95f, 0.98f, 0.92f, 1};

    // Slider and progress bar.
    StyleBox track;
    StyleBox track_fill;
    float track_height = 8;
    float grabber_radius = 10;
    Color grabber{0.9f, 0.98f, 0.86f, 1};
    Color grabber_hover{1, 1, 0.82f, 1};
    Color grabber_disabled{0.5f, 0.56f, 0.52f, 1};
    StyleBox progress_bg;
    StyleBox progress_fill;

    // Drop-down list.
    StyleBox popup;
    StyleBox popup_hover;
    Color arrow{0.78f, 0.92f, 0.76f, 1};
    float popup_item_height = 34;

    // The theme every control uses.
    static Theme& default_theme();
    // Builds the swamp look (what default_theme starts as).
    static Theme make_default();
};

} // namespace rw
