#pragma once
// A control that places its child controls itself (their anchors are not
// used). Hidden children take no room. Pointer input passes through the
// container to what lies beneath unless a child takes it.

#include "engine/ui/control.h"

#include <vector>

namespace rw {

class Container : public Control {
public:
    Container();
    explicit Container(std::string name);
    const char* type_name() const override { return "Container"; }

    // Places `child` in `rect` by its size flags: filling the rectangle, or
    // at its minimum size at the rectangle's start, centre or end.
    static void fit_child_in_rect(Control* child, const Rect2& rect);

protected:
    void _layout_children() final { _sort_children(); }
    // Places every child; called on each layout pass.
    virtual void _sort_children() = 0;
    // Places a child exactly (no size flags).
    static void set_child_rect(Control* child, Vec2 position, Vec2 size);
    // Visible child controls, in order.
    std::vector<Control*> layout_children() const;
    // The largest minimum size among the visible children.
    Vec2 largest_child_minimum() const;
};

} // namespace rw
