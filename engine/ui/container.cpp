/*
 * Gives layout containers their shared tools: collecting the children to lay out, finding their
 * largest minimum and fitting a child into a cell by its size flags. Both placing calls end in the
 * child's set_layout_rect().
 */
#include "engine/ui/container.h"

#include <algorithm>
#include <cmath>

namespace rw {

Container::Container() : Container(std::string()) {}

Container::Container(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::Pass);
}

std::vector<Control*> Container::layout_children() const {
    std::vector<Control*> out;
    for (const auto& child : children()) {
        // Children that are not controls, and hidden ones, take no room in the layout.
        if (auto* c = dynamic_cast<Control*>(child.get()); c && c->is_visible()) {
            out.push_back(c);
        }
    }
    return out;
}

Vec2 Container::largest_child_minimum() const {
    Vec2 m;
    for (Control* c : layout_children()) {
        Vec2 cm = c->get_combined_minimum_size();
        m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
    }
    return m;
}

namespace {
// One axis of fit_child_in_rect: the start and length within [start, start + len].
void fit_axis(int flags, float min, float& start, float& len) {
    // Fill wins over the shrink flags. Otherwise a minimum of 40 in a cell of 100 starts 30 in
    // when centred, 60 in at the end, and at the cell's start with neither flag.
    if (flags & size_flags::kFill) {
        return;
    }
    float room = len - min;
    if (flags & size_flags::kShrinkCenter) {
        start += std::floor(room * 0.5f);
    } else if (flags & size_flags::kShrinkEnd) {
        start += room;
    }
    len = min;
}
} // namespace

void Container::set_child_rect(Control* child, Vec2 position, Vec2 size) {
    child->set_layout_rect(position, size);
}

void Container::fit_child_in_rect(Control* child, const Rect2& rect) {
    Vec2 min = child->get_combined_minimum_size();
    Rect2 r = rect;
    fit_axis(child->size_flags_horizontal(), min.x, r.position.x, r.size.x);
    fit_axis(child->size_flags_vertical(), min.y, r.position.y, r.size.y);
    Vec2 a{std::round(r.position.x), std::round(r.position.y)};
    Vec2 b{std::round(r.end().x), std::round(r.end().y)};
    // Rounding the edges can cut below the minimum, as 0 to 10.4 becomes 10, so the minimum is
    // restored; a cell that is too small is exceeded likewise.
    child->set_layout_rect(a, {std::max(b.x - a.x, min.x), std::max(b.y - a.y, min.y)});
}

} // namespace rw
