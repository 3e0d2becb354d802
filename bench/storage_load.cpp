// Reading large per-user data: a config file and a ledger record (JSON) of
// growing key counts. Lookups are hashed, so the keys read per second
// (items_per_second) should stay flat as the files grow. And what saving
// the continue point costs the frame that asks for it: written at once
// (`/0`: the atomic write with its two flushes to disk) or queued for the
// writer thread (`/1`; the queue is drained outside the timing).
//
//   bench_storage_load --benchmark_counters_tabular=true

#include "engine/storage/config_file.h"
#include "engine/storage/file_writer.h"
#include "engine/storage/json.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string config_text(int keys) {
    std::string text = "[bindings]\n";
    for (int i = 0; i < keys; ++i) {
        text += "action_" + std::to_string(i) + " = [" + std::to_string(i % 200) + "]\n";
    }
    return text;
}

std::string record_text(int keys) {
    std::string text = "{\"eco_points\":5,\"registered_objects\":{";
    for (int i = 0; i < keys; ++i) {
        text +=
            (i ? ",\"spot_" : "\"spot_") + std::to_string(i) + "\":{\"reward\":1,\"weight\":1.0}";
    }
    return text + "}}";
}

void per_key(benchmark::State& state) {
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_ConfigParse(benchmark::State& state) {
    const std::string text = config_text(int(state.range(0)));
    for (auto _ : state) {
        rw::ConfigFile cfg;
        benchmark::DoNotOptimize(cfg.parse(text, "bench.cfg"));
    }
    per_key(state);
}
BENCHMARK(BM_ConfigParse)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_LedgerRecordToVariant(benchmark::State& state) {
    const std::string text = record_text(int(state.range(0)));
    for (auto _ : state) {
        auto j = rw::json::parse(text);
        benchmark::DoNotOptimize(rw::json::to_variant(*j));
    }
    per_key(state);
}
BENCHMARK(BM_LedgerRecordToVariant)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

} // namespace

void BM_SaveContinuePoint(benchmark::State& state) {
    namespace fs = std::filesystem;
    const bool queued = state.range(0) != 0;
    // Beside the build, on the disk the game's per-user folder would be on.
    fs::path dir = fs::current_path() / ("rewild-bench-save-" + std::to_string(getpid()));
    fs::create_directories(dir);
    rw::ConfigFile config;
    config.set_value("continue", "scene", rw::Variant("scenes/maps/level_1/Level1"));
    for (auto _ : state) {
        if (queued) {
            config.save_later(dir / "continue.cfg");
            state.PauseTiming();
            rw::files::flush_writes();
            state.ResumeTiming();
        } else {
            config.save(dir / "continue.cfg");
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_SaveContinuePoint)->ArgName("queued")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
