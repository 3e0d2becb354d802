/*
 * Centres each visible child at its minimum size, on whole-pixel offsets that turn negative when
 * the child is larger.
 */
#include "engine/ui/center_container.h"

#include <cmath>

namespace rw {

void CenterContainer::_sort_children() {
    Vec2 s = laid_out_size();
    for (Control* c : layout_children()) {
        Vec2 m = c->get_combined_minimum_size();
        Vec2 at{std::floor((s.x - m.x) * 0.5f), std::floor((s.y - m.y) * 0.5f)};
        set_child_rect(c, at, m);
    }
}

} // namespace rw
