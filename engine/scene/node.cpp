/*
 * Keeps the node hierarchy: a parent owns its children, and a child points back to its parent.
 * add_child, remove_child and move_child keep the child list, cached indexes, change marks and
 * tree order in step, and the first two also the sibling names. Inside a SceneTree, entering runs
 * parents first, while ready and exit run children first. Callbacks run in the middle of these
 * walks and may change the children, so the walks go by index and test again.
 */
#include "engine/scene/node.h"

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace rw {

// The children's names, and per wanted name the lowest number not yet known
// to be taken: every number from 2 below it is. Freeing a name forgets the
// hints, so the next child still gets the lowest free number.
struct Node::ChildNames {
    std::unordered_set<std::string> taken;
    std::unordered_map<std::string, int> next_number;
};

namespace {
// Below this many children a scan is cheaper than keeping an index.
constexpr size_t kIndexChildNamesFrom = 16;
} // namespace

Node::Node() : name_("Node") {}
Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Tweens die with their node (the tree holds them only weakly).
    for (auto& t : tweens_) {
        t->kill();
    }
    tweens_.clear();
    // Children go first, last child first, like their exit order.
    while (!children_.empty()) {
        // One at a time because vector::clear promises no order of destruction.
        children_.pop_back();
    }
}

void Node::set_name(std::string name) {
    if (name.empty() || name == name_) {
        return;
    }
    if (parent_) {
        // The result may carry a number: asking for "Coin" beside a sibling "Coin" gives "Coin2".
        name = parent_->unique_child_name(name);
        parent_->child_name_removed(name_);
        parent_->child_name_added(name);
    }
    name_ = std::move(name);
    renamed.emit();
}

Node* Node::child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

int Node::index_in_parent() const {
    if (!parent_) {
        return -1;
    }
    for (size_t i = 0; i < parent_->children_.size(); ++i) {
        if (parent_->children_[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string Node::unique_child_name(const std::string& wanted) const {
    // Built on first need and then kept, even if the count drops again. From then on each change
    // of a child's name must go through child_name_added and child_name_removed, or the index goes
    // stale.
    if (!child_names_ && children_.size() >= kIndexChildNamesFrom) {
        child_names_ = std::make_unique<ChildNames>();
        for (const auto& c : children_) {
            child_names_->taken.insert(c->name_);
        }
    }
    auto taken = [&](const std::string& n) {
        if (child_names_) {
            return child_names_->taken.contains(n);
        }
        return std::any_of(children_.begin(), children_.end(),
                           [&](const auto& c) { return c->name_ == n; });
    };
    if (!taken(wanted)) {
        return wanted;
    }
    int first = 2;
    if (child_names_) {
        if (auto it = child_names_->next_number.find(wanted);
            it != child_names_->next_number.end()) {
            first = it->second;
        }
    }
    // With "Coin", "Coin2" and "Coin3" present, a wanted "Coin" gives "Coin4". The numbers run
    // without a gap from 2 unless a hint lets the search start higher.
    for (int i = first;; ++i) {
        std::string candidate = wanted + std::to_string(i);
        if (!taken(candidate)) {
            if (child_names_) {
                // Stores the number just offered, not the one after it, since the caller has not
                // taken the name yet. The next search tests it again.
                child_names_->next_number[wanted] = i;
            }
            return candidate;
        }
    }
}

void Node::child_name_added(const std::string& name) {
    if (child_names_) {
        child_names_->taken.insert(name);
    }
}

void Node::child_name_removed(const std::string& name) {
    if (child_names_) {
        child_names_->taken.erase(name);
        // All hints go, because the name does not tell which one it belongs to: "Coin12" may be
        // number 12 of "Coin" or number 2 of "Coin1".
        child_names_->next_number.clear();
    }
}

// Walks up from this node; `through` is the child the change came from, or null when it is the
// node's own. With runs of 8, a change through child 19 marks run 2. A child outside the known
// runs marks the whole node. It reads index_, so indexes must be current before a change is noted.
void Node::note_change(const Node* through) {
    for (Node* n = this; n; through = n, n = n->parent_) {
        if (!through || n->run_ == 0 || through->index_ / n->run_ >= n->runs_changed_.size()) {
            n->whole_changed_ = true;
        } else {
            n->runs_changed_[through->index_ / n->run_] = 1;
        }
        // Tested after the run is marked, because the change may come through a different child
        // than the earlier one did.
        if (n->subtree_changed_) {
            break; // its ancestors heard of it before
        }
        n->subtree_changed_ = true;
    }
}

void Node::renumber_children(size_t from) {
    for (size_t i = from; i < children_.size(); ++i) {
        children_[i]->index_ = i;
    }
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) {
        return nullptr;
    }
    if (child->parent_) {
        log::error("add_child: node '{}' already has a parent", child->name_);
        return nullptr;
    }
    // Settled before the child joins the list, so it does not clash with its own name.
    child->name_ = unique_child_name(child->name_);
    child_name_added(child->name_);
    Node* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    raw->index_ = children_.size() - 1;
    mark_subtree_changed();
    if (tree_) {
        tree_->order_dirty_ = true;
        // The whole new subtree enters before any of it is made ready, so _ready can rely on nodes
        // below and beside it being in the tree.
        raw->propagate_enter(tree_);
        raw->propagate_ready();
    }
    _children_changed();
    return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) {
        return nullptr;
    }
    if (tree_) {
        // Runs while the child is still linked, so exit callbacks can use its parent and path.
        child->propagate_exit();
        tree_->order_dirty_ = true;
    }
    // Exit callbacks may have changed the children; find it again.
    it = std::find_if(children_.begin(), children_.end(),
                      [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) {
        return nullptr;
    }
    std::unique_ptr<Node> out = std::move(*it);
    const size_t at = size_t(it - children_.begin());
    children_.erase(it);
    // Indexes are put right before the change is noted below, since note_change reads them.
    renumber_children(at);
    child_name_removed(out->name_);
    out->parent_ = nullptr;
    mark_subtree_changed();
    _children_changed();
    return out;
}

void Node::move_child(Node* child, int to_index) {
    int from = child ? child->index_in_parent() : -1;
    if (from < 0 || child->parent_ != this) {
        return;
    }
    int n = static_cast<int>(children_.size());
    // Negative positions count from the end: with 5 children, -1 becomes 4.
    if (to_index < 0) {
        to_index += n;
    }
    to_index = std::clamp(to_index, 0, n - 1);
    auto p = std::move(children_[from]);
    // to_index is the place after removal: moving A to 2 in A B C D gives B C A D. Only children
    // between the two places shift, so renumbering starts at the lower one.
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + to_index, std::move(p));
    renumber_children(size_t(std::min(from, to_index)));
    mark_subtree_changed(); // runs of children are kept in order
    if (tree_) {
        tree_->order_dirty_ = true;
    }
    _children_changed();
}

Node* Node::find_unique(std::string_view name) const {
    const Node* scope = owner_ ? owner_.get() : this;
    // Depth-first search of the scope's scene for a unique node it owns.
    std::vector<const Node*> stack{scope};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) {
            const Node* c = it->get();
            if (c->unique_name_ && c->name_ == name && c->owner_.get() == scope) {
                return const_cast<Node*>(c);
            }
            // Nodes of another owner are walked as well, though they cannot match. Pushing in
            // reverse makes the first child the next one popped.
            stack.push_back(c);
        }
    }
    return nullptr;
}

