/*
 * Decides whether a single sprite hides the whole target by working out its rectangle, extending
 * it over its mirrored copies and comparing the result with the target's edges. The copy count and
 * step come from mirror_axis. The alpha scan is remembered per texture in OpaquePictures, so the
 * same instance should be passed each time. Every doubtful case answers false.
 */
#include "engine/render/canvas_cover.h"

#include "engine/core/index_cast.h"
#include "engine/render/canvas_bounds.h"
#include "engine/render/sprite_2d.h"
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace rw {

namespace {

bool unturned(const Transform2D& t) {
    return t.x.y == 0.0f && t.y.x == 0.0f;
}

// The span [lo, hi) the copies along one axis cover, when they leave no gap.
bool copies_span(float lo, float extent, const MirrorAxis& axis, float& hi) {
    // A step equal to the extent still passes, as neighbouring copies then touch.
    if (axis.copies > 0 && axis.step > extent) {
        return false;
    }
    hi = lo + extent + float(axis.copies) * axis.step;
    return true;
}

} // namespace

MirrorAxis mirror_axis(float view, float period, float extent) {
    // Written as a negation so that NaN is refused along with zero and negative periods.
    if (!(period > 0.0f) || !std::isfinite(period)) {
        return {};
    }
    double step = period;
    if (std::isfinite(extent) && extent > period) {
        // Period 100 and extent 250 give a step of 200, so a view of 800 needs 4 copies.
        step = double(period) * std::floor(double(extent) / period);
    }
    return {std::min(ceil_to_index(double(view) / step), MirrorAxis::kMaxCopies), float(step)};
}

bool OpaquePictures::opaque(const Texture& texture) {
    Known& k = known_[texture.serial()];
    if (k.revision != texture.revision()) {
        const std::vector<uint8_t>& px = texture.pixels();
        // A texture without pixels counts as not opaque.
        k.opaque = !px.empty();
        for (size_t i = 3; k.opaque && i < px.size(); i += 4) {
            k.opaque = px[i] == 255;
        }
        k.revision = texture.revision();
    }
    return k.opaque;
}

bool covers_opaquely(const PlacedItem& placed, Vec2 view_size, const Rect2& target,
                     OpaquePictures& pictures) {
    // A plain sprite only: a kind of its own may draw its content otherwise.
    const auto* sprite = dynamic_cast<const Sprite2D*>(placed.item);
    // The pixel scan comes last, after the null check and the cheap tests. Turned items are
    // refused because their bounding box is larger than the picture.
    if (!sprite || typeid(*sprite) != typeid(Sprite2D) || !sprite->texture() ||
        sprite->material() || placed.color.a < 1.0f || !unturned(placed.base) ||
        !unturned(placed.xf) || !pictures.opaque(*sprite->texture())) {
        return false;
    }
    Rect2 seen = transformed_bounds(placed.xf, sprite->get_rect());
    MirrorAxis mx = mirror_axis(view_size.x, placed.repeat.x, seen.size.x);
    MirrorAxis my = mirror_axis(view_size.y, placed.repeat.y, seen.size.y);
    Vec2 end;
    if (!copies_span(seen.position.x, seen.size.x, mx, end.x) ||
        !copies_span(seen.position.y, seen.size.y, my, end.y)) {
        return false;
    }
    // Copies are laid out in canvas space first, then the joined span is taken to target pixels.
    Rect2 covered = transformed_bounds(placed.base, Rect2(seen.position, end - seen.position));
    return covered.position.x <= target.position.x && covered.position.y <= target.position.y &&
           covered.end().x >= target.end().x && covered.end().y >= target.end().y;
}

} // namespace rw
