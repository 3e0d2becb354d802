/*
 * Drives the scene tree frame by frame: advance() turns real time into fixed physics steps, and
 * step_frame() runs those steps, one process pass and then the end-of-frame flush. The passes walk
 * cached lists of nodes in tree order, rebuilt after a node enters or exits. Deferred calls,
 * queued deletions and requested scene changes wait for the flush, so they don't pull nodes out
 * from under a running pass. Callbacks may add to the lists being walked, so loops copy them,
 * index them or move them out first.
 */
#include "engine/scene/scene_tree.h"

#include "engine/core/log.h"
#include "engine/scene/task.h"
#include "engine/scene/tween.h"

#include <algorithm>

namespace rw {

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")) {
    root_->propagate_enter(this);
    root_->propagate_ready();
}

SceneTree::~SceneTree() {
    // Tasks go first and resume nobody: their frames only hold handles.
    next_frame_.clear();
    next_physics_.clear();
    tasks_.clear();
    // Exit everything while the tree is still whole, then free it.
    root_->propagate_exit();
    pending_scene_.reset();
    root_.reset();
    // Systems go last, so they still exist while nodes exit and are destroyed.
    systems_.clear();
}

// Swaps at once: the old scene is removed and destroyed before the new one is added. Null just
// leaves the tree without a current scene. Requests made during a frame go through
// change_scene_to_node() instead.
void SceneTree::set_current_scene(std::unique_ptr<Node> scene) {
    if (Node* old = current_scene_.get()) {
        auto owned = root_->remove_child(old);
        owned.reset();
    }
    current_scene_.reset();
    if (scene) {
        Node* raw = root_->add_child(std::move(scene));
        current_scene_ = NodeRef<Node>(raw);
    }
}

void SceneTree::change_scene_to_node(std::unique_ptr<Node> scene) {
    if (!scene) {
        return;
    }
    // The latest request wins: this frees a scene still waiting from an earlier call and cancels a
    // pending reload. A null scene returned above, leaving any earlier request in place.
    pending_scene_ = std::move(scene);
    pending_change_ = true;
    pending_reload_ = false;
}

bool SceneTree::change_scene_to_file(const std::string& scene_id) {
    if (!scene_loader_) {
        log::error("change_scene_to_file: no scene loader for '{}'", scene_id);
        return false;
    }
    // The new scene is built right here, while the current one is still running; only the swap
    // waits for the end of the frame. A failed load leaves earlier requests untouched.
    auto scene = scene_loader_(scene_id);
    if (!scene) {
        return false;
    }
    change_scene_to_node(std::move(scene));
    return true;
}

bool SceneTree::reload_current_scene() {
    Node* cur = current_scene_.get();
    if (!cur || cur->scene_file_path().empty() || !scene_loader_) {
        log::error("reload_current_scene: the current scene has no scene file");
        return false;
    }
    pending_reload_ = true;
    pending_change_ = false;
    pending_scene_.reset();
    return true;
}

void SceneTree::apply_pending_scene() {
    if (pending_reload_) {
        // Both branches clear their flag before swapping, so a change requested by a scene's own
        // callbacks during the swap is kept for the next flush.
        pending_reload_ = false;
        Node* cur = current_scene_.get();
        if (cur && scene_loader_) {
            // Must be a copy: set_current_scene(nullptr) destroys the node that holds this string
            // before the loader reads it.
            std::string path = cur->scene_file_path();
            // The old instance leaves before the new one is built, so nothing
            // of the old level is alive while the new one enters.
            set_current_scene(nullptr);
            if (auto fresh = scene_loader_(path)) {
                set_current_scene(std::move(fresh));
                ++reload_count_;
            }
        }
    } else if (pending_change_) {
        pending_change_ = false;
        set_current_scene(std::move(pending_scene_));
    }
}

void SceneTree::quit(int exit_code) {
    quit_requested_ = true;
    exit_code_ = exit_code;
}

