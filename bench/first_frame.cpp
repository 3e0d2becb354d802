// The game's start-up as a player sees it, in the game's own order: the app
// is made, asks for the main menu, opens its window while the game's
// services install beside it, instances the menu, and runs until its first
// frame is presented. Reports first_frame_ms (from the app's construction to
// that frame, as the game logs it), when each step ended (app_ms; window_ms:
// start() returned, window, services and menu instance ready) and total_ms
// (from before the app to the end of that frame).
// Needs a display (a desktop, or Xvfb with SDL_VIDEODRIVER=x11); skipped
// otherwise.
//   xvfb-run -s "-screen 0 1280x720x24" env SDL_VIDEODRIVER=x11 bench_first_frame
#include "engine/app/app.h"
#include "engine/resources/class_registry.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "game/scenes/register_game_types.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// Asks the tree to quit in its first frame; the loop still draws that frame.
class QuitAtOnce final : public rw::Node {
public:
    void _process(double) override { tree()->quit(); }
};

void BM_FirstFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path user = fs::temp_directory_path() / ("rewild-bench-first-" + std::to_string(getpid()));
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        auto since = [&t0] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        };
        double first = -1.0;
        {
            rw::AppOptions options;
            options.title = "Rewild";
            options.icon = "textures/ui/icon.png";
            options.asset_dir = REWILD_BENCH_ASSET_DIR;
            options.user_dir = user;
            rw::App app(options);
            state.counters["app_ms"] = since();
            rewild::register_game_types(rw::ClassRegistry::of(app.tree()));
            app.open_first_scene("scenes/ui/main_menu");
            if (!app.start(rewild::install_game_services)) {
                state.SkipWithError("no window here (run under Xvfb with SDL_VIDEODRIVER=x11)");
                break;
            }
            state.counters["window_ms"] = since();
            app.tree().root()->add_child(std::make_unique<QuitAtOnce>());
            app.run();
            first = app.first_frame_ms();
            state.counters["total_ms"] = since();
        }
        state.counters["first_frame_ms"] = first;
    }
    std::error_code ec;
    fs::remove_all(user, ec);
}
BENCHMARK(BM_FirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
