// Audio: what real-time playback costs one core, and how long the short
// effects take to load. Uses the game's built sounds (assets/audio).
//
// BM_RealtimeMix: the game's full load, every voice sounding at once: 46
// voices (the 6 long loops streamed, 40 effects at random pitches, restarted
// as they end) on the game's 6 buses with the Master limiter and the Glitch
// compressor, in 512-frame blocks. The server mixes by the clock here, so
// each block also pays for what the decoder thread does in the game: decoding
// the streamed loops on their first lap, copying them from memory afterwards.
// The loops first play one lap of the longest one untimed, as in the game's
// first half minute; first_lap_pct is that lap's share of one core, when every
// sounding loop is still decoded. core_pct is the share of one core that
// playing on takes in real time (target: under 1 %).
// With the argument 1 the loops are decoded whole beforehand instead, which
// leaves the audio thread's own share: mixing, resampling and the effects;
// the difference is what the decoder thread spends. With the argument 2 the
// voices are as in play: of the six loops, the other era's music and ambience
// and the two event layers (low charge, loading) wait at the game's silent
// volume, -40 dB, where they are not decoded but keep their place.
#include "engine/audio/audio_server.h"
#include "engine/core/random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace rw;

struct SoundFile {
    std::string name;
    std::vector<unsigned char> bytes;
};

std::vector<SoundFile> read_sounds(const char* folder) {
    std::vector<fs::path> paths;
    fs::path dir = fs::path(REWILD_BENCH_ASSET_DIR) / "audio" / folder;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".ogg") {
            paths.push_back(it->path());
        }
    }
    std::sort(paths.begin(), paths.end());
    std::vector<SoundFile> out;
    for (const auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        out.push_back({p.filename().string(), {std::istreambuf_iterator<char>(in), {}}});
    }
    return out;
}

constexpr int kBlock = 512;
constexpr double kBlockSeconds = double(kBlock) / kMixRate;

void BM_LoadShortEffects(benchmark::State& state) {
    auto files = read_sounds("sfx");
    if (files.size() < 60) {
        state.SkipWithError("fewer than 60 effects in assets/audio/sfx (build rewild_assets)");
        return;
    }
    files.resize(60);
    size_t decoded = 0;
    for (auto _ : state) {
        decoded = 0;
        for (const auto& f : files) {
            auto s = AudioStream::load_ogg(f.bytes, f.name);
            decoded += s ? s->memory_bytes() : 0;
            benchmark::DoNotOptimize(s);
        }
    }
    state.counters["decoded_MiB"] = double(decoded) / (1 << 20);
}
BENCHMARK(BM_LoadShortEffects)->Unit(benchmark::kMillisecond);

void BM_RealtimeMix(benchmark::State& state) {
    auto layer_files = read_sounds("layers");
    auto effect_files = read_sounds("sfx");
    if (layer_files.size() < 6 || effect_files.size() < 40) {
        state.SkipWithError("the game's sounds are missing (build rewild_assets)");
        return;
    }
    AudioServer server;
    struct BusSetup {
        const char* name;
        double volume_db;
    };
    for (BusSetup b :
         {BusSetup{"Music", -7}, {"SFX", -4}, {"UI", -8}, {"Ambient", -10}, {"Glitch", -13}}) {
        int i = server.add_bus();
        server.set_bus_name(i, b.name);
        server.set_bus_volume_db(i, b.volume_db);
    }
    server.add_bus_effect(0, std::make_shared<AudioEffectLimiter>(), 0);
    auto comp = std::make_shared<AudioEffectCompressor>();
    comp->set_threshold_db(-16);
    comp->set_ratio(4);
    comp->set_attack_us(15);
    comp->set_release_ms(180);
    server.add_bus_effect(server.get_bus_index("Glitch"), comp, 0);

    std::vector<std::shared_ptr<const AudioStream>> effects, layers;
    for (const auto& f : effect_files) {
        effects.push_back(AudioStream::load_ogg(f.bytes, f.name));
    }
    const char* layer_buses[] = {"Music", "Music", "Ambient", "Ambient", "Glitch", "UI"};
    int streamed = 0;
    int64_t longest = 0;
    for (int i = 0; i < 6; ++i) {
        auto mode = state.range(0) == 1 ? AudioStreamMode::Decoded : AudioStreamMode::Auto;
        auto s =
            AudioStream::load_ogg(layer_files[size_t(i)].bytes, layer_files[size_t(i)].name, mode);
        streamed += s && s->is_streamed();
        longest = std::max(longest, s ? s->length_frames() : 0);
        layers.push_back(s);
        int v = server.create_voice();
        server.voice_set_bus(v, layer_buses[i]);
        bool waiting = state.range(0) == 2 && (i % 2 == 1 || i >= 4);
        server.voice_set_volume_db(v, waiting ? -40.0 : -14.0 - 4.0 * i);
        server.voice_play(v, s);
    }
    Random rng(1);
    std::vector<int> pool;
    const char* pool_buses[] = {"SFX", "UI", "Ambient", "Glitch"};
    for (int i = 0; i < 40; ++i) {
        int v = server.create_voice();
        server.voice_set_bus(v, pool_buses[i % 4]);
        pool.push_back(v);
    }
    auto restart_idle = [&] {
        for (int v : pool) {
            if (!server.voice_is_playing(v)) {
                server.voice_set_pitch_scale(v, rng.randf_range(0.96, 1.05));
                server.voice_play(v,
                                  effects[size_t(rng.randi_range(0, int64_t(effects.size()) - 1))]);
            }
        }
    };
    restart_idle();
    double mixing = 0.0;
    auto mix_block = [&] {
        auto t0 = std::chrono::steady_clock::now();
        server.mix_seconds(kBlockSeconds);
        mixing += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        restart_idle();
    };
    const int64_t first_lap_blocks = longest / kBlock + 1;
    for (int64_t i = 0; i < first_lap_blocks; ++i) {
        mix_block();
    }
    state.counters["first_lap_pct"] = 100.0 * mixing / (double(first_lap_blocks) * kBlockSeconds);
    mixing = 0.0;
    for (auto _ : state) {
        mix_block();
    }
    state.counters["streamed"] = streamed;
    double in_memory = 0.0;
    for (const auto& s : layers) {
        in_memory += s && s->loop_cache() ? double(s->loop_cache()->memory_bytes()) : 0.0;
    }
    state.counters["loops_in_memory_MiB"] = in_memory / (1 << 20);
    state.counters["core_pct"] = 100.0 * mixing / (double(state.iterations()) * kBlockSeconds);
}
// A fixed count (32 s of audio), so the untimed first lap is mixed only once.
BENCHMARK(BM_RealtimeMix)->Arg(0)->Arg(1)->Arg(2)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