std::vector<Node*> SceneTree::get_nodes_in_group(const std::string& group) const {
    auto it = groups_.find(group);
    // Returns a copy, so a caller may change the group while walking it. The pointers are raw and
    // don't follow nodes that are freed meanwhile.
    return it == groups_.end() ? std::vector<Node*>{} : it->second;
}

Node* SceneTree::get_first_node_in_group(const std::string& group) const {
    auto it = groups_.find(group);
    return it == groups_.end() || it->second.empty() ? nullptr : it->second.front();
}

void SceneTree::group_add(const std::string& group, Node* node) {
    auto& v = groups_[group];
    // Joining twice keeps the first place, which preserves the joining order that
    // get_first_node_in_group() relies on.
    if (std::find(v.begin(), v.end(), node) == v.end()) {
        v.push_back(node);
    }
}

void SceneTree::group_remove(const std::string& group, Node* node) {
    auto it = groups_.find(group);
    if (it == groups_.end()) {
        return;
    }
    std::erase(it->second, node);
    if (it->second.empty()) {
        groups_.erase(it);
    }
}

void SceneTree::node_entered(Node* node) {
    // Marked before the signal, so a listener that asks for the node order gets a rebuilt one.
    order_dirty_ = true;
    node_added.emit(node);
}
void SceneTree::node_exited(Node* node) {
    order_dirty_ = true;
    node_removed.emit(node);
}

void SceneTree::queue_delete(Node* node) {
    delete_queue_.emplace_back(node);
}

void SceneTree::call_deferred(const Object* owner, std::function<void()> fn) {
    Deferred d;
    d.has_owner = owner != nullptr;
    if (owner) {
        // Holds only a token of the owner's life, not the owner: the flush skips the call once
        // that token has expired. A call without an owner runs regardless.
        d.life = owner->life();
    }
    d.fn = std::move(fn);
    deferred_.push_back(std::move(d));
}

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool process_in_physics,
                                                        bool process_always) {
    auto timer = std::make_shared<SceneTreeTimer>(seconds, process_in_physics, process_always);
    timers_.push_back(timer);
    return timer;
}

void SceneTree::process_timers(double delta, bool physics) {
    // Timers made while these fire start counting at the next pass.
    size_t count = timers_.size();
    bool any_fired = false;
    for (size_t i = 0; i < count; ++i) {
        // A handler may create timers and reallocate timers_, so the loop indexes and holds its
        // own pointer. Fired timers are erased only after the loop, which keeps the indices valid.
        std::shared_ptr<SceneTreeTimer> t = timers_[i];
        if (t->physics_ != physics || t->fired_ || (paused_ && !t->always_)) {
            continue;
        }
        if (t->tick(delta)) {
            any_fired = true;
            t->timeout.emit();
        }
    }
    if (any_fired) {
        std::erase_if(timers_, [](const auto& t) { return t->fired_; });
    }
}

Tween* SceneTree::register_tween(std::shared_ptr<Tween> tween) {
    // The tree keeps a weak pointer only, so this list doesn't keep a tween alive; the bound
    // node's tweens_ list does.
    tweens_.push_back(tween);
    return tween.get();
}

void SceneTree::process_tweens(double delta) {
    // In creation order; tweens made during the pass wait for the next frame.
    bool any_ended = false;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // The lock keeps the tween alive through its own step, even if a callback frees the node
        // that owns it.
        std::shared_ptr<Tween> t = tweens_[i].lock();
        if (!t || !t->is_valid()) {
            any_ended = true;
            continue;
        }
        if (t->created_frame() > frame_serial_) {
            continue;
        }
        Node* node = t->bound_node();
        if (!node) {
            t->kill();
            any_ended = true;
            continue;
        }
        if (!node->can_process()) {
            continue;
        }
        if (!t->step(delta)) {
            any_ended = true;
        }
    }
    if (!any_ended) {
        return;
    }
    // Holds the ended tweens until both the tree's list and their nodes' lists have let go, so
    // none is destroyed while a list is being edited.
    std::vector<std::shared_ptr<Tween>> ended;
    std::erase_if(tweens_, [&](const std::weak_ptr<Tween>& w) {
        auto t = w.lock();
        if (t && t->is_valid()) {
            return false;
        }
        if (t) {
            ended.push_back(std::move(t));
        }
        return true;
    });
    for (auto& t : ended) {
        if (Node* node = t->bound_node()) {
            std::erase(node->tweens_, t);
        }
    }
}

