/*
 * Gives every laid-out child the same rectangle, the one the style's margins leave, so several
 * children share it rather than stack.
 */
#include "engine/ui/panel_container.h"

namespace rw {

PanelContainer::PanelContainer(std::string name) : WithPanelStyle<Container>(std::move(name)) {
    set_mouse_filter(MouseFilter::Stop);
}

void PanelContainer::_sort_children() {
    Rect2 inner = style().content_rect(Rect2({}, laid_out_size()));
    for (Control* c : layout_children()) {
        fit_child_in_rect(c, inner);
    }
}

} // namespace rw
