#pragma once
// A push button with a text (a translation key when auto-translating), drawn
// in the theme's rounded style for its state, with a glow while focused.
// Toggle mode makes it stay down while on.

#include "engine/render/font.h"
#include "engine/ui/base_button.h"

#include <string>

namespace rw {

struct StyleBox;

class Button : public BaseButton {
public:
    Button();
    explicit Button(std::string name, std::string text = {});
    const char* type_name() const override { return "Button"; }

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    std::string shown_text() const { return translated(text_); }
    // Pixels; 0 or less uses the theme's.
    int font_size() const;
    void set_font_size(int size);
    HAlign alignment() const { return align_; }
    void set_alignment(HAlign a);
    // A flat button draws no backdrop until hovered or pressed.
    bool is_flat() const { return flat_; }
    void set_flat(bool flat);

    Vec2 get_minimum_size() const override;
    void draw_content(Canvas& canvas) override;

protected:
    // The style of the current state.
    const StyleBox& state_style() const;
    Color state_font_color() const;
    // Backdrop and focus glow.
    void draw_frame(Canvas& canvas) const;
    // The text inside `box`, in the state's colour.
    void draw_label(Canvas& canvas, const Rect2& box, HAlign align) const;

private:
    std::string text_;
    int font_size_ = 0;
    HAlign align_ = HAlign::Center;
    bool flat_ = false;
};

} // namespace rw
