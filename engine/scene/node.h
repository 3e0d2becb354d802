#pragma once
// A node of the scene tree. A node owns its children. Entering the tree runs
// parent before children; ready runs children before parent, once; exiting
// runs children before parent. Nodes refer to each other with NodeRef.

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/variant.h"
#include "engine/scene/tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rw {

class SceneTree;
class InputEvent;

// How a node behaves under the tree's global pause.
enum class ProcessMode { Inherit, Pausable, WhenPaused, Always, Disabled };

class Node : public Object {
public:
    Node();
    explicit Node(std::string name);
    ~Node() override;

    // The registered type name (scene files, logs). Subclasses override.
    virtual const char* type_name() const { return "Node"; }

    const std::string& name() const { return name_; }
    void set_name(std::string name);

    Node* parent() const { return parent_; }
    size_t child_count() const { return children_.size(); }
    Node* child(size_t index) const;
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    int index_in_parent() const;

    // Takes ownership. A child whose name is taken gets a numbered name.
    Node* add_child(std::unique_ptr<Node> child);
    template <class T, class... A> T* add_new(A&&... args) {
        auto p = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = p.get();
        add_child(std::move(p));
        return raw;
    }
    // Detaches (exiting the tree if inside) and hands ownership back.
    std::unique_ptr<Node> remove_child(Node* child);
    void move_child(Node* child, int to_index);

    // Paths: "A/B", "../C", ".", "%Unique" (unique name within this node's
    // scene), "/root/Service" (absolute). Missing nodes give nullptr.
    Node* get_node(std::string_view path) const;
    template <class T> T* get_node_as(std::string_view path) const {
        return dynamic_cast<T*>(get_node(path));
    }
    bool has_node(std::string_view path) const { return get_node(path) != nullptr; }
    // Depth-first search by name below this node.
    Node* find_child(std::string_view name, bool recursive = true) const;
    std::string get_path() const;
    bool is_ancestor_of(const Node* other) const;

    // Unique names: `%Name` finds this node from any node of the same scene.
    void set_unique_name_in_owner(bool unique) { unique_name_ = unique; }
    bool is_unique_name_in_owner() const { return unique_name_; }
    // The root of the scene this node was instanced in (nullptr for a scene root).
    Node* owner() const { return owner_.get(); }
    void set_owner(Node* owner) { owner_ = NodeRef<Node>(owner); }
    // The scene identifier this node was instanced from (empty if built in code).
    const std::string& scene_file_path() const { return scene_file_path_; }
    void set_scene_file_path(std::string path) { scene_file_path_ = std::move(path); }

    // Groups keep the order in which members joined.
    void add_to_group(const std::string& group);
    void remove_from_group(const std::string& group);
    bool is_in_group(const std::string& group) const;
    const std::vector<std::string>& groups() const { return groups_; }

    void set_meta(const std::string& key, Variant value) { meta_.set(key, std::move(value)); }
    Variant get_meta(const std::string& key, const Variant& fallback = {}) const {
        return meta_.get(key, fallback);
    }
    bool has_meta(const std::string& key) const { return meta_.has(key); }
    void remove_meta(const std::string& key) { meta_.erase(key); }

