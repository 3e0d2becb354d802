/*
 * The first lookup of a node pays for the casts and later ones read the stored answer, while a
 * walk counter stamps each lookup so that old entries can be dropped in batches.
 */
#include "engine/render/canvas_item_kinds.h"

#include "engine/render/canvas_item.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/canvas_modulate.h"
#include "engine/render/parallax_background.h"

#include <iterator>

namespace rw {

CanvasItemKinds::Kinds CanvasItemKinds::of(Node& node) {
    auto [it, added] = entries_.try_emplace(node.object_id());
    Entry& e = it->second;
    e.walk = walk_;
    if (added) {
        e.kinds.item = dynamic_cast<CanvasItem*>(&node);
        e.kinds.layer = e.kinds.item ? nullptr : dynamic_cast<CanvasLayer*>(&node);
        e.kinds.placed = dynamic_cast<const Node2D*>(&node);
        e.kinds.parallax = dynamic_cast<const ParallaxLayer*>(&node);
        e.kinds.tint = dynamic_cast<CanvasModulate*>(&node);
    }
    return e.kinds;
}

void CanvasItemKinds::end_walk() {
    if (++walk_ % kKeepWalks != 0) {
        return;
    }
    // An entry last met at count 1 survives the sweep at 120 (age 119) and goes at 240.
    std::erase_if(entries_,
                  [&](const auto& entry) { return walk_ - entry.second.walk > kKeepWalks; });
}

} // namespace rw