void SceneTree::add_task(std::shared_ptr<detail::TaskState> task) {
    tasks_.push_back(std::move(task));
}

void SceneTree::sweep_tasks() {
    // Tasks leave tasks_ before any is dropped, because drop() can lead back to add_task(), which
    // must not grow the list during erase_if.
    std::vector<std::shared_ptr<detail::TaskState>> gone;
    std::erase_if(tasks_, [&](const auto& t) {
        if (t->has_ended() || !t->owner_alive()) {
            gone.push_back(t);
            return true;
        }
        return false;
    });
    // Dropping may resume tasks that wait for these; they may start new ones.
    for (auto& t : gone) {
        t->drop();
    }
}

const std::vector<NodeRef<Node>>& SceneTree::ordered_nodes() {
    if (order_dirty_) {
        order_cache_.clear();
        std::vector<Node*> stack{root_.get()};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            order_cache_.emplace_back(n);
            // Children are pushed last to first so the first is popped next, giving parents before
            // children. A root with children A (holding A1) and B yields root, A, A1, B.
            for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) {
                stack.push_back(it->get());
            }
        }
        order_dirty_ = false;
        ++order_serial_;
    }
    return order_cache_;
}

void SceneTree::update_callback_lists() {
    const std::vector<NodeRef<Node>>& order = ordered_nodes();
    // The filtered lists go stale in two ways: the tree order was rebuilt, seen by its serial, or
    // callbacks_dirty_ was set.
    if (!callbacks_dirty_ && callbacks_serial_ == order_serial_) {
        return;
    }
    process_cache_.clear();
    physics_cache_.clear();
    for (const NodeRef<Node>& ref : order) {
        Node* n = ref.get();
        if (n && n->has_process_) {
            process_cache_.push_back(ref);
        }
        if (n && n->has_physics_process_) {
            physics_cache_.push_back(ref);
        }
    }
    callbacks_dirty_ = false;
    callbacks_serial_ = order_serial_;
}

const std::vector<NodeRef<Node>>& SceneTree::process_nodes() {
    update_callback_lists();
    return process_cache_;
}

const std::vector<NodeRef<Node>>& SceneTree::physics_nodes() {
    update_callback_lists();
    return physics_cache_;
}

void SceneTree::add_input_observer(std::function<void(InputEvent&)> observer) {
    input_observers_.push_back(std::move(observer));
}

// Observers all see the event first. Then _input runs in reverse tree order, so children come
// before parents and later siblings before earlier ones, followed by the interface hook and
// _unhandled_input in the same reverse order. Once input_handled_ is set, the remaining stages and
// nodes are passed over.
void SceneTree::push_input(InputEvent& event) {
    input_handled_ = false;
    for (auto& o : input_observers_) {
        o(event);
    }
    // Copy: callbacks may change the tree.
    std::vector<NodeRef<Node>> order = ordered_nodes();
    for (auto it = order.rbegin(); it != order.rend() && !input_handled_; ++it) {
        Node* n = it->get();
        // A node in the copied order may since have been freed, which reads as null, or detached,
        // which the tree check catches.
        if (n && n->is_inside_tree() && n->process_input_ && n->can_process()) {
            n->_input(event);
        }
    }
    if (!input_handled_ && gui_input_hook_) {
        gui_input_hook_(event);
    }
    for (auto it = order.rbegin(); it != order.rend() && !input_handled_; ++it) {
        Node* n = it->get();
        if (n && n->is_inside_tree() && n->process_unhandled_input_ && n->can_process()) {
            n->_unhandled_input(event);
        }
    }
}

