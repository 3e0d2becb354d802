#include "engine/render/canvas_bounds.h"

#include "engine/render/canvas_item.h"
#include "engine/render/canvas_item_kinds.h"

#include <algorithm>

namespace rw {

namespace {

// Adds what an item draws itself; false when it may draw anywhere.
bool add_own(const CanvasItem& item, Node::SubtreeBounds& b) {
    if (item.material()) {
        return false;
    }
    if (item.draws_nothing()) {
        return true;
    }
    if (item.may_draw_outside_rect()) {
        return false;
    }
    // Content inside an empty rectangle is nothing.
    Rect2 rect = item.get_draw_rect();
    if (rect.size.x > 0 && rect.size.y > 0) {
        b.rect = rect;
        b.items = 1;
    }
    return true;
}

} // namespace

Rect2 transformed_bounds(const Transform2D& t, const Rect2& r) {
    if (t.x.y == 0.0f && t.y.x == 0.0f) {
        // Not turned (nearly every item): two corners bound it.
        Vec2 a = t.xform(r.position), c = t.xform(r.end());
        Vec2 lo{std::min(a.x, c.x), std::min(a.y, c.y)};
        Vec2 hi{std::max(a.x, c.x), std::max(a.y, c.y)};
        return {lo, hi - lo};
    }
    Vec2 a = t.xform(r.position), b = t.xform({r.end().x, r.position.y});
    Vec2 c = t.xform(r.end()), d = t.xform({r.position.x, r.end().y});
    Vec2 lo{std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y})};
    Vec2 hi{std::max({a.x, b.x, c.x, d.x}), std::max({a.y, b.y, c.y, d.y})};
    return {lo, hi - lo};
}

bool outside_target(const Rect2& seen, const Rect2& r) {
    return seen.end().x < r.position.x - 1 || seen.end().y < r.position.y - 1 ||
           seen.position.x > r.end().x + 1 || seen.position.y > r.end().y + 1;
}

const Node::SubtreeBounds& CanvasBounds::of(Node& node) {
    if (!node.is_subtree_changed()) {
        return node.subtree_bounds();
    }
    const CanvasItemKinds::Kinds kind = kinds_.of(node);
    Node::SubtreeBounds b{{}, 0, !kind.layer && !kind.parallax && !kind.tint};
    if (b.skippable && kind.item) {
        b.skippable = add_own(*kind.item, b);
    }
    // Once something inside may draw anywhere the rest cannot matter: the
    // children left unvisited keep their marks, and whatever could make this
    // subtree one to pass over again marks this node on its way up. A node
    // with many children keeps bounds of runs of them, so it visits all.
    const size_t count = node.child_count();
    if (count <= kRun) {
        for (size_t i = 0; i < count && b.skippable; ++i) {
            Node::SubtreeBounds child{{}, 0, true};
            add_child(*node.child(i), child);
            merge(b, child);
        }
        node.set_subtree_bounds(b);
        return node.subtree_bounds();
    }
    // Runs nothing changed in keep their bounds, and their children go unvisited.
    std::vector<Node::SubtreeBounds> runs((count + kRun - 1) / kRun);
    const std::vector<Node::SubtreeBounds>& kept = node.child_run_bounds();
    for (size_t r = 0; r < runs.size(); ++r) {
        if (kept.size() == runs.size() && !node.is_child_run_changed(r)) {
            runs[r] = kept[r];
        } else {
            runs[r] = {{}, 0, true};
            for (size_t i = r * kRun; i < std::min(count, (r + 1) * kRun); ++i) {
                Node::SubtreeBounds child{{}, 0, true};
                add_child(*node.child(i), child);
                merge(runs[r], child);
            }
        }
        merge(b, runs[r]);
    }
    node.set_subtree_bounds(b, std::move(runs), kRun);
    return node.subtree_bounds();
}

void CanvasBounds::add_child(Node& child, Node::SubtreeBounds& into) {
    const CanvasItemKinds::Kinds ck = kinds_.of(child);
    if (ck.layer) {
        into.skippable = false; // its own canvas, shown or hidden without telling its parent
        return;
    }
    if (ck.item && !ck.item->is_visible()) {
        return; // shows nothing, until shown (which tells this node)
    }
    if (!ck.item && child.child_count() == 0) {
        // Places nothing (a collision shape, a timer). Worked out, so that
        // a child added to it later marks the way up.
        child.set_subtree_bounds({{}, 0, true});
        return;
    }
    if (!ck.placed) {
        into.skippable = false; // a control or a plain node: not placed in this space
        return;
    }
    const Node::SubtreeBounds& sub = of(child);
    into.skippable = sub.skippable;
    if (sub.items > 0) {
        into.rect = transformed_bounds(ck.placed->get_transform(), sub.rect);
        into.items = sub.items;
    }
}

void CanvasBounds::merge(Node::SubtreeBounds& into, const Node::SubtreeBounds& part) {
    into.skippable = into.skippable && part.skippable;
    if (part.items > 0) {
        into.rect = into.items > 0 ? into.rect.merge(part.rect) : part.rect;
        into.items += part.items;
    }
}

} // namespace rw
