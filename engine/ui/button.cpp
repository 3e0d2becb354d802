/*
 * Measures and draws a text button from the theme. draw_content() paints the frame and then the
 * label, and both choose their look by passing BaseButton's state() to by_state(). Changing the
 * text or font size updates the minimum size, while alignment and flatness just queue a redraw.
 */
#include "engine/ui/button.h"

#include "engine/render/canvas.h"
#include "engine/ui/theme.h"

#include <algorithm>

namespace rw {

Button::Button() : Button(std::string()) {}

Button::Button(std::string name, std::string text)
    : BaseButton(std::move(name)), text_(std::move(text)) {}

void Button::set_text(std::string text) {
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    update_minimum_size();
}

int Button::font_size() const {
    return font_size_ > 0 ? font_size_ : theme().button_font_size;
}

void Button::set_font_size(int size) {
    font_size_ = size;
    update_minimum_size();
}

void Button::set_alignment(HAlign a) {
    align_ = a;
    queue_redraw();
}

void Button::set_flat(bool flat) {
    flat_ = flat;
    queue_redraw();
}

Vec2 Button::get_minimum_size() const {
    // Measures with the normal style in every state, so hovering or pressing does not change the
    // minimum size.
    const StyleBox& s = theme().button.normal;
    Vec2 text = Canvas::get_string_size(shown_text(), font_size());
    Vec2 m = text + s.margin_size();
    return {m.x, std::max(m.y, theme().widget_height)};
}

namespace {
// The one of four things that goes with a button's state.
template <class T>
const T& by_state(ButtonState s, const T& normal, const T& hover, const T& pressed,
                  const T& disabled) {
    // Returns one of its arguments by reference, so these must outlive the call; the callers here
    // pass members of the theme.
    switch (s) {
    case ButtonState::Disabled:
        return disabled;
    case ButtonState::Pressed:
        return pressed;
    case ButtonState::Hover:
        return hover;
    case ButtonState::Normal:
        break;
    }
    return normal;
}
} // namespace

const StyleBox& Button::state_style() const {
    const ButtonStyles& b = theme().button;
    return by_state(state(), b.normal, b.hover, b.pressed, b.disabled);
}

Color Button::state_font_color() const {
    const ButtonStyles& b = theme().button;
    // A focused button's text lights up like a hovered one.
    const Color& normal = has_focus() ? b.font_hover : b.font;
    // Focus replaces the normal colour alone: a pressed or disabled button keeps the colour of its
    // state.
    return by_state(state(), normal, b.font_hover, b.font_pressed, b.font_disabled);
}

void Button::draw_frame(Canvas& canvas) const {
    Rect2 r({}, size());
    // A flat button that is disabled stays without a backdrop, while a toggle that looks pressed
    // when on keeps one.
    if (!flat_ || state() == ButtonState::Hover || state() == ButtonState::Pressed) {
        draw_style_box(canvas, r, state_style());
    }
    // Drawn after the backdrop so that it lies on top; a flat button gets it too.
    if (has_focus()) {
        draw_style_box(canvas, r, theme().button.focus);
    }
}

void Button::draw_label(Canvas& canvas, const Rect2& box, HAlign align) const {
    canvas.draw_text_box(box, shown_text(), font_size(), state_font_color(), align, VAlign::Center);
}

void Button::draw_content(Canvas& canvas) {
    draw_frame(canvas);
    // Uses the margins of the current style, so the label can shift if a state has different ones.
    draw_label(canvas, state_style().content_rect(Rect2({}, size())), align_);
}

} // namespace rw