    SceneTree* tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }
    bool is_node_ready() const { return ready_done_; }

    // Frees the node at the end of the frame (at once if it is in no tree).
    void queue_free();
    bool is_queued_for_deletion() const { return queued_for_deletion_; }

    void set_process(bool on) { process_ = on; }
    bool is_processing() const { return process_; }
    void set_physics_process(bool on) { physics_process_ = on; }
    bool is_physics_processing() const { return physics_process_; }
    void set_process_input(bool on) { process_input_ = on; }
    bool is_processing_input() const { return process_input_; }
    void set_process_unhandled_input(bool on) { process_unhandled_input_ = on; }
    bool is_processing_unhandled_input() const { return process_unhandled_input_; }
    void set_process_mode(ProcessMode mode);
    ProcessMode process_mode() const { return process_mode_; }
    // Whether callbacks run now, given the tree's pause and the inherited mode.
    bool can_process() const;

    // A new tween bound to this node: it follows the node's pause and dies
    // with it. Outside a tree it logs an error and never runs.
    Tween* create_tween();

    // Runs fn with the tree at once when the node is inside one, otherwise
    // when it next enters one (before its _enter_tree). Settings that need a
    // tree's services, such as a resource path set while a scene is being
    // instanced, wait this way.
    void when_in_tree(std::function<void(SceneTree&)> fn);

    // What this node and everything below it show, in its local space, as
    // the canvas renderer last worked it out, so a subtree out of sight is
    // passed over without visiting it. Whatever may change what a subtree
    // shows or where (a move, a child added or removed, a picture or region
    // changed, shown or hidden) calls mark_subtree_changed() on the node it
    // changed, which marks that node and its ancestors up to one already
    // marked: a marked node's ancestors are marked, unless one of them leaves
    // it out of its own bounds (hidden, or never passed over anyway).
    struct SubtreeBounds {
        Rect2 rect;             // empty when nothing below is shown
        int items = 0;          // canvas items inside that would be drawn if in sight
        bool skippable = false; // false: something inside may draw anywhere
    };
    void mark_subtree_changed() { note_change(nullptr); }
    // The node's place in its parent changed: the parent's bounds are stale.
    void mark_place_changed() {
        if (parent_) {
            parent_->note_change(this);
        }
    }
    bool is_subtree_changed() const { return subtree_changed_; }
    const SubtreeBounds& subtree_bounds() const { return subtree_bounds_; }
    // The bounds of runs of `run` consecutive children (a node with many),
    // kept with the node's own; valid while the node is not marked. A mark
    // that came up through a child says which run it came through, so only
    // those runs are worked out again.
    const std::vector<SubtreeBounds>& child_run_bounds() const { return child_run_bounds_; }
    // Whether run `i` must be worked out again: something in it changed, or
    // something that runs do not say (the node itself, its children added,
    // removed or moved).
    bool is_child_run_changed(size_t i) const {
        return whole_changed_ || i >= runs_changed_.size() || runs_changed_[i] != 0;
    }
    // Keeps bounds just worked out and clears the mark.
    void set_subtree_bounds(const SubtreeBounds& bounds, std::vector<SubtreeBounds> runs = {},
                            size_t run = 0) {
        subtree_bounds_ = bounds;
        child_run_bounds_ = std::move(runs);
        runs_changed_.assign(child_run_bounds_.size(), 0);
        run_ = run;
        whole_changed_ = false;
        subtree_changed_ = false;
    }
    Signal<> tree_entered;
    Signal<> ready;
    Signal<> tree_exiting;
    Signal<> tree_exited;
    Signal<> renamed;

protected:
    virtual void _enter_tree() {}
    virtual void _ready() {}
    virtual void _exit_tree() {}
    // A node whose class overrides neither of these takes no part in the
    // per-frame or physics pass: the first call of the base version takes
    // it out (an override must not call it).
    virtual void _process(double /*delta*/);
    virtual void _physics_process(double /*delta*/);
    virtual void _input(InputEvent& /*event*/) {}
    virtual void _unhandled_input(InputEvent& /*event*/) {}
    // A child was added or removed (containers re-layout, etc.).
    virtual void _children_changed() {}

private:
    friend class SceneTree;

    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    void update_effective_mode();
    std::string unique_child_name(const std::string& wanted) const;
    void child_name_added(const std::string& name);
    void child_name_removed(const std::string& name);
    Node* find_unique(std::string_view name) const;

    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    // Built once a node has many children, so naming the next one stays
    // linear however many share a name.
    struct ChildNames;
    mutable std::unique_ptr<ChildNames> child_names_;
    SceneTree* tree_ = nullptr;
    NodeRef<Node> owner_;
    std::string scene_file_path_;
    std::vector<std::string> groups_;
    Dictionary meta_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::function<void(SceneTree&)>> waiting_for_tree_;
    ProcessMode process_mode_ = ProcessMode::Inherit;
    ProcessMode effective_mode_ = ProcessMode::Pausable;
    // Marks this node and its ancestors, noting at each which child the
    // change came through (nullptr: this node itself).
    void note_change(const Node* through);
    void renumber_children(size_t from);

    SubtreeBounds subtree_bounds_;
    std::vector<SubtreeBounds> child_run_bounds_;
    std::vector<uint8_t> runs_changed_;
    size_t run_ = 0;            // children in a run
    size_t index_ = 0;          // this node's index among its parent's children
    bool whole_changed_ = true; // a change runs do not say
    bool subtree_changed_ = true;
    bool unique_name_ = false;
    bool ready_done_ = false;
    bool queued_for_deletion_ = false;
    bool process_ = true;
    bool physics_process_ = true;
    bool process_input_ = true;
    bool process_unhandled_input_ = true;
    // Cleared by the base _process / _physics_process: the class has none.
    bool has_process_ = true;
    bool has_physics_process_ = true;
};

} // namespace rw
