#pragma once
// The scene tree and its frame. One frame, in this order:
//   input events (dispatched by the app through push_input, before advance),
//     then the systems' frame_begin (events injected by code are dispatched)
//   the fixed-rate physics steps that are due, each: (tasks waiting for the
//     next physics step resume) physics callbacks in tree
//     order, then the systems' after-physics work (area reports, deferred
//     shape changes), then physics-step timers
//   (tasks waiting for the next frame resume here)
//   per-frame callbacks in tree order
//   tweens, then frame timers
//   deferred calls
//   the deletion queue
//   a scene change or reload asked for during the frame
// Drawing follows, done by the app.

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/scene/node.h"
#include "engine/scene/timer.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace rw {

class InputEvent;
class Tween;
namespace detail {
class TaskState;
}

// A tree-wide service that takes part in the frame (physics world, renderer
// state, audio clock). Registered once per tree, found by type.
class TreeSystem {
public:
    virtual ~TreeSystem() = default;
    // At the start of a frame, before its physics steps.
    virtual void frame_begin() {}
    // After every node's physics callback of one step.
    virtual void after_physics_step(double /*dt*/) {}
    // After the per-frame callbacks, before tweens.
    virtual void after_process(double /*delta*/) {}
    // At the very end of a frame, after scene changes.
    virtual void frame_end() {}
};

