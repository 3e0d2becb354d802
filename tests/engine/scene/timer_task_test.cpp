/*
 * Steps a scene tree by hand and checks when timers fire and when coroutine tasks resume, end or
 * are destroyed. The harness advances frames and physics steps in exact numbers, so the
 * expectations do not depend on the wall clock. Callbacks and tasks append to one shared log,
 * g_log, which a test must clear before it relies on the contents. Alive counts the coroutine
 * frames still in memory, which tells a destroyed task from one that is merely suspended.
 */
#include "engine/scene/task.h"
#include "engine/scene/timer.h"

#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rw {
namespace {

std::vector<std::string> g_log;

TEST(Timer, PhysicsTimerFiresAfterExactlyItsSteps) {
    test::Harness h;
    int fired = 0;
    // At 60 steps a second, 2.0 s is 120 steps, so step 119 must not fire it and step 120 must.
    h.tree().create_timer(2.0, true)->timeout.connect_fn(nullptr, [&] { ++fired; });
    h.physics_steps(119);
    EXPECT_EQ(fired, 0);
    h.physics_steps(1);
    EXPECT_EQ(fired, 1);
    // Frames without physics steps do not count.
    h.tree().create_timer(0.5, true)->timeout.connect_fn(nullptr, [&] { ++fired; });
    h.frames(100, 0);
    EXPECT_EQ(fired, 1);
    // 0.5 s is 30 steps. Had the 100 frames above counted, the timer would have fired during them.
    h.physics_steps(30);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(h.tree().timer_count(), 0u);
}

TEST(Timer, FrameTimerRunsAfterTweensAndMayIgnorePause) {
    test::Harness h;
    g_log.clear();
    auto* n = h.add<Node>("N");
    double x = 0.0;
    // Created before the tween but logged after it, so the order comes from the phases of a frame,
    // not from creation.
    h.tree().create_timer(0.0)->timeout.connect_fn(nullptr, [] { g_log.push_back("timer"); });
    n->create_tween()->tween_callback([] { g_log.push_back("tween"); });
    h.frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"tween", "timer"}));

    int fired = 0;
    // The third argument set to false makes this timer stand still during a pause. The next one
    // keeps the default and fires while the tree is paused.
    h.tree().create_timer(1.0 / 60.0, false, false)->timeout.connect_fn(nullptr, [&] { ++fired; });
    h.tree().create_timer(1.0 / 60.0)->timeout.connect_fn(nullptr, [&] { x = 1.0; });
    h.tree().set_paused(true);
    h.frames(3);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(x, 1.0);
    h.tree().set_paused(false);
    // One frame is the whole 1/60 s, so this fires only if the paused frames neither used up the
    // wait nor dropped the timer.
    h.frames(1);
    EXPECT_EQ(fired, 1);
}

// Counts live coroutine frames through a local that every task holds.
struct Alive {
    static inline int count = 0;
    Alive() { ++count; }
    ~Alive() { --count; }
};

// The tag is taken by value so that it is copied into the coroutine frame. A reference to the
// caller's temporary would dangle after the first suspension.
Task waits_then_logs(double seconds, std::string tag) {
    Alive alive;
    co_await wait(seconds);
    g_log.push_back(tag);
}

TEST(Task, ResumesAfterItsWaitAndEnds) {
    test::Harness h;
    g_log.clear();
    auto* n = h.add<Node>("N");
    TaskHandle t = start_task(n, waits_then_logs(0.5, "done"));
    EXPECT_TRUE(t.is_running());
    // Stops one frame short of the 0.5 s, so the next single frame must finish the wait.
    h.seconds(0.5 - 1.0 / 60.0);
    EXPECT_TRUE(g_log.empty());
    h.frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"done"}));
    EXPECT_TRUE(t.is_completed());
    // The handle t is still in scope here, so holding a handle does not keep the coroutine frame
    // alive.
    EXPECT_EQ(Alive::count, 0);
    EXPECT_EQ(h.tree().task_count(), 0u);
}

TEST(Task, OwnerFreedMidWaitNeverResumesAndTheFrameIsDestroyed) {
    test::Harness h;
    g_log.clear();
    auto* n = h.add<Node>("N");
    TaskHandle t = start_task(n, waits_then_logs(0.1, "resumed"));
    start_task(n, waits_then_logs(0.0, "same frame")); // timer fires before the free
    n->queue_free();
    h.frames(1);
    EXPECT_EQ(Alive::count, 0);
    h.seconds(1.0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"same frame"}));
    // Neither running nor completed: this pair is how a handle shows a task that was stopped
    // before its end.
    EXPECT_FALSE(t.is_running());
    EXPECT_FALSE(t.is_completed());
}

