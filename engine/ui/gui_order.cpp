/*
 * Sorts lists of controls in place: each sort first works out a key for every control, orders the
 * keys, then writes the controls back into the caller's vector. Both rest on tree_path, whose
 * index lists compare element by element, so a parent comes before its children and siblings
 * follow their position. Paths are only comparable between nodes of the same tree.
 */
#include "engine/ui/gui_order.h"

#include "engine/render/canvas_layer.h"
#include "engine/ui/control.h"

#include <algorithm>
#include <tuple>

namespace rw {

std::vector<int> tree_path(const Node* node) {
    std::vector<int> path;
    // The root adds no index, so its own path is empty. For the third child of the root's first
    // child the loop collects 2 then 0, and the reversal gives {0, 2}.
    for (const Node* n = node; n && n->parent(); n = n->parent()) {
        path.push_back(n->index_in_parent());
    }
    std::reverse(path.begin(), path.end());
    return path;
}

void sort_tree_order(std::vector<Control*>& controls) {
    std::vector<std::pair<std::vector<int>, Control*>> keyed;
    keyed.reserve(controls.size());
    for (Control* c : controls) {
        keyed.emplace_back(tree_path(c), c);
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) {
        controls[i] = keyed[i].second;
    }
}

namespace {
// Mirrors the renderer: canvases by layer index (the world first among layer
// 0), canvases of one index in tree order, then items by z, then tree order.
struct DrawKey {
    int layer = 0;
    int is_layer = 0;
    std::vector<int> layer_path;
    int z = 0;
    std::vector<int> path;
    Control* control = nullptr;

    // The canvas fields stand before z, so a high z index cannot lift a control over one on a
    // higher canvas.
    auto tie() const { return std::tie(layer, is_layer, layer_path, z, path); }
};
} // namespace

void sort_topmost_first(std::vector<Control*>& controls) {
    std::vector<DrawKey> keys;
    keys.reserve(controls.size());
    for (Control* c : controls) {
        DrawKey k;
        // Without a canvas layer the key keeps layer 0 and is_layer 0: above layer -1, below a
        // CanvasLayer whose index is 0.
        if (CanvasLayer* layer = canvas_layer_of(c)) {
            k.layer = layer->layer();
            k.is_layer = 1;
            k.layer_path = tree_path(layer);
        }
        k.z = c->absolute_z_index();
        k.path = tree_path(c);
        k.control = c;
        keys.push_back(std::move(k));
    }
    std::sort(keys.begin(), keys.end(),
              [](const DrawKey& a, const DrawKey& b) { return b.tie() < a.tie(); });
    for (size_t i = 0; i < keys.size(); ++i) {
        controls[i] = keys[i].control;
    }
}

} // namespace rw