class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // Every node entering or leaving the tree (parent first on entry,
    // children first on exit), for systems that track nodes of some kind.
    Signal<Node*> node_added;
    Signal<Node*> node_removed;

    Node* root() const { return root_.get(); }
    Node* current_scene() const { return current_scene_.get(); }

    // Makes `scene` the current scene at once (used at start-up and by tests).
    void set_current_scene(std::unique_ptr<Node> scene);
    // Replaces the current scene at the end of the frame.
    void change_scene_to_node(std::unique_ptr<Node> scene);
    // Loads a scene identifier through the scene loader, at the end of the frame.
    // Returns false when no loader is installed.
    bool change_scene_to_file(const std::string& scene_id);
    // Instances the current scene's file anew at the end of the frame.
    bool reload_current_scene();
    int reload_count() const { return reload_count_; }
    using SceneLoader = std::function<std::unique_ptr<Node>(const std::string& scene_id)>;
    void set_scene_loader(SceneLoader loader) { scene_loader_ = std::move(loader); }
    const SceneLoader& scene_loader() const { return scene_loader_; }

    void quit(int exit_code = 0);
    bool quit_requested() const { return quit_requested_; }
    int exit_code() const { return exit_code_; }

    void set_paused(bool paused) { paused_ = paused; }
    bool is_paused() const { return paused_; }

    // Group membership, in joining order (only nodes inside the tree).
    std::vector<Node*> get_nodes_in_group(const std::string& group) const;
    Node* get_first_node_in_group(const std::string& group) const;
    // Calls fn on every member that implements interface I, in group order,
    // skipping the rest. Members freed or leaving during the call are skipped.
    template <class I, class F> void call_group(const std::string& group, F&& fn) {
        std::vector<NodeRef<Node>> members;
        for (Node* n : get_nodes_in_group(group)) {
            members.emplace_back(n);
        }
        for (auto& ref : members) {
            Node* n = ref.get();
            if (!n || !n->is_inside_tree() || !n->is_in_group(group)) {
                continue;
            }
            if (auto* target = dynamic_cast<I*>(n)) {
                fn(*target);
            }
        }
    }

    // Runs fn at the end of the frame unless `owner` has been freed first.
    void call_deferred(const Object* owner, std::function<void()> fn);

    // A one-shot timer (see timer.h). `process_always`: it keeps counting
    // while the tree is paused.
    std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool process_in_physics = false,
                                                 bool process_always = true);
    size_t timer_count() const { return timers_.size(); }

    // Tweens are made by Node::create_tween; this is their registry.
    size_t tween_count() const { return tweens_.size(); }

    // Owner-bound tasks (see task.h).
    void add_task(std::shared_ptr<detail::TaskState> task);
    size_t task_count() const { return tasks_.size(); }
    // Runs fn once at the start of the next per-frame step / physics step.
    void on_next_frame(std::function<void()> fn) { next_frame_.push_back(std::move(fn)); }
    void on_next_physics_step(std::function<void()> fn) { next_physics_.push_back(std::move(fn)); }

    // Frame stepping. advance() runs the physics steps due for `real_delta`
    // (at most max_physics_steps_per_frame, so a stall never runs hundreds),
    // then the rest of the frame.
    void advance(double real_delta);
    // One frame with exactly `physics_steps` physics steps and `delta` seconds
    // for the per-frame step (fixed clock for tests and the headless runner).
    void step_frame(double delta, int physics_steps);
    void run_physics_step();
    void run_process(double delta);
    void flush_end_of_frame();

    // Input: the three passes. `input` callbacks (last node first), then the
    // interface hook, then `unhandled_input`. Any pass may mark it handled.
    void push_input(InputEvent& event);
    void set_input_as_handled() { input_handled_ = true; }
    bool is_input_handled() const { return input_handled_; }
    using GuiInputHook = std::function<void(InputEvent&)>;
    void set_gui_input_hook(GuiInputHook hook) { gui_input_hook_ = std::move(hook); }
    // Called for every event before the passes (the polled input state).
    void add_input_observer(std::function<void(InputEvent&)> observer);

    int physics_ticks_per_second() const { return physics_ticks_; }
    void set_physics_ticks_per_second(int ticks) { physics_ticks_ = ticks > 0 ? ticks : 60; }
    double physics_step_seconds() const { return 1.0 / physics_ticks_; }
    int max_physics_steps_per_frame() const { return max_steps_; }
    void set_max_physics_steps_per_frame(int n) { max_steps_ = n > 0 ? n : 1; }
    uint64_t process_frames() const { return process_frames_; }
    uint64_t physics_frames() const { return physics_frames_; }
    bool is_in_physics_step() const { return in_physics_; }
    // Seconds of game time elapsed (sum of per-frame deltas).
    double time() const { return time_; }
    // The delta of the frame whose per-frame step runs now (or ran last); set
    // before anything of that step, tasks resumed for the frame included.
    double process_delta() const { return process_delta_; }

    // Tree-wide systems, created on first use.
    template <class T> T& system() {
        auto key = std::type_index(typeid(T));
        auto it = systems_index_.find(key);
        if (it != systems_index_.end()) {
            return *static_cast<T*>(it->second);
        }
        auto sys = std::make_unique<T>(*this);
        T* raw = sys.get();
        systems_index_[key] = raw;
        systems_.push_back(std::move(sys));
        return *raw;
    }
    template <class T> T* find_system() const {
        auto it = systems_index_.find(std::type_index(typeid(T)));
        return it == systems_index_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Tree-wide services that take no part in the frame (class registry,
    // translation, resources, the per-user folder): at most one of each type
    // per tree, so two trees in one process share none of them. attached<T>()
    // makes a default one on first use; attach() lends one the caller keeps
    // alive as long as the tree. Each service offers `T::of(tree)`.
    template <class T> T& attached() {
        if (T* found = find_attached<T>()) {
            return *found;
        }
        return make_attached<T>();
    }
    // Makes (or replaces) the tree's T from `args`.
    template <class T, class... A> T& make_attached(A&&... args) {
        auto made = std::make_shared<T>(std::forward<A>(args)...);
        T* raw = made.get();
        attached_[std::type_index(typeid(T))] = std::move(made);
        return *raw;
    }
    template <class T> void attach(T& lent) {
        attached_[std::type_index(typeid(T))] = std::shared_ptr<void>(&lent, [](void*) {});
    }
    // Withdraws the T that `lent` was attached as; another T stays.
    template <class T> void detach(const T& lent) {
        auto it = attached_.find(std::type_index(typeid(T)));
        if (it != attached_.end() && it->second.get() == &lent) {
            attached_.erase(it);
        }
    }
    template <class T> T* find_attached() const {
        auto it = attached_.find(std::type_index(typeid(T)));
        return it == attached_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    Random& random() { return random_; }

private:
    friend class Node;
    void node_entered(Node* node);
    void node_exited(Node* node);
    void group_add(const std::string& group, Node* node);
    void group_remove(const std::string& group, Node* node);
    void queue_delete(Node* node);
    Tween* register_tween(std::shared_ptr<Tween> tween);
    void process_tweens(double delta);
    void process_timers(double delta, bool physics);
    void sweep_tasks();
    const std::vector<NodeRef<Node>>& ordered_nodes();
    // The nodes, in tree order, whose class has a per-frame / physics callback.
    const std::vector<NodeRef<Node>>& process_nodes();
    const std::vector<NodeRef<Node>>& physics_nodes();
    void update_callback_lists();
    void apply_pending_scene();

    // Declared before the nodes so that it outlives them: nodes leaving the
    // tree still reach the translation and the resources.
    std::map<std::type_index, std::shared_ptr<void>> attached_;
    std::unique_ptr<Node> root_;
    NodeRef<Node> current_scene_;
    std::unique_ptr<Node> pending_scene_;
    bool pending_change_ = false;
    bool pending_reload_ = false;
    SceneLoader scene_loader_;
    int reload_count_ = 0;

    std::map<std::string, std::vector<Node*>> groups_;
    std::vector<NodeRef<Node>> order_cache_;
    bool order_dirty_ = true;
    uint64_t order_serial_ = 0; // counts rebuilds of order_cache_
    std::vector<NodeRef<Node>> process_cache_, physics_cache_;
    uint64_t callbacks_serial_ = 0; // the order they were taken from
    bool callbacks_dirty_ = true;

    struct Deferred {
        std::weak_ptr<const void> life;
        bool has_owner;
        std::function<void()> fn;
    };
    std::vector<Deferred> deferred_;
    std::vector<NodeRef<Node>> delete_queue_;

    std::vector<std::unique_ptr<TreeSystem>> systems_;
    std::map<std::type_index, TreeSystem*> systems_index_;
    GuiInputHook gui_input_hook_;
    std::vector<std::weak_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<SceneTreeTimer>> timers_;
    std::vector<std::shared_ptr<detail::TaskState>> tasks_;
    std::vector<std::function<void()>> next_frame_, next_physics_;
    // Counts frames begun by step_frame; a tween first advances in the frame
    // after the one it was created in.
    uint64_t frame_serial_ = 0;
    std::vector<std::function<void(InputEvent&)>> input_observers_;

    bool paused_ = false;
    bool quit_requested_ = false;
    int exit_code_ = 0;
    bool input_handled_ = false;
    bool in_physics_ = false;
    int physics_ticks_ = 60;
    int max_steps_ = 8;
    double accumulator_ = 0.0;
    double time_ = 0.0;
    double process_delta_ = 0.0;
    uint64_t process_frames_ = 0;
    uint64_t physics_frames_ = 0;
    Random random_;
};

} // namespace rw
