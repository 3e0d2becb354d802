/*
 * Runs coroutines as tasks bound to a node, and ends them early when that node is freed, they
 * throw or they are cancelled. start_task moves the root frame into a TaskState, gives that to the
 * tree and runs it to its first wait. Each wait leaves a resumer callback with a timer, tween,
 * frame queue or other task; the callback comes back through TaskState::resume, which decides
 * whether the frame may still run. Awaited child tasks share the root's state, so a failure in one
 * ends the whole chain.
 */
#include "engine/scene/task.h"

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"

#include <exception>

namespace rw {

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (h_) {
            h_.destroy();
        }
        h_ = std::exchange(other.h_, {});
    }
    return *this;
}

Task::~Task() {
    if (h_) {
        h_.destroy();
    }
}

std::coroutine_handle<> Task::ChildAwaiter::await_suspend(Handle parent) noexcept {
    // The child's own waits and errors go through this shared state. Returning its handle starts
    // the body, suspended since creation.
    child.promise().state = parent.promise().state;
    child.promise().continuation = parent;
    return child;
}

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    // After a failure the parent stays suspended and control falls back to TaskState::resume,
    // which drops the task.
    if (p.continuation && !(p.state && p.state->failed())) {
        return p.continuation;
    }
    if (p.state && !p.continuation) {
        p.state->mark_done();
    }
    return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        log::error("task stopped by an exception: {}", e.what());
    } catch (...) {
        log::error("task stopped by an unknown exception");
    }
    if (state) {
        state->mark_failed();
    }
}

namespace detail {

TaskState::TaskState(Node* owner, SceneTree* tree, Task::Handle root)
    : owner_life_(owner->life()), owner_(owner), tree_(tree), root_(root),
      outcome_(std::make_shared<Outcome>()) {
    root_.promise().state = this;
}

TaskState::~TaskState() {
    if (root_) {
        root_.destroy();
    }
}

bool TaskState::owner_alive() const {
    return !owner_life_.expired();
}

Node* TaskState::owner() const {
    return owner_alive() ? owner_ : nullptr;
}

void TaskState::resume(std::coroutine_handle<> h) {
    // A late callback may arrive here after its frame was destroyed, so h must not be touched.
    if (outcome_->ended) {
        return;
    }
    if (!owner_alive() || drop_requested_) {
        drop();
        return;
    }
    // Keeps this state alive even if the tree lets go of it meanwhile.
    auto keep = shared_from_this();
    ++running_;
    h.resume();
    --running_;
    // With nested calls running_ falls from 2 to 1 here, and the outermost call does the ending,
    // because its frame is still executing.
    if (running_ > 0) {
        return;
    }
    // Tested before done_: a root that throws still reaches its final suspend and sets both flags,
    // yet must end as not completed.
    if (failed_ || drop_requested_) {
        drop();
    } else if (done_) {
        end(true);
    }
}

void TaskState::drop() {
    if (outcome_->ended) {
        return;
    }
    if (running_ > 0) {
        // Cancelled from inside its own code: finish after it suspends.
        drop_requested_ = true;
        return;
    }
    end(false);
}

void TaskState::end(bool completed) {
    // Set first, so a resume or drop reached from a frame's destructors or a waiter returns at
    // once.
    outcome_->ended = true;
    outcome_->completed = completed;
    if (root_) {
        auto root = std::exchange(root_, {});
        // A child Task held in this frame destroys its own frame in turn.
        root.destroy();
    }
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto& w : waiters) {
        w();
    }
}

void TaskState::add_waiter(std::function<void()> resume_waiter) {
    waiters_.push_back(std::move(resume_waiter));
}

std::function<void()> resumer(Task::Handle h) {
    // Weak, so a pending callback does not keep the task alive.
    std::weak_ptr<TaskState> weak = h.promise().state->weak_from_this();
    std::coroutine_handle<> frame = h;
    return [weak, frame] {
        if (auto s = weak.lock()) {
            s->resume(frame);
        }
    };
}

} // namespace detail

TaskHandle::TaskHandle(const std::shared_ptr<detail::TaskState>& state)
    : state_(state), outcome_(state ? state->outcome() : nullptr) {}

bool TaskHandle::is_running() const {
    return outcome_ && !outcome_->ended;
}

void TaskHandle::cancel() {
    if (auto s = state_.lock()) {
        s->drop();
    }
}

void TaskHandle::await_suspend(Task::Handle h) {
    auto s = state_.lock();
    auto fn = detail::resumer(h);
    if (!s) {
        // Ended between await_ready and here: resume through the tree.
        h.promise().state->tree()->on_next_frame(std::move(fn));
        return;
    }
    s->add_waiter(std::move(fn));
}

TaskHandle start_task(Node* owner, Task task) {
    if (!task.valid()) {
        return {};
    }
    if (!owner || !owner->tree()) {
        log::error("start_task: the owner node is not inside a tree");
        return {};
    }
    SceneTree* tree = owner->tree();
    auto state = std::make_shared<detail::TaskState>(owner, tree, task.release());
    tree->add_task(state);
    TaskHandle handle(state);
    state->resume(state->root_handle());
    // The task may already end during this call; the handle still reports it.
    return handle;
}

void WaitSeconds::await_suspend(Task::Handle h) {
    detail::TaskState* s = h.promise().state;
    s->tree()
        ->create_timer(seconds, in_physics)
        ->timeout.connect_fn(s, detail::resumer(h), kConnectOneShot);
}

void WaitFrame::await_suspend(Task::Handle h) {
    SceneTree* tree = h.promise().state->tree();
    if (physics) {
        tree->on_next_physics_step(detail::resumer(h));
    } else {
        tree->on_next_frame(detail::resumer(h));
    }
}

WaitTween wait_tween(Tween* tween) {
    return {NodeRef<Tween>(tween)};
}

bool WaitTween::await_ready() const noexcept {
    Tween* t = tween.get();
    // Also guards await_suspend, which dereferences the tween unchecked.
    return !t || !t->is_valid();
}

void WaitTween::await_suspend(Task::Handle h) {
    tween->finished.connect_fn(h.promise().state, detail::resumer(h), kConnectOneShot);
}

} // namespace rw
