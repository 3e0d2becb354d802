// The canvas renderer's memory of node kinds: each kind told apart, a new
// node never taken for a freed one, and nodes not met for a while forgotten.

#include "engine/render/canvas_item_2d.h"
#include "engine/render/canvas_item_kinds.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/canvas_modulate.h"
#include "engine/render/parallax_background.h"
#include "engine/ui/label.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>

namespace rw {
namespace {

TEST(CanvasItemKinds, EachNodeIsKnownByItsOwnKindEvenAtAFreedNodesAddress) {
    struct Case {
        const char* what;
        std::function<Node*(void*)> make; // builds the node in the given storage
        bool item, layer, placed, parallax, tint;
    };
    const Case cases[] = {
        {"plain node", [](void* at) -> Node* { return new (at) Node(); }, false, false, false,
         false, false},
        {"2D node", [](void* at) -> Node* { return new (at) Node2D(); }, false, false, true, false,
         false},
        {"drawn 2D node", [](void* at) -> Node* { return new (at) CanvasItem2D(); }, true, false,
         true, false, false},
        {"label", [](void* at) -> Node* { return new (at) Label(); }, true, false, false, false,
         false},
        {"layer", [](void* at) -> Node* { return new (at) CanvasLayer(); }, false, true, false,
         false, false},
        {"parallax layer", [](void* at) -> Node* { return new (at) ParallaxLayer(); }, true, false,
         true, true, false},
        {"canvas tint", [](void* at) -> Node* { return new (at) CanvasModulate(); }, true, false,
         true, false, true},
    };
    // Every node is built so that its Node part is where the one before it
    // was: the worst case of a new node taking a freed one's memory.
    alignas(std::max_align_t) static std::byte storage[8192];
    std::byte* const node_at = storage + 4096;
    auto build = [&](const Case& c) {
        Node* probe = c.make(storage);
        std::ptrdiff_t offset = reinterpret_cast<std::byte*>(probe) - storage;
        probe->~Node();
        Node* node = c.make(node_at - offset);
        EXPECT_EQ(reinterpret_cast<std::byte*>(node), node_at) << c.what;
        return node;
    };
    CanvasItemKinds kinds;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            Node* node = build(c);
            CanvasItemKinds::Kinds k = kinds.of(*node);
            EXPECT_EQ(k.item != nullptr, c.item) << c.what;
            EXPECT_EQ(k.layer != nullptr, c.layer) << c.what;
            EXPECT_EQ(k.placed != nullptr, c.placed) << c.what;
            EXPECT_EQ(k.parallax != nullptr, c.parallax) << c.what;
            EXPECT_EQ(k.tint != nullptr, c.tint) << c.what;
            if (k.item) {
                EXPECT_EQ(static_cast<Node*>(k.item), node) << c.what;
            }
            node->~Node();
        }
    }

    auto kept = std::make_unique<Label>();
    kinds.of(*kept);
    for (uint32_t walk = 0; walk < 2 * CanvasItemKinds::kKeepWalks; ++walk) {
        kinds.of(*kept);
        kinds.end_walk();
    }
    EXPECT_EQ(kinds.remembered(), 1u) << "only the node still met is remembered";
}

} // namespace
} // namespace rw
