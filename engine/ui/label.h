#pragma once
// A text label: one font (DejaVu Sans, which covers English, Russian and
// Kazakh), a size in pixels, horizontal and vertical alignment inside its
// rectangle, a colour, optional wrapping at word breaks and an optional
// outline. The text is a translation key when auto-translation is on (see
// Control). Its opacity is its `modulate` alpha. Pointer input passes
// through a label unless its mouse filter says otherwise.
//
// The lines, their size and their rendered textures are kept between frames
// and worked out again only when what they depend on changes: the shown
// text (so also the language), the font size, bold and the wrapping width.
// An outlined label keeps each line as one picture with its outline and fill
// composed in (see Canvas::draw_outlined_text_block), made again when the
// colours, the modulate or the outline's width change too.

#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/ui/control.h"

#include <optional>
#include <string>

namespace rw {

class Label : public Control {
public:
    Label();
    explicit Label(std::string name, std::string text = {});
    const char* type_name() const override { return "Label"; }

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    // What is drawn: the text translated (when auto-translating).
    std::string shown_text() const { return translated(text_); }

    // Pixels; 0 or less uses the theme's.
    int font_size() const;
    void set_font_size(int size);
    bool is_bold() const { return bold_; }
    void set_bold(bool bold);
    HAlign horizontal_alignment() const { return h_align_; }
    void set_horizontal_alignment(HAlign a);
    VAlign vertical_alignment() const { return v_align_; }
    void set_vertical_alignment(VAlign a);
    // The text's own colour (the theme's unless set); `modulate` tints it further.
    Color font_color() const;
    void set_font_color(Color c);
    bool is_autowrap() const { return autowrap_; }
    void set_autowrap(bool on);
    // An outline `size` pixels wide around each glyph (0: none).
    int outline_size() const { return outline_size_; }
    void set_outline_size(int size);
    Color outline_color() const;
    void set_outline_color(Color c);

    // Lines as drawn at the current width.
    std::vector<std::string> lines() const;
    Vec2 get_minimum_size() const override;
    void draw_content(Canvas& canvas) override;

protected:
    void _rect_changed() override;

private:
    // The lines at one width and what they measure, for the inputs below.
    struct Layout {
        bool valid = false;
        std::string shown;
        int font_size = 0;
        bool bold = false;
        float wrap_width = -1; // -1: not wrapped
        std::vector<std::string> lines;
        std::string joined;
        Vec2 size; // without the outline
    };
    const Layout& layout_at(float width) const;
    Vec2 text_size(const Layout& layout) const;

    std::string text_;
    int font_size_ = 0;
    bool bold_ = false;
    HAlign h_align_ = HAlign::Left;
    VAlign v_align_ = VAlign::Top;
    std::optional<Color> font_color_;
    bool autowrap_ = false;
    int outline_size_ = 0;
    std::optional<Color> outline_color_;
    float wrapped_width_ = -1;
    mutable Layout layout_;
    TextBlock block_;
};

} // namespace rw
