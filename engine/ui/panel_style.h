#pragma once
// A rounded, bordered backdrop for a control: the theme's panel unless the
// control has a style of its own. Shared by Panel and PanelContainer.

#include "engine/ui/theme.h"

#include <optional>
#include <string>

namespace rw {

template <class Base> class WithPanelStyle : public Base {
public:
    explicit WithPanelStyle(std::string name = {}) : Base(std::move(name)) {}

    const StyleBox& style() const { return style_ ? *style_ : this->theme().panel; }
    void set_style(const StyleBox& style) {
        style_ = style;
        this->queue_layout();
    }
    void clear_style() {
        style_.reset();
        this->queue_layout();
    }
    // Shorthands that start from the current style.
    void set_bg_color(Color c) { own_style().bg = c; }
    void set_border_color(Color c) { own_style().border = c; }
    void set_border_width(float w) { own_style().border_width = w; }
    void set_corner_radius(float r) { own_style().corner_radius = r; }

    void draw_content(Canvas& canvas) override {
        draw_style_box(canvas, Rect2({}, this->size()), style());
    }

private:
    StyleBox& own_style() {
        if (!style_) {
            style_ = this->theme().panel;
        }
        this->queue_layout();
        return *style_;
    }
    std::optional<StyleBox> style_;
};

} // namespace rw
