#include "engine/app/frame_pacer.h"
#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

// The windowed loop on a fake clock: each frame advances the tree by the
// real time since the last one, works for `work` seconds and presents; the
// pacer's wait (or, with a display that syncs, the wait for the next
// refresh) ends the frame.
struct LoopRun {
    int frames = 0;
    uint64_t physics_steps = 0;
    double advanced = 0.0; // real time the tree was told about
};
LoopRun run_loop(double refresh_hz, bool vsync_waits, double seconds, double work = 0.001) {
    SceneTree tree;
    tree.set_current_scene(std::make_unique<Node>("Scene"));
    FramePacer pacer(refresh_hz, vsync_waits);
    const double period = 1.0 / refresh_hz;
    double now = 0.0, last = 0.0;
    LoopRun run;
    while (now < seconds - 1e-9) {
        tree.advance(now - last);
        last = now;
        now += work;
        if (vsync_waits) {
            now = (std::floor(now / period + 1e-9) + 1.0) * period; // the next refresh
        }
        now += pacer.wait(now);
        ++run.frames;
    }
    run.physics_steps = tree.physics_frames();
    run.advanced = last;
    return run;
}

TEST(FramePacer, PhysicsRunsSixtyStepsASecondAtAnyDisplayRate) {
    struct Case {
        double hz;
        bool vsync;
    } cases[] = {{144, false}, {144, true}, {60, false}, {240, true}, {30, false}};
    for (const Case& c : cases) {
        LoopRun run = run_loop(c.hz, c.vsync, 10.0);
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, vsync " << c.vsync);
        // One frame per refresh: the limiter holds the rate where vsync does not.
        EXPECT_NEAR(run.frames, int(c.hz * 10.0), 2);
        EXPECT_GT(run.advanced, 9.9);
        EXPECT_NEAR(double(run.physics_steps), run.advanced * 60.0, 1.0);
    }
}

TEST(FramePacer, LimitsWhenVsyncDoesNotWaitAndRestartsAfterAStall) {
    FramePacer unknown(0, false);
    EXPECT_DOUBLE_EQ(unknown.period(), 1.0 / FramePacer::kDefaultRefreshHz);

    // Vsync asked for, but presents come back at once (a hidden window):
    // the first quick present hands over to the limiter.
    FramePacer pacer(144, true);
    const double period = 1.0 / 144.0;
    EXPECT_EQ(pacer.wait(0.0), 0.0);
    EXPECT_FALSE(pacer.limiting());
    double now = 0.001;
    double wait = pacer.wait(now);
    EXPECT_TRUE(pacer.limiting());
    EXPECT_NEAR(wait, period, 1e-9);
    // Frames keep to the schedule: a slow frame waits less.
    now += wait + 0.004;
    EXPECT_NEAR(pacer.wait(now), period - 0.004, 1e-9);
    // A stall: no catching up with a burst of frames afterwards.
    now += 0.5;
    EXPECT_NEAR(pacer.wait(now), period, 1e-9);
}

} // namespace
} // namespace rw