namespace {
void run_all(std::vector<std::function<void()>>& queue) {
    // Moved out first, so a callback that queues itself again lands in the emptied queue and runs
    // at the next pass instead of looping here.
    auto calls = std::move(queue);
    queue.clear();
    for (auto& fn : calls) {
        fn();
    }
}
} // namespace

void SceneTree::run_physics_step() {
    double dt = physics_step_seconds();
    in_physics_ = true;
    run_all(next_physics_);
    // Copy: callbacks may change the tree.
    std::vector<NodeRef<Node>> order = physics_nodes();
    for (auto& ref : order) {
        Node* n = ref.get();
        if (n && n->is_inside_tree() && n->physics_process_ && n->can_process()) {
            n->_physics_process(dt);
        }
    }
    // Systems run after every node has had its step, and physics timers after the systems.
    for (size_t i = 0; i < systems_.size(); ++i) {
        systems_[i]->after_physics_step(dt);
    }
    process_timers(dt, true);
    in_physics_ = false;
    ++physics_frames_;
}

void SceneTree::run_process(double delta) {
    process_delta_ = delta;
    run_all(next_frame_);
    std::vector<NodeRef<Node>> order = process_nodes();
    for (auto& ref : order) {
        Node* n = ref.get();
        if (n && n->is_inside_tree() && n->process_ && n->can_process()) {
            n->_process(delta);
        }
    }
    for (size_t i = 0; i < systems_.size(); ++i) {
        systems_[i]->after_process(delta);
    }
    process_tweens(delta);
    process_timers(delta, false);
    // Time advances last, so callbacks in this pass still see the time at its start.
    time_ += delta;
    ++process_frames_;
}

void SceneTree::flush_end_of_frame() {
    // Deferred calls queued by deferred calls run in the same flush.
    for (int round = 0; round < 64 && !deferred_.empty(); ++round) {
        auto calls = std::move(deferred_);
        deferred_.clear();
        for (auto& d : calls) {
            if (!d.has_owner || !d.life.expired()) {
                d.fn();
            }
        }
    }
    for (int round = 0; round < 64 && !delete_queue_.empty(); ++round) {
        auto queue = std::move(delete_queue_);
        delete_queue_.clear();
        for (auto& ref : queue) {
            // A node queued twice, or already freed along with its parent, reads as null here.
            Node* n = ref.get();
            if (!n) {
                continue;
            }
            if (n == root_.get()) {
                continue;
            }
            if (Node* p = n->parent()) {
                auto owned = p->remove_child(n);
                owned.reset();
            }
        }
    }
    apply_pending_scene();
    // Swept after deletions and the scene swap, so tasks whose owners just died are dropped in
    // this same frame.
    sweep_tasks();
    for (size_t i = 0; i < systems_.size(); ++i) {
        systems_[i]->frame_end();
    }
}

void SceneTree::step_frame(double delta, int physics_steps) {
    // Raised before any callback runs, since process_tweens() compares each tween's creation frame
    // with it.
    ++frame_serial_;
    for (size_t i = 0; i < systems_.size(); ++i) {
        systems_[i]->frame_begin();
    }
    for (int i = 0; i < physics_steps; ++i) {
        run_physics_step();
    }
    run_process(delta);
    flush_end_of_frame();
}

void SceneTree::advance(double real_delta) {
    double step = physics_step_seconds();
    double max_delta = step * max_steps_;
    // A long stall slows the game instead of being caught up: with a 0.02 s step and max_steps_ of
    // 4, a 1 s frame counts as 0.08 s, for the process pass too. Negative time counts as zero.
    real_delta = std::clamp(real_delta, 0.0, max_delta);
    accumulator_ += real_delta;
    int steps = 0;
    // The remainder carries over: with a 0.02 s step, 0.05 s runs two steps and leaves 0.01 s. The
    // small tolerance keeps rounding from delaying a step that is due.
    while (accumulator_ + 1e-9 >= step && steps < max_steps_) {
        accumulator_ -= step;
        ++steps;
    }
    if (steps == max_steps_) {
        accumulator_ = std::min(accumulator_, step);
    }
    step_frame(real_delta, steps);
}

} // namespace rw
