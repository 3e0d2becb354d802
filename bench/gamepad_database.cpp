// Reading a gamepad mapping file of growing size, as the community file and
// larger ones would be. Reading is linear, so the lines read per second
// (items_per_second) should stay flat up to the mapping cap.
//
//   bench_gamepad_database --benchmark_counters_tabular=true

#include "engine/app/gamepad_database.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

std::string database_text(int mappings) {
    std::string text = "# Game controller mappings\n";
    for (int i = 0; i < mappings; ++i) {
        char guid[33];
        std::snprintf(guid, sizeof guid, "03000000%04x0000%04x000011010000", i & 0xffff, i >> 16);
        text += std::string(guid) + ",Pad " + std::to_string(i) +
                ",a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,"
                "leftshoulder:b4,leftx:a0,lefty:a1,rightx:a3,righty:a4,start:b7,x:b2,y:b3,"
                "platform:" +
                (i % 3 ? "Linux," : "Windows,") + "\n";
    }
    return text;
}

void BM_GamepadDatabaseParse(benchmark::State& state) {
    const std::string text = database_text(int(state.range(0)));
    for (auto _ : state) {
        auto db = rw::GamepadDatabase::parse(text, "Linux", "bench");
        benchmark::DoNotOptimize(db.size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_GamepadDatabaseParse)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
