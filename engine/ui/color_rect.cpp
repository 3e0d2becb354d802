/*
 * Fills the control's whole area with its one colour.
 */
#include "engine/ui/color_rect.h"

#include "engine/render/canvas.h"

namespace rw {

void ColorRect::draw_content(Canvas& canvas) {
    canvas.draw_rect(Rect2({}, size()), color_);
}

} // namespace rw
