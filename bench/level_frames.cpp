// The first level played for 900 frames through the headless runner with
// every frame drawn: the robot runs right, switches to the future at frame
// 120 and back to the past at frame 480, so both background crossfades and
// the time tunnel are among the frames. Reports the spread of whole frame
// times (update and drawing) as counters p50_ms, p99_ms and max_ms: in the
// software renderer at 1280x720, and in the accelerated renderer when a
// window with a GPU renderer can be opened (skipped otherwise).
// BM_JourneyFrames plays from the main menu's Start through the tutorial by
// its route replay, over its exit and the loading screen, into the first
// frames of Level 1: the menu -> level and level -> level changes, with the
// slowest frame's index as `worst_frame`.
//   bench_level_frames
#include "engine/app/sim_runner.h"
#include "engine/render/display.h"
#include "engine/render/sdl_renderer.h"
#include "game/datas/SceneChanger/scene_sim.h"
#include "game/scenes/maps/level_sim.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr const char* kScript = "0 press move_right\n"
                                "120 press switch_time\n"
                                "121 release switch_time\n"
                                "300 release move_right\n"
                                "480 press switch_time\n"
                                "481 release switch_time\n"
                                "500 press move_right\n";

// Runs `args` once through the runner with --render, drawing into `renderer`
// (the software target when null), and reports its frame times; false (the
// run skipped) on failure.
bool run_rendered(std::vector<std::string> args, rw::Renderer* renderer, benchmark::State& state) {
    rw::SimRunner runner;
    rewild::register_level_sim(runner.registry());
    rewild::register_scene_sim(runner.registry());
    args.push_back("--render");
    bool ok = runner.parse_args(args);
    runner.options().renderer = renderer;
    std::ostringstream out;
    ok = ok && runner.run(out) == 0;
    std::string text = out.str();
    size_t start = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
    auto summary = rw::json::Json::parse(start == std::string::npos ? text : text.substr(start + 1),
                                         nullptr, false);
    if (!ok || summary.is_discarded() || !summary.contains("frame_ms")) {
        state.SkipWithError("the level did not run");
        return false;
    }
    const auto& ms = summary["frame_ms"];
    state.counters["p50_ms"] = ms["p50"].get<double>();
    state.counters["p99_ms"] = ms["p99"].get<double>();
    state.counters["max_ms"] = ms["max"].get<double>();
    state.counters["frames"] = ms["frames"].get<double>();
    if (!ms["worst"].empty()) {
        state.counters["worst_frame"] = ms["worst"][0]["frame"].get<double>();
    }
    return true;
}

// The tutorial's 900 frames with two switches.
bool replay(rw::Renderer* renderer, benchmark::State& state) {
    std::filesystem::path script = std::filesystem::temp_directory_path() /
                                   ("rewild-bench-level-" + std::to_string(getpid()) + ".input");
    std::ofstream(script) << kScript;
    bool ok = run_rendered({"--frames", "900", "--scene", "scenes/maps/tutorial/TutorialLevel",
                            "--input", script.string()},
                           renderer, state);
    std::filesystem::remove(script);
    return ok;
}

void BM_LevelFramesSoftware(benchmark::State& state) {
    for (auto _ : state) {
        replay(nullptr, state);
    }
}
BENCHMARK(BM_LevelFramesSoftware)->Iterations(1)->Unit(benchmark::kMillisecond);

// Start is pressed at step 10, the tutorial arrives after 118 frames and
// Level 1 after 1501; 200 frames of Level 1 follow.
void BM_JourneyFrames(benchmark::State& state) {
    for (auto _ : state) {
        run_rendered({"--frames", "1700", "--scene", "scenes/ui/main_menu", "--input",
                      REWILD_BENCH_REPLAY_DIR "/journey_good.input"},
                     nullptr, state);
    }
}
BENCHMARK(BM_JourneyFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LevelFramesAccelerated(benchmark::State& state) {
    // A GPU renderer needs a real display (an X server, Xvfb with GL, ...).
    bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    std::string driver = video && SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    rw::Display display;
    std::unique_ptr<rw::SdlRenderer> renderer;
    if (video && driver != "dummy" && driver != "offscreen") {
        rw::DisplayOptions opts;
        opts.title = "bench";
        opts.vsync = false;
        if (display.open(opts)) {
            renderer = rw::SdlRenderer::create_for_display(display);
        }
    }
    if (!renderer || renderer->is_software()) {
        state.SkipWithError("no accelerated renderer here");
    } else {
        renderer->set_logical_size({1280, 720});
        state.SetLabel(renderer->backend_name());
        for (auto _ : state) {
            replay(renderer.get(), state);
        }
    }
    renderer.reset();
    display.close();
    if (video) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}
BENCHMARK(BM_LevelFramesAccelerated)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
