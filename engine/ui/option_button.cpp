/*
 * Keeps the item texts and the selected index, and offers them in a PopupList child that is
 * created on the first opening and then reused. show_popup sizes and places the list, shows it and
 * makes it the Gui's modal; close_popup reverses that and does nothing when the list is not
 * visible, so every path may call it freely. A choice in the list comes back through choose, which
 * closes, selects and then emits. refresh_text keeps the button's caption in step with the
 * selected item.
 */
#include "engine/ui/option_button.h"

#include "engine/core/log.h"
#include "engine/render/canvas.h"
#include "engine/render/view.h"
#include "engine/ui/gui.h"
#include "engine/ui/popup_list.h"
#include "engine/ui/theme.h"

#include <algorithm>
#include <cmath>

namespace rw {

namespace {
// Room for the arrow at the right end.
constexpr float kArrowRoom = 28;
constexpr float kPopupGap = 4;
} // namespace

OptionButton::OptionButton() : OptionButton(std::string()) {}

OptionButton::OptionButton(std::string name) : Button(std::move(name)) {
    set_alignment(HAlign::Left);
    // A hidden or departing button takes its open list with it.
    visibility_changed.connect_fn(this, [this] {
        if (!is_visible()) {
            close_popup();
        }
    });
    tree_exiting.connect_fn(this, [this] { close_popup(); });
}

// Defined here, where PopupList is a complete type; the header only declares it.
OptionButton::~OptionButton() = default;

void OptionButton::add_item(std::string text) {
    items_.push_back(std::move(text));
    update_minimum_size();
}

void OptionButton::clear() {
    // Closed first, so that no open list outlasts the items it was opened for.
    close_popup();
    items_.clear();
    selected_ = -1;
    refresh_text();
}

std::string OptionButton::item_text(int index) const {
    // With nothing selected, the index -1 gives an empty text, which is how refresh_text blanks
    // the caption.
    return index >= 0 && index < item_count() ? items_[size_t(index)] : std::string();
}

void OptionButton::set_item_text(int index, std::string text) {
    if (index < 0 || index >= item_count()) {
        log::warning("OptionButton {}: no item {} to rename", name(), index);
        return;
    }
    items_[size_t(index)] = std::move(text);
    refresh_text();
}

void OptionButton::set_items_text(const std::string& lines) {
    clear();
    for (std::string_view line : split_lines(lines)) {
        // Empty lines take no index: "A", an empty line and "B" give two items, with B at index 1.
        // set_items keeps empty texts instead.
        if (!line.empty()) {
            items_.emplace_back(line);
        }
    }
    update_minimum_size();
}

void OptionButton::set_items(const std::vector<std::string>& items) {
    clear();
    items_ = items;
    update_minimum_size();
}

void OptionButton::select(int index) {
    if (index < -1 || index >= item_count()) {
        log::warning("OptionButton {}: no item {} to select", name(), index);
        return;
    }
    selected_ = index;
    refresh_text();
}

void OptionButton::refresh_text() {
    set_text(item_text(selected_));
    update_minimum_size();
}

bool OptionButton::is_popup_open() const {
    PopupList* p = popup_.get();
    return p && p->is_visible();
}

void OptionButton::show_popup() {
    if (items_.empty() || is_popup_open()) {
        return;
    }
    if (!popup_) {
        popup_ = add_new<PopupList>();
    }
    PopupList* p = popup_.get();
    Vec2 own = size();
    Vec2 ps = p->size_for(own.x);
    // Below the button, or above it when the list would leave the view.
    float y = own.y + kPopupGap;
    if (tree()) {
        float view_h = View::of(*tree()).size().y;
        // In a view 720 high, a button at 650 that is 40 high has y = 44, so a list of 200 would
        // end at 894. Above, it would start at 446, which fits, so y becomes -204. When neither
        // side has room the list stays below.
        if (global_position().y + y + ps.y > view_h &&
            global_position().y - kPopupGap - ps.y >= 0) {
            y = -kPopupGap - ps.y;
        }
    }
    // Anchored to the top left, the offsets are distances from the button's own corner, so a
    // negative y lies above it.
    p->set_anchors_preset(LayoutPreset::TopLeft);
    p->set_offset(Side::Left, 0);
    p->set_offset(Side::Top, y);
    p->set_offset(Side::Right, ps.x);
    p->set_offset(Side::Bottom, y + ps.y);
    p->set_highlighted(selected_ >= 0 ? selected_ : 0);
    p->show();
    if (tree()) {
        // Comes after show(), since Gui drops a modal popup that is hidden. A press outside the
        // list reaches close_popup through this callback.
        Gui::of(*tree()).open_modal(p, [this] { close_popup(); });
    }
    queue_redraw();
}

void OptionButton::close_popup() {
    PopupList* p = popup_.get();
    if (!p || !p->is_visible()) {
        return;
    }
    p->hide();
    if (tree()) {
        Gui::of(*tree()).close_modal(p);
    }
    queue_redraw();
}

void OptionButton::choose(int index) {
    // Closes even for an index out of range, which then counts as no choice: the selection stays
    // and nothing is emitted.
    close_popup();
    if (index < 0 || index >= item_count()) {
        return;
    }
    grab_focus();
    select(index);
    // Emitted last, so handlers find the list closed and the new selection in place, and can move
    // the focus elsewhere.
    item_selected.emit(index);
}

// Measures every item as translated, not just the selected one, so the button keeps its width when
// the choice changes. With no items, the plain button's minimum plus the arrow's room decides.
Vec2 OptionButton::get_minimum_size() const {
    const StyleBox& s = theme().button.normal;
    float w = 0, h = 0;
    for (const std::string& item : items_) {
        Vec2 m = Canvas::get_string_size(translated(item), font_size());
        w = std::max(w, m.x);
        h = std::max(h, m.y);
    }
    Vec2 m = Vec2(w + kArrowRoom, h) + s.margin_size();
    Vec2 base = Button::get_minimum_size();
    return {std::max(m.x, base.x + kArrowRoom), std::max(m.y, base.y)};
}

void OptionButton::draw_content(Canvas& canvas) {
    draw_frame(canvas);
    Rect2 box = state_style().content_rect(Rect2({}, size()));
    // The caption gives up the arrow's room; a very narrow button leaves it zero width rather than
    // a negative one.
    box.size.x = std::max(0.0f, box.size.x - kArrowRoom);
    draw_label(canvas, box, alignment());
    // A small downward chevron (upward while the list is open).
    const Theme& t = theme();
    float cx = size().x - t.button.normal.content_margin[2] - 8, cy = std::round(size().y * 0.5f);
    float d = is_popup_open() ? -1.0f : 1.0f;
    // Multiplying by d mirrors the triangle about cy: the tip is at cy + 4 when closed and cy - 4
    // when open.
    Vec2 tri[3] = {{cx - 6, cy - 3 * d}, {cx + 6, cy - 3 * d}, {cx, cy + 4 * d}};
    canvas.draw_colored_polygon(tri, is_disabled() ? t.button.font_disabled : t.arrow);
}

} // namespace rw
