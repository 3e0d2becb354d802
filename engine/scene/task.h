#pragma once
// Owner-bound coroutines: a sequence written as straight-line code that waits
// for time, frames, tweens or other tasks, and dies with the node that runs it.
//
//   Task Level::_reload_later() {
//       co_await wait(2.0);           // this node is alive here, or we never get here
//       tree()->reload_current_scene();
//   }
//   start_task(this, _reload_later());
//
// Rules:
// - A task is bound to its owner node. Freeing the owner destroys the
//   coroutine frame without resuming it, so the owner pointer (and `this` of
//   a member coroutine whose object is the owner) is safe after every co_await.
//   Any other node must be looked up again through a NodeRef after each one.
// - start_task runs the coroutine at once, up to its first co_await.
// - Awaiting a Task runs it as part of the awaiting one (same owner).
// - Coroutine lambdas: their captures die with the lambda object, so write
//   coroutines as member or free functions taking their arguments by value.

#include "engine/core/object.h"
#include "engine/core/signal.h"

#include "engine/core/compat/coroutine.h"
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rw {

class Node;
class SceneTree;
class Tween;

namespace detail {
class TaskState;
}

class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Task& operator=(Task&& other) noexcept;
    ~Task();

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    // Runs the awaited task inside this one; resumes when it ends.
    ChildAwaiter operator co_await() & noexcept { return {h_}; }
    ChildAwaiter operator co_await() && noexcept { return {h_}; }

private:
    explicit Task(Handle h) : h_(h) {}
    Handle h_;
};

struct Task::promise_type {
    detail::TaskState* state = nullptr;
    std::coroutine_handle<> continuation;

    Task get_return_object() noexcept { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    // Logs the error and drops the whole task.
    void unhandled_exception() noexcept;
};

namespace detail {

// The bookkeeping of one started task: its root frame, its owner, and who
// waits for it. Owned by the tree; awaiters hold it weakly.
class TaskState : public Object, public std::enable_shared_from_this<TaskState> {
public:
    struct Outcome {
        bool ended = false;
        bool completed = false;
    };

    TaskState(Node* owner, SceneTree* tree, Task::Handle root);
    ~TaskState() override;

    // Resumes `h` (a frame of this task) unless the task has ended or its
    // owner is gone; in that case the task is dropped instead.
    void resume(std::coroutine_handle<> h);
    // Destroys the frames without resuming; waiters learn it did not complete.
    void drop();
    bool owner_alive() const;
    bool has_ended() const { return outcome_->ended; }
    SceneTree* tree() const { return tree_; }
    Node* owner() const;
    const std::shared_ptr<Outcome>& outcome() const { return outcome_; }
    void add_waiter(std::function<void()> resume_waiter);
    std::coroutine_handle<> root_handle() const { return root_; }

    // Called by the promise.
    void mark_done() { done_ = true; }
    void mark_failed() { failed_ = true; }
    bool failed() const { return failed_; }

private:
    void end(bool completed);

    std::weak_ptr<const void> owner_life_;
    Node* owner_;
    SceneTree* tree_;
    Task::Handle root_;
    std::shared_ptr<Outcome> outcome_;
    std::vector<std::function<void()>> waiters_;
    int running_ = 0;
    bool done_ = false;
    bool failed_ = false;
    bool drop_requested_ = false;
};

} // namespace detail

// A started task, held weakly: asks whether it still runs, cancels it, or
// waits for it (`bool completed = co_await handle;` is false when it was
// dropped because its owner was freed or it was cancelled).
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(const std::shared_ptr<detail::TaskState>& state);

    bool is_running() const;
    // True once it ran to its end (false while running and when dropped).
    bool is_completed() const { return outcome_ && outcome_->completed; }
    void cancel();

    bool await_ready() const noexcept { return !outcome_ || outcome_->ended; }
    void await_suspend(Task::Handle h);
    bool await_resume() const noexcept { return outcome_ && outcome_->completed; }

private:
    std::weak_ptr<detail::TaskState> state_;
    std::shared_ptr<detail::TaskState::Outcome> outcome_;
};

// Starts `task` bound to `owner` (which must be inside a tree); runs it up
// to its first suspension.
TaskHandle start_task(Node* owner, Task task);

struct WaitSeconds {
    double seconds;
    bool in_physics;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
// Resumes after `seconds` of frame time (or of physics steps).
inline WaitSeconds wait(double seconds, bool in_physics = false) {
    return {seconds, in_physics};
}

struct WaitFrame {
    bool physics;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
// Resumes at the start of the next frame's per-frame step, before the
// nodes' per-frame callbacks.
inline WaitFrame next_frame() {
    return {false};
}
// Resumes at the start of the next physics step, before its callbacks.
inline WaitFrame next_physics_step() {
    return {true};
}

struct WaitTween {
    NodeRef<Tween> tween;
    bool await_ready() const noexcept;
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
// Resumes when the tween emits `finished`; at once if it is already gone. A
// killed tween never finishes, so its waiter waits until its owner is freed.
WaitTween wait_tween(Tween* tween);

namespace detail {
std::function<void()> resumer(Task::Handle h);
}

template <class... A> struct WaitSignal {
    Signal<A...>* signal;
    bool await_ready() const noexcept { return signal == nullptr; }
    void await_suspend(Task::Handle h) {
        auto fn = detail::resumer(h);
        signal->connect_fn(
            h.promise().state, [fn](A...) { fn(); }, kConnectOneShot);
    }
    void await_resume() const noexcept {}
};
// Resumes at the next emission of `signal` (its arguments are dropped).
template <class... A> WaitSignal<A...> until(Signal<A...>& signal) {
    return {&signal};
}

} // namespace rw
