#pragma once
// The list an OptionButton opens: one row per item, the highlighted row lit,
// the selected one marked. It lives as the button's child, drawn above the
// rest of its canvas, and is modal while open (see Gui::open_modal).

#include "engine/ui/control.h"

namespace rw {

class OptionButton;

class PopupList : public Control {
public:
    explicit PopupList(std::string name = "Popup");
    const char* type_name() const override { return "PopupList"; }

    int highlighted() const { return highlighted_; }
    void set_highlighted(int index);
    // The row under a local point, or -1.
    int item_at(Vec2 local) const;
    Rect2 item_rect(int index) const;
    // Size for the owner's items, at least `min_width` wide.
    Vec2 size_for(float min_width) const;

    void _gui_input(InputEvent& event) override;
    void draw_content(Canvas& canvas) override;

private:
    OptionButton* owner_button() const;
    void move_highlight(int by);

    int highlighted_ = -1;
};

} // namespace rw
