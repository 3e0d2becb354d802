#pragma once
// What each subtree of a canvas shows and where, kept in the nodes
// themselves (Node::SubtreeBounds) and worked out again only where a change
// marked them, so the renderer passes over a subtree out of sight without
// visiting its nodes. A subtree can be passed over when every item in it
// draws only inside its rectangle (sprites, plain groups that draw nothing)
// and holds no canvas layer, parallax layer, canvas tint, screen effect or
// control; hidden items and what they hold count for nothing.

#include "engine/core/math.h"
#include "engine/scene/node.h"

#include <cstddef>

namespace rw {

class CanvasItemKinds;

class CanvasBounds {
public:
    explicit CanvasBounds(CanvasItemKinds& kinds) : kinds_(kinds) {}
    // The bounds of a 2D node's subtree in its local space, worked out
    // again if marked. Only for nodes whose children are placed in their
    // own space (2D nodes, drawn or not).
    const Node::SubtreeBounds& of(Node& node);

    // Children in a run: a node with more keeps bounds of each run
    // (Node::child_run_bounds), so a run out of sight is passed over at
    // once where the node itself cannot be (a tile layer beside it).
    static constexpr size_t kRun = 64;

private:
    // What `child` adds, placed in its parent's space.
    void add_child(Node& child, Node::SubtreeBounds& into);
    static void merge(Node::SubtreeBounds& into, const Node::SubtreeBounds& part);

    CanvasItemKinds& kinds_;
};

// The bounding box of `r` transformed by `t`.
Rect2 transformed_bounds(const Transform2D& t, const Rect2& r);
// Whether `seen` lies more than a pixel outside `target`: a rectangle that
// ends inside a pixel still touches it.
bool outside_target(const Rect2& seen, const Rect2& target);

} // namespace rw
