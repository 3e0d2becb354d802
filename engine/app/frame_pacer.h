#pragma once
// Keeps the windowed loop from spinning. With vsync the renderer's present
// already waits for the display; without it (or when the display ignores it,
// as a hidden or minimised window may) each frame is held to the display's
// refresh period. Frame pacing never changes the game's speed: the tree runs
// its physics at a fixed 60 steps per second of real time whatever the
// frame rate (SceneTree::advance keeps the remainder between frames).
//
// Times are seconds of one monotonic clock.

namespace rw {

class FramePacer {
public:
    // The display rate used when the display reports none.
    static constexpr double kDefaultRefreshHz = 60.0;

    // `refresh_hz` <= 0: unknown (kDefaultRefreshHz).
    FramePacer(double refresh_hz, bool vsync);

    double period() const { return period_; }
    bool vsync() const { return vsync_; }
    // True once frames are held by the limiter (no vsync, or vsync ignored).
    bool limiting() const { return limiting_; }

    // Called when a frame has been presented at `now`: how long to sleep
    // before the next one. Deadlines follow one another by a period, so
    // rounding in the sleeps does not drift the rate; after a stall longer
    // than a period the schedule starts again from now. Once vsync turns out
    // not to wait, the limiter holds frames for the rest of the run.
    double wait(double now);

private:
    double period_;
    bool vsync_;
    bool limiting_;
    double deadline_ = -1.0;
    double last_present_ = -1.0;
};

} // namespace rw
