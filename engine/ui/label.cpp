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

std::vector<std::string> Label::lines_at(float width) const {
    std::string shown = shown_text();
    if (autowrap_ && width > 0) {
        return wrap_text(shown, font_size(), width, bold_);
    }
    std::vector<std::string> out;
    for (std::string_view line : split_lines(shown)) {
        out.emplace_back(line);
    }
    return out;
}

std::vector<std::string> Label::lines() const {
    return lines_at(size().x - 2.0f * float(outline_size_));
}

Vec2 Label::text_size(const std::vector<std::string>& lines) const {
    // An empty label keeps the height of one line, so rows do not jump when
    // it gets a text.
    Vec2 s = Canvas::get_string_size(lines.empty() ? std::string() : join_lines(lines), font_size(),
                                     bold_);
    return s + Vec2(2.0f * float(outline_size_), 2.0f * float(outline_size_));
}

Vec2 Label::get_minimum_size() const {
    if (!autowrap_) {
        return text_size(lines_at(0));
    }
    // Wrapped: any width will do; the height follows the width last laid out.
    float width = laid_out_size().x - 2.0f * float(outline_size_);
    return {0.0f, text_size(lines_at(width)).y};
}

void Label::_rect_changed() {
    float width = laid_out_size().x;
    if (autowrap_ && width != wrapped_width_) {
        wrapped_width_ = width;
        update_minimum_size();
    }
}

void Label::draw_content(Canvas& canvas) {
    std::string text = join_lines(lines());
    if (text.empty()) {
        return;
    }
    float o = float(outline_size_);
    Rect2 box(o, o, size().x - 2 * o, size().y - 2 * o);
    if (outline_size_ > 0) {
        Color oc = outline_color();
        static constexpr float dirs[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                             {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
        for (const auto& d : dirs) {
            Rect2 shifted(box.position + Vec2(d[0] * o, d[1] * o), box.size);
            canvas.draw_text_box(shifted, text, font_size(), oc, h_align_, v_align_, bold_);
        }
    }
    canvas.draw_text_box(box, text, font_size(), font_color(), h_align_, v_align_, bold_);
}

} // namespace rw