// Passes through each kind of await in turn. The logged counters show in which frame or step the
// task woke up.
Task sequence(Node* self, Tween* tween) {
    Alive alive;
    g_log.push_back("start " + self->name());
    co_await next_frame();
    g_log.push_back("frame " + std::to_string(self->tree()->process_frames()));
    co_await next_physics_step();
    g_log.push_back("physics " + std::to_string(self->tree()->physics_frames()));
    co_await wait_tween(tween);
    g_log.push_back("tween");
    co_await waits_then_logs(1.0 / 60.0, "child");
    g_log.push_back("after child");
}

TEST(Task, AwaitsFramesTweensAndOtherTasks) {
    test::Harness h;
    g_log.clear();
    auto* n = h.add<Node>("N");
    Tween* tw = n->create_tween();
    // Three frames long, so the tween is still running when the task starts to wait for it after
    // the second frame.
    tw->tween_interval(3.0 / 60.0);
    start_task(n, sequence(n, tw));
    EXPECT_EQ(g_log, (std::vector<std::string>{"start N"}));
    h.frames(2);
    EXPECT_EQ(g_log.size(), 3u);
    EXPECT_EQ(g_log[1], "frame 0");
    EXPECT_EQ(g_log[2], "physics 1");
    h.frames(5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"start N", "frame 0", "physics 1", "tween", "child",
                                               "after child"}));
    EXPECT_EQ(Alive::count, 0);
}

Task records_frame_deltas(SceneTree* tree, std::vector<double>* seen) {
    for (int i = 0; i < 3; ++i) {
        co_await next_frame();
        seen->push_back(tree->process_delta());
    }
}

TEST(Task, AFrameResumedTaskReadsThatFramesDelta) {
    // A task resumed for a frame runs before the frame's callbacks; it reads
    // that frame's delta, not the one before.
    test::Harness h;
    std::vector<double> seen;
    start_task(h.scene(), records_frame_deltas(&h.tree(), &seen));
    h.tree().step_frame(0.01, 1);
    h.tree().step_frame(0.02, 1);
    // Without physics steps the frame still resumes the task. The three deltas differ, so a stale
    // value would show up in the list.
    h.tree().step_frame(0.05, 0);
    EXPECT_EQ(seen, (std::vector<double>{0.01, 0.02, 0.05}));
    EXPECT_EQ(h.tree().process_delta(), 0.05);
}

Task waits_for(TaskHandle other, bool* completed) {
    *completed = co_await other;
    g_log.push_back("waiter resumed");
}

TEST(Task, AwaitingAnotherTaskTellsWhetherItCompleted) {
    test::Harness h;
    g_log.clear();
    auto* a = h.add<Node>("A");
    auto* b = h.add<Node>("B");
    // Starts as true, so the false expected below must have been written by the waiter.
    bool completed = true;
    TaskHandle inner = start_task(a, waits_then_logs(1.0, "inner"));
    start_task(b, waits_for(inner, &completed));
    a->queue_free();
    h.frames(1);
    EXPECT_FALSE(completed);
    EXPECT_EQ(g_log, (std::vector<std::string>{"waiter resumed"}));

    TaskHandle quick = start_task(b, waits_then_logs(0.0, "quick"));
    start_task(b, waits_for(quick, &completed));
    h.frames(1);
    EXPECT_TRUE(completed);
    TaskHandle cancelled = start_task(b, waits_then_logs(0.5, "never"));
    cancelled.cancel();
    EXPECT_FALSE(cancelled.is_running());
    h.seconds(1.0);
    EXPECT_EQ(g_log.back(), "waiter resumed");
    EXPECT_EQ(Alive::count, 0);
}

TEST(Task, StartingWithoutATreeLogsAndDropsIt) {
    test::Harness h;
    Node loose("Loose");
    // The task is handed over even though it cannot start, so the refusal has to destroy its frame
    // as well.
    TaskHandle t = start_task(&loose, waits_then_logs(0.0, "x"));
    EXPECT_FALSE(t.is_running());
    EXPECT_EQ(Alive::count, 0);
    EXPECT_TRUE(h.log().contains("not inside a tree"));
}

} // namespace
} // namespace rw
