// Start-up of the audio service over the game's built sounds: the buses, 46
// players, the scan of the audio folder, loading every file that some event
// uses, and starting the six layers. Target: under 40 ms.

#include "engine/audio/audio_server.h"
#include "engine/resources/resource_root.h"
#include "engine/scene/scene_tree.h"
#include "game/datas/audio/audio_manager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void start_up(benchmark::State& state, const rw::ResourceRoot& assets, size_t& loaded) {
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<rw::SceneTree>();
        tree->system<rw::AudioServer>();
        state.ResumeTiming();

        auto* audio = rewild::AudioManager::install(*tree, &assets);
        loaded = audio->catalogue().loaded_count();
        benchmark::DoNotOptimize(audio);

        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

void BM_AudioServiceStartup(benchmark::State& state) {
    rw::ResourceRoot assets(REWILD_BENCH_ASSET_DIR);
    size_t loaded = 0;
    start_up(state, assets, loaded);
    if (loaded == 0) {
        state.SkipWithError("no sounds found: build the assets first");
    }
    state.counters["files"] = double(loaded);
    state.SetLabel("ms per start-up");
}
BENCHMARK(BM_AudioServiceStartup)->Unit(benchmark::kMillisecond);

// The same without any sound files: buses, players and an empty scan.
void BM_AudioServiceStartupSilent(benchmark::State& state) {
    rw::ResourceRoot nothing(std::string(REWILD_BENCH_ASSET_DIR) + "/no-such-folder");
    size_t loaded = 0;
    start_up(state, nothing, loaded);
    state.SetLabel("ms per start-up");
}
BENCHMARK(BM_AudioServiceStartupSilent)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
