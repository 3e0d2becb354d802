// The game in a real window for 30 seconds, paced as the game paces it
// (vsync where the renderer has it, else the limiter at the display's
// rate): the tutorial from its first frame, the era switched every three
// seconds. Reports the intervals between frames: p50_ms, p99_ms, max_ms,
// the display's period (period_ms), the 1st percentile (p01_ms: a frame
// hurried after a late one), how far the 99th percentile lies from
// it (p99_off_ms) and how many intervals miss it by more than a
// millisecond either way (missed).
// Needs a display (a desktop, or Xvfb with SDL_VIDEODRIVER=x11); skipped
// otherwise.
//   xvfb-run -a -s "-screen 0 1280x720x24" env SDL_VIDEODRIVER=x11 bench_window_frames
#include "engine/app/app.h"
#include "engine/app/frame_times.h"
#include "engine/input/input_event.h"
#include "engine/render/display.h"
#include "engine/render/view.h"
#include "engine/resources/class_registry.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "game/scenes/register_game_types.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

constexpr double kRunSeconds = 30.0;
constexpr double kSwitchEvery = 3.0;

// Times the frames of the run (one _process a frame) and presses the era
// switch as a player would.
class FrameClock final : public rw::Node {
public:
    rw::FrameTimes intervals;
    double missed_by = 1.0; // ms either side of the period that counts as missed
    double period_ms = 0.0;
    int missed = 0;

protected:
    void _process(double /*delta*/) override {
        auto now = std::chrono::steady_clock::now();
        if (started_) {
            double ms = std::chrono::duration<double, std::milli>(now - last_).count();
            intervals.add_ms(ms);
            missed += std::fabs(ms - period_ms) > missed_by ? 1 : 0;
        } else {
            start_ = now;
            started_ = true;
        }
        last_ = now;
        double t = std::chrono::duration<double>(now - start_).count();
        if (t >= kRunSeconds) {
            tree()->quit();
        } else if (t >= next_switch_) {
            next_switch_ += kSwitchEvery;
            rw::InputEventAction down("switch_time", true);
            tree()->push_input(down);
            rw::InputEventAction up("switch_time", false);
            tree()->push_input(up);
        }
    }

private:
    bool started_ = false;
    std::chrono::steady_clock::time_point start_, last_;
    double next_switch_ = kSwitchEvery;
};

void BM_WindowFrames(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path user = fs::temp_directory_path() / ("rewild-bench-window-" + std::to_string(getpid()));
    for (auto _ : state) {
        rw::AppOptions options;
        options.title = "Rewild";
        options.asset_dir = REWILD_BENCH_ASSET_DIR;
        options.user_dir = user;
        rw::App app(options);
        rewild::register_game_types(rw::ClassRegistry::of(app.tree()));
        app.open_first_scene("scenes/maps/tutorial/TutorialLevel");
        if (!app.start(rewild::install_game_services)) {
            state.SkipWithError("no window here (run under Xvfb with SDL_VIDEODRIVER=x11)");
            break;
        }
        auto* clock =
            static_cast<FrameClock*>(app.tree().root()->add_child(std::make_unique<FrameClock>()));
        double hz = rw::View::of(app.tree()).display().refresh_rate();
        clock->period_ms = 1000.0 / (hz > 0.0 ? hz : 60.0);
        app.run();
        state.counters["p50_ms"] = clock->intervals.median();
        state.counters["p01_ms"] = clock->intervals.percentile(0.01);
        state.counters["p99_ms"] = clock->intervals.p99();
        state.counters["max_ms"] = clock->intervals.max();
        state.counters["period_ms"] = clock->period_ms;
        state.counters["p99_off_ms"] = clock->intervals.p99() - clock->period_ms;
        state.counters["missed"] = clock->missed;
        state.counters["frames"] = double(clock->intervals.count());
    }
    std::error_code ec;
    fs::remove_all(user, ec);
}
BENCHMARK(BM_WindowFrames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
