/*
 * Builds the default look and hands out one shared instance of it. make_default fills in the style
 * boxes and button text colours; the other sizes and colours keep the initial values given in
 * Theme.
 */
#include "engine/ui/theme.h"

namespace rw {

namespace {

StyleBox box(Color bg, Color border, float border_width, float radius, float margin_x,
             float margin_y) {
    StyleBox s;
    s.bg = bg;
    s.border = border;
    s.border_width = border_width;
    s.corner_radius = radius;
    // Margins are stored left, top, right, bottom, so even indices are horizontal and odd ones
    // vertical.
    s.content_margin[0] = s.content_margin[2] = margin_x;
    s.content_margin[1] = s.content_margin[3] = margin_y;
    return s;
}

} // namespace

Theme& Theme::default_theme() {
    // Built on the first call and returned by reference, so changes made through it are seen by
    // every later reader.
    static Theme theme = make_default();
    return theme;
}

Theme Theme::make_default() {
    Theme t;
    // Deep swamp water under a pale reed-green rim.
    t.panel = box({0.05f, 0.13f, 0.1f, 0.84f}, {0.64f, 0.88f, 0.68f, 0.6f}, 2, 14, 18, 16);

    ButtonStyles& b = t.button;
    // The four states share border width, radius and margins, so content_rect gives the same
    // result in each.
    b.normal = box({0.12f, 0.27f, 0.19f, 0.94f}, {0.45f, 0.7f, 0.5f, 0.75f}, 2, 9, 16, 6);
    b.hover = box({0.2f, 0.41f, 0.27f, 0.97f}, {0.76f, 0.96f, 0.7f, 0.95f}, 2, 9, 16, 6);
    b.pressed = box({0.07f, 0.18f, 0.12f, 1.0f}, {0.88f, 1.0f, 0.72f, 1.0f}, 2, 9, 16, 6);
    b.disabled = box({0.11f, 0.15f, 0.13f, 0.62f}, {0.3f, 0.38f, 0.33f, 0.5f}, 2, 9, 16, 6);
    // A warm firefly glow around the focused widget, outside its border.
    b.focus = box({0, 0, 0, 0}, {1.0f, 0.86f, 0.4f, 1.0f}, 2, 9, 0, 0);
    // The 2-wide border starts 3 outside the widget, leaving a gap of 1; the transparent fill
    // keeps the widget visible.
    b.focus.expand = 3;
    b.font = {0.93f, 0.98f, 0.92f, 1};
    b.font_hover = {1.0f, 1.0f, 0.84f, 1};
    b.font_pressed = {0.86f, 1.0f, 0.72f, 1};
    b.font_disabled = {0.5f, 0.57f, 0.53f, 1};

    t.track = box({0.03f, 0.08f, 0.06f, 0.92f}, {0.38f, 0.58f, 0.42f, 0.7f}, 1, 4, 0, 0);
    t.track_fill = box({0.44f, 0.82f, 0.46f, 1}, {0, 0, 0, 0}, 0, 4, 0, 0);
    t.progress_bg = box({0.03f, 0.08f, 0.06f, 0.9f}, {0.6f, 0.86f, 0.64f, 0.7f}, 2, 8, 0, 0);
    t.progress_fill = box({0.46f, 0.86f, 0.48f, 1}, {0, 0, 0, 0}, 0, 6, 0, 0);

    t.popup = box({0.05f, 0.14f, 0.1f, 1.0f}, {0.64f, 0.88f, 0.68f, 0.85f}, 2, 10, 6, 6);
    // PopupList insets every row's text by this margin of 12, lit or not, so highlighting does not
    // shift it.
    t.popup_hover = box({0.22f, 0.45f, 0.3f, 1}, {0, 0, 0, 0}, 0, 7, 12, 0);
    return t;
}

} // namespace rw
