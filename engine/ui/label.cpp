/*
 * Works out the lines and size of a text on demand in layout_at, a cache of one entry that
 * measuring, lines() and drawing share. Setters that can change the size call update_minimum_size;
 * those that only change the look call queue_redraw. With wrapping on, the height depends on the
 * width, so _rect_changed asks for a new minimum when the width changes. The outline is taken off
 * the width before wrapping and added back to the measured size.
 */
#include "engine/ui/label.h"

#include "engine/render/canvas.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/theme.h"

namespace rw {

Label::Label() : Label(std::string()) {}

Label::Label(std::string name, std::string text)
    : Control(std::move(name)), text_(std::move(text)) {
    set_mouse_filter(MouseFilter::Ignore);
}

void Label::set_text(std::string text) {
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    update_minimum_size();
}

int Label::font_size() const {
    // Looked up on each call, so a label without its own size follows the theme.
    return font_size_ > 0 ? font_size_ : theme().font_size;
}

void Label::set_font_size(int size) {
    font_size_ = size;
    update_minimum_size();
}

void Label::set_bold(bool bold) {
    bold_ = bold;
    update_minimum_size();
}

void Label::set_horizontal_alignment(HAlign a) {
    h_align_ = a;
    queue_redraw();
}

void Label::set_vertical_alignment(VAlign a) {
    v_align_ = a;
    queue_redraw();
}

Color Label::font_color() const {
    return font_color_ ? *font_color_ : theme().font_color;
}

void Label::set_font_color(Color c) {
    font_color_ = c;
    queue_redraw();
}

void Label::set_autowrap(bool on) {
    autowrap_ = on;
    update_minimum_size();
}

void Label::set_outline_size(int size) {
    // A negative size would shrink text_size and wrap the text wider than the label.
    outline_size_ = std::max(0, size);
    update_minimum_size();
}

Color Label::outline_color() const {
    return outline_color_ ? *outline_color_ : theme().font_outline_color;
}

void Label::set_outline_color(Color c) {
    outline_color_ = c;
    queue_redraw();
}

// The result refers to the single cached entry, so a later call with other inputs overwrites it.
// The translated text is part of the comparison, which is how a change of language is noticed.
const Label::Layout& Label::layout_at(float width) const {
    std::string shown = shown_text();
    int size = font_size();
    // A width of zero or less, as before the first layout, counts as not wrapped. Unwrapped calls
    // all use -1, so measuring at width 0 and drawing at 300 share one entry.
    float wrap_width = autowrap_ && width > 0 ? width : -1.0f;
    Layout& l = layout_;
    if (l.valid && l.shown == shown && l.font_size == size && l.bold == bold_ &&
        l.wrap_width == wrap_width) {
        return l;
    }
    l.lines.clear();
    if (wrap_width > 0) {
        l.lines = wrap_text(shown, size, wrap_width, bold_);
    } else {
        for_each_line(shown, [&](std::string_view line) { l.lines.emplace_back(line); });
    }
    l.joined = join_lines(l.lines);
    // An empty label keeps the height of one line, so rows do not jump when
    // it gets a text.
    l.size = Canvas::get_string_size(l.joined, size, bold_);
    l.shown = std::move(shown);
    l.font_size = size;
    l.bold = bold_;
    l.wrap_width = wrap_width;
    l.valid = true;
    return l;
}

std::vector<std::string> Label::lines() const {
    return layout_at(size().x - 2.0f * float(outline_size_)).lines;
}

Vec2 Label::text_size(const Layout& layout) const {
    return layout.size + Vec2(2.0f * float(outline_size_), 2.0f * float(outline_size_));
}

Vec2 Label::get_minimum_size() const {
    if (!autowrap_) {
        return text_size(layout_at(0));
    }
    // Wrapped: any width will do; the height follows the width last laid out.
    float width = laid_out_size().x - 2.0f * float(outline_size_);
    // The zero width lets a parent make the label as narrow as it likes. At 200 wide with an
    // outline of 2, the text wraps at 196 and the height gains 4.
    return {0.0f, text_size(layout_at(width)).y};
}

void Label::_rect_changed() {
    float width = laid_out_size().x;
    // Only a new width asks again. The height that results from wrapping may change the rectangle
    // too, and reacting to that would repeat the request for nothing.
    if (autowrap_ && width != wrapped_width_) {
        wrapped_width_ = width;
        update_minimum_size();
    }
}

void Label::draw_content(Canvas& canvas) {
    const std::string& text = layout_at(size().x - 2.0f * float(outline_size_)).joined;
    if (text.empty()) {
        return;
    }
    block_.set(text, font_size(), bold_);
    float o = float(outline_size_);
    // Inset by the outline's width to leave room for it; the box is as wide as the width the lines
    // were wrapped to.
    Rect2 box(o, o, size().x - 2 * o, size().y - 2 * o);
    canvas.draw_outlined_text_block(box, block_, font_color(), outline_color(), outline_size_,
                                    h_align_, v_align_);
}

} // namespace rw