Node* Node::get_node(std::string_view path) const {
    const Node* cur = this;
    if (path.empty()) {
        return nullptr;
    }
    if (path.front() == '/') {
        if (!tree_) {
            return nullptr;
        }
        // Null marks that the root's name is still expected. A bare "/" therefore ends with null
        // and finds nothing.
        cur = nullptr;
        path.remove_prefix(1);
    }
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (cur == nullptr) {
            // First segment of an absolute path names the root.
            if (seg != tree_->root()->name()) {
                return nullptr;
            }
            cur = tree_->root();
            continue;
        }
        // Empty segments are skipped, so "a//b" and a trailing slash are accepted.
        if (seg.empty() || seg == ".") {
            continue;
        }
        if (seg == "..") {
            cur = cur->parent_;
        } else if (seg.front() == '%') {
            cur = cur->find_unique(seg.substr(1));
        } else {
            const Node* next = nullptr;
            for (const auto& c : cur->children_) {
                if (c->name_ == seg) {
                    next = c.get();
                    break;
                }
            }
            cur = next;
        }
        if (!cur) {
            return nullptr;
        }
    }
    return const_cast<Node*>(cur);
}

Node* Node::find_child(std::string_view name, bool recursive) const {
    // Direct children are all tried before any deeper node, so a near match wins over one further
    // down an earlier branch.
    for (const auto& c : children_) {
        if (c->name_ == name) {
            return c.get();
        }
    }
    if (recursive) {
        for (const auto& c : children_) {
            if (Node* n = c->find_child(name, true)) {
                return n;
            }
        }
    }
    return nullptr;
}

std::string Node::get_path() const {
    if (!parent_) {
        return tree_ ? "/" + name_ : name_;
    }
    return parent_->get_path() + "/" + name_;
}

bool Node::is_ancestor_of(const Node* other) const {
    for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_) {
        if (p == this) {
            return true;
        }
    }
    return false;
}

void Node::add_to_group(const std::string& group) {
    if (is_in_group(group)) {
        return;
    }
    // Kept on the node even outside a tree; propagate_enter registers the groups when it enters
    // one.
    groups_.push_back(group);
    if (tree_) {
        tree_->group_add(group, this);
    }
}

