#pragma once
// The kinds of node the canvas renderer's walk over the tree tells apart,
// remembered per node: each node is cast once in its life instead of up to
// five times a frame (with a thousand nodes the casts cost more than the
// rest of the walk). Nodes are remembered by object id, which is never
// reused, so a freed node's entry cannot answer for a new node at the same
// address; entries of nodes not met for a while are forgotten.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace rw {

class Node;
class Node2D;
class CanvasItem;
class CanvasLayer;
class CanvasModulate;
class ParallaxLayer;

class CanvasItemKinds {
public:
    // Null where the node is not of that kind.
    struct Kinds {
        CanvasItem* item = nullptr;
        CanvasLayer* layer = nullptr;
        const Node2D* placed = nullptr; // a 2D node: its transform chains to its parent's
        const ParallaxLayer* parallax = nullptr;
        CanvasModulate* tint = nullptr;
    };
    Kinds of(Node& node);
    // Called once per walk; every kKeepWalks walks, nodes not looked up in
    // that many walks are forgotten.
    void end_walk();
    size_t remembered() const { return entries_.size(); }

    static constexpr uint32_t kKeepWalks = 120;

private:
    struct Entry {
        Kinds kinds;
        uint32_t walk = 0;
    };
    std::unordered_map<uint64_t, Entry> entries_;
    uint32_t walk_ = 0;
};

} // namespace rw
