#pragma once
// Orders of controls that the interface pass needs: tree order (Tab order)
// and drawing order (what lies on top under the pointer).

#include <vector>

namespace rw {

class Control;
class Node;

// Indices from the root down to `node`; comparing two paths compares tree order.
std::vector<int> tree_path(const Node* node);
void sort_tree_order(std::vector<Control*>& controls);
// Topmost first: higher canvas layer, then the world canvas under layers of
// the same index, then higher z index, then later in the tree.
void sort_topmost_first(std::vector<Control*>& controls);

} // namespace rw