void Node::remove_from_group(const std::string& group) {
    auto it = std::find(groups_.begin(), groups_.end(), group);
    if (it == groups_.end()) {
        return;
    }
    groups_.erase(it);
    if (tree_) {
        tree_->group_remove(group, this);
    }
}

bool Node::is_in_group(const std::string& group) const {
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

void Node::queue_free() {
    if (queued_for_deletion_) {
        return;
    }
    queued_for_deletion_ = true;
    if (tree_) {
        tree_->queue_delete(this);
    } else if (parent_) {
        // This destroys the node, so no member may be touched afterwards. With neither tree nor
        // parent, only the flag is set and the owner must free the node.
        parent_->remove_child(this); // dropping the returned owner frees it
    }
}

Tween* Node::create_tween() {
    if (!tree_) {
        log::error("create_tween: node '{}' is not inside a tree", name_);
        auto inert = std::make_shared<Tween>(this, UINT64_MAX);
        // The caller gets a killed tween and not null, so code that chains calls on the result
        // still has an object to call.
        inert->kill();
        tweens_.push_back(inert);
        return inert.get();
    }
    auto tween = std::make_shared<Tween>(this, tree_->frame_serial_ + 1);
    tweens_.push_back(tween);
    return tree_->register_tween(std::move(tween));
}

void Node::set_process_mode(ProcessMode mode) {
    process_mode_ = mode;
    update_effective_mode();
}

// Works from the top down, since an inheriting child reads its parent's finished result: Inherit
// under Always gives Always. It must run again whenever the mode or the parent changes.
void Node::update_effective_mode() {
    if (process_mode_ != ProcessMode::Inherit) {
        effective_mode_ = process_mode_;
    } else if (parent_) {
        effective_mode_ = parent_->effective_mode_;
    } else {
        effective_mode_ = ProcessMode::Pausable;
    }
    for (auto& c : children_) {
        c->update_effective_mode();
    }
}

bool Node::can_process() const {
    if (!tree_) {
        return false;
    }
    switch (effective_mode_) {
    case ProcessMode::Disabled:
        return false;
    case ProcessMode::Always:
        return true;
    case ProcessMode::WhenPaused:
        return tree_->is_paused();
    default:
        return !tree_->is_paused();
    }
}

void Node::_process(double) {
    // Reached when a type does not override the method, and it then switches the callback off. An
    // override that calls this base version switches itself off as well.
    has_process_ = false;
    if (tree_) {
        tree_->callbacks_dirty_ = true;
    }
}

void Node::_physics_process(double) {
    has_physics_process_ = false;
    if (tree_) {
        tree_->callbacks_dirty_ = true;
    }
}

void Node::when_in_tree(std::function<void(SceneTree&)> fn) {
    if (tree_) {
        fn(*tree_);
    } else {
        waiting_for_tree_.push_back(std::move(fn));
    }
}

void Node::propagate_enter(SceneTree* tree) {
    tree_ = tree;
    // Tree, mode and groups are set before any callback runs, so the callbacks see a node that is
    // fully registered.
    update_effective_mode();
    tree->node_entered(this);
    for (const auto& g : groups_) {
        tree->group_add(g, this);
    }
    // Moved out first: a waiting call may queue another.
    for (auto waiting = std::move(waiting_for_tree_); auto& fn : waiting) {
        fn(*tree);
    }
    _enter_tree();
    tree_entered.emit();
    // Iterate by index: enter callbacks may add children.
    for (size_t i = 0; i < children_.size(); ++i) {
        // A child added by a callback has already entered through add_child, because tree_ was set
        // by then; this keeps it from entering twice.
        if (!children_[i]->tree_) {
            children_[i]->propagate_enter(tree);
        }
    }
}

void Node::propagate_ready() {
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->propagate_ready();
    }
    if (!ready_done_ && tree_) {
        // Set before the callback, so a nested walk started from _ready does not run it again.
        // propagate_exit leaves it set, so a node added again enters anew but is not made ready
        // twice.
        ready_done_ = true;
        _ready();
        ready.emit();
    }
}

void Node::propagate_exit() {
    for (size_t i = children_.size(); i-- > 0;) {
        // A callback may have shortened the list since the loop began, so the index is checked
        // again before use.
        if (i < children_.size() && children_[i]->tree_) {
            children_[i]->propagate_exit();
        }
    }
    // Also covers a node that a child's exit callback has already taken out of the tree.
    if (!tree_) {
        return;
    }
    tree_exiting.emit();
    _exit_tree();
    SceneTree* t = tree_;
    for (const auto& g : groups_) {
        t->group_remove(g, this);
    }
    t->node_exited(this);
    // Cleared only after the exit callbacks, which may still need the tree; tree_exited listeners
    // already find the node outside it.
    tree_ = nullptr;
    tree_exited.emit();
}

} // namespace rw
