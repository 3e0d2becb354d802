/*
 * Reserves the margins, indexed left, top, right, bottom, around the largest child minimum and
 * fits each layout child into the same remaining rectangle, so several children overlap.
 */
#include "engine/ui/margin_container.h"

namespace rw {

void MarginContainer::set_margin(Side side, float pixels) {
    margins_[int(side)] = pixels;
    queue_layout();
}

void MarginContainer::set_margin_all(float pixels) {
    for (float& m : margins_) {
        m = pixels;
    }
    queue_layout();
}

Vec2 MarginContainer::get_minimum_size() const {
    return largest_child_minimum() + Vec2(margins_[0] + margins_[2], margins_[1] + margins_[3]);
}

void MarginContainer::_sort_children() {
    Vec2 s = laid_out_size();
    // At 200 by 100 with margins of 10, the children get 180 by 80 at (10, 10).
    Rect2 inner(margins_[0], margins_[1], s.x - margins_[0] - margins_[2],
                s.y - margins_[1] - margins_[3]);
    for (Control* c : layout_children()) {
        fit_child_in_rect(c, inner);
    }
}

} // namespace rw
