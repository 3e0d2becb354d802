#pragma once
// A drop-down list: a button showing the selected item; a click (or
// ui_accept) emits `pressed` and opens a popup list under it (above it when
// there is no room below). In the popup the pointer or ui_up / ui_down pick
// an item and a click or ui_accept chooses it: the popup closes, the item
// becomes selected and `item_selected(index)` is emitted, also when it was
// selected already. ui_cancel or a press outside closes the popup without a
// choice. `select` from code emits nothing. Item texts are translation keys
// when auto-translating.

#include "engine/ui/button.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rw {

class PopupList;

class OptionButton : public Button {
public:
    OptionButton();
    explicit OptionButton(std::string name);
    ~OptionButton() override;
    const char* type_name() const override { return "OptionButton"; }

    void add_item(std::string text);
    void clear();
    int item_count() const { return int(items_.size()); }
    // The item's text ("" for an index out of range).
    std::string item_text(int index) const;
    void set_item_text(int index, std::string text);
    // Replaces the items with the lines of `lines`.
    void set_items_text(const std::string& lines);
    // Replaces the items with `items`, in order (scene files: a list of texts).
    void set_items(const std::vector<std::string>& items);

    // -1 when nothing is selected.
    int selected() const { return selected_; }
    // Selects without emitting; -1 clears. An index out of range logs a
    // warning and changes nothing.
    void select(int index);

    bool is_popup_open() const;
    void show_popup();
    void close_popup();
    // The popup list (nullptr until first opened).
    PopupList* popup() const { return popup_.get(); }

    Signal<int64_t> item_selected;

    Vec2 get_minimum_size() const override;
    void draw_content(Canvas& canvas) override;

protected:
    void _on_click() override { show_popup(); }

private:
    friend class PopupList;
    // The player's choice from the popup.
    void choose(int index);
    void refresh_text();

    std::vector<std::string> items_;
    int selected_ = -1;
    NodeRef<PopupList> popup_;
};

} // namespace rw
