/*
 * Draws the rows of a drop-down and turns mouse and key input into a choice on the OptionButton
 * that is its parent. Item texts, the selected index and the font size are read from that button
 * on each use; the highlighted row is the state kept here. Drawing and hit testing both go through
 * item_rect, so the row under the pointer is the one that lights up.
 */
#include "engine/ui/popup_list.h"

#include "engine/input/input_event.h"
#include "engine/input/keys.h"
#include "engine/render/canvas.h"
#include "engine/ui/option_button.h"
#include "engine/ui/theme.h"

#include <algorithm>
#include <cmath>

namespace rw {

PopupList::PopupList(std::string name) : Control(std::move(name)) {
    // Above everything else on its canvas.
    set_z_as_relative(false);
    set_z_index(4096);
    hide();
}

OptionButton* PopupList::owner_button() const {
    // Null when the parent is missing or of another type; the callers then treat the list as
    // having no rows.
    return dynamic_cast<OptionButton*>(parent());
}

void PopupList::set_highlighted(int index) {
    highlighted_ = index;
    queue_redraw();
}

Vec2 PopupList::size_for(float min_width) const {
    const Theme& t = theme();
    OptionButton* b = owner_button();
    float w = min_width;
    int n = b ? b->item_count() : 0;
    for (int i = 0; i < n; ++i) {
        Vec2 m = Canvas::get_string_size(translated(b->item_text(i)), b->font_size());
        // Both margins count, because the text sits inside the row's margins and the row inside
        // the popup's: with the default theme, text 100 wide needs 100 + 24 + 12 = 136.
        w = std::max(w, m.x + t.popup_hover.margin_width() + t.popup.margin_width());
    }
    // Three items in the default theme take 3 * 34 + 12 = 114.
    return {w, float(n) * t.popup_item_height + t.popup.margin_height()};
}

Rect2 PopupList::item_rect(int index) const {
    const Theme& t = theme();
    Rect2 inner = t.popup.content_rect(Rect2({}, size()));
    return {inner.position.x, inner.position.y + float(index) * t.popup_item_height, inner.size.x,
            t.popup_item_height};
}

int PopupList::item_at(Vec2 local) const {
    OptionButton* b = owner_button();
    int n = b ? b->item_count() : 0;
    for (int i = 0; i < n; ++i) {
        if (item_rect(i).has_point(local)) {
            return i;
        }
    }
    return -1;
}

void PopupList::move_highlight(int by) {
    OptionButton* b = owner_button();
    int n = b ? b->item_count() : 0;
    if (n == 0) {
        return;
    }
    // With nothing highlighted, down starts from -1 and lands on row 0, while up starts from 0 and
    // wraps to the last row.
    int from = highlighted_ < 0 ? (by > 0 ? -1 : 0) : highlighted_;
    // In C++ the remainder of a negative number is negative, hence the second step: with 5 rows,
    // up from 0 gives -1, then 4.
    set_highlighted(((from + by) % n + n) % n);
}

void PopupList::_gui_input(InputEvent& event) {
    OptionButton* b = owner_button();
    if (!b) {
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event)) {
        // Between or outside rows the last highlight stays, so the keys carry on from there.
        if (int i = item_at(mm->position); i >= 0) {
            set_highlighted(i);
        }
        accept_event();
        return;
    }
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        accept_event();
        // The choice is made on release, so a press can be dragged to another row first.
        if (mb->button_index == mouse::kLeft && !mb->pressed) {
            if (int i = item_at(mb->position); i >= 0) {
                b->choose(i);
            }
        }
        return;
    }
    // Keys: the list keeps ui_up / ui_down / Tab to itself while open.
    if (event.is_action("ui_up") || event.is_action("ui_down") ||
        event.is_action("ui_focus_next") || event.is_action("ui_focus_prev")) {
        // Accepted before the pressed test, so releases are consumed as well.
        accept_event();
        if (event.is_action_pressed("ui_up", true) ||
            event.is_action_pressed("ui_focus_prev", true, true)) {
            move_highlight(-1);
        } else if (event.is_action_pressed("ui_down", true) ||
                   event.is_action_pressed("ui_focus_next", true, true)) {
            move_highlight(1);
        }
    } else if (event.is_action("ui_accept")) {
        accept_event();
        if (event.is_action_pressed("ui_accept")) {
            b->choose(highlighted_);
        }
    } else if (event.is_action("ui_cancel")) {
        accept_event();
        if (event.is_action_pressed("ui_cancel")) {
            b->close_popup();
        }
    }
}

void PopupList::draw_content(Canvas& canvas) {
    OptionButton* b = owner_button();
    if (!b) {
        return;
    }
    const Theme& t = theme();
    draw_style_box(canvas, Rect2({}, size()), t.popup);
    for (int i = 0; i < b->item_count(); ++i) {
        Rect2 row = item_rect(i);
        if (i == highlighted_) {
            draw_style_box(canvas, row, t.popup_hover);
        }
        Rect2 text_box = t.popup_hover.content_rect(row);
        Color c = i == highlighted_ ? t.button.font_hover : t.button.font;
        canvas.draw_text_box(text_box, translated(b->item_text(i)), b->font_size(), c, HAlign::Left,
                             VAlign::Center);
        if (i == b->selected()) {
            canvas.draw_circle({row.end().x - 14, row.center().y}, 4, t.switch_on);
        }
    }
}

} // namespace rw
