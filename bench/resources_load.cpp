// Loading and instancing a level-sized scene: 2,000 nodes in a few instanced
// sub-scenes plus a 300 x 60 tile layer, synchronously and through the
// background loader. Target: under 50 ms each.

#include "engine/core/log.h"
#include "engine/resources/resource_services.h"
#include "engine/resources/tiled_map.h"
#include "engine/storage/file_io.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

using namespace rw;

// Carries one setting of each of three kinds, a vector, a string and a reference to another node,
// so loading the scenes below covers the conversion of each from JSON.
class BenchProp : public Node {
public:
    const char* type_name() const override { return "BenchProp"; }
    void set_position(Vec2 p) { position_ = p; }
    void set_label(const std::string& l) { label_ = l; }
    void set_target(Node* n) { target_ = NodeRef<Node>(n); }

private:
    Vec2 position_;
    std::string label_;
    NodeRef<Node> target_;
};

struct Fixture {
    std::filesystem::path dir;
    ClassRegistry registry;

    // Order matters: the folder is emptied before the files go in, and register_scene_types
    // supplies the "Node" type that BenchProp names as its base and the level uses for its root.
    Fixture() {
        // The process id keeps two runs at the same time out of each other's files; a folder left
        // under a reused id is removed before writing.
        dir = std::filesystem::temp_directory_path() /
              ("rewild-bench-resources-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        register_scene_types(registry);
        // The names given here are the keys the JSON below uses under "settings", so renaming one
        // means changing both.
        registry.add<BenchProp>("BenchProp", "Node")
            .setting("position", &BenchProp::set_position)
            .setting("label", &BenchProp::set_label)
            .node_path("target", &BenchProp::set_target);

        // A prop scene of 10 nodes, instanced 100 times; 1,000 plain nodes.
        std::string prop = R"({"root": {"type": "BenchProp", "settings": {"label": "prop"},
            "children": [)";
        // Doubled braces are fmt's escape for literal ones. Part 3 becomes an object at [3, 4]
        // with a comma before it; only part 0 goes without. The target path ".." points each part
        // at the prop's root.
        for (int i = 0; i < 9; ++i) {
            prop += fmt::format(R"({}{{"type": "BenchProp", "name": "Part{}",
                "settings": {{"position": [{}, 4], "target": ".."}}}})",
                                i ? "," : "", i, i);
        }
        prop += "]}}";
        write("scenes/prop.scene.json", prop);

        std::string level = R"({"id": "bench_level", "root": {"type": "Node", "name": "Level",
            "children": [)";
        for (int i = 0; i < 100; ++i) {
            level += fmt::format(R"({}{{"instance": "scenes/prop", "name": "Prop{}",
                "settings": {{"position": [{}, 100]}}, "groups": ["time_objects"]}})",
                                 i ? "," : "", i, i * 32);
        }
        // The comma is unconditional because the instances above already fill the start of the
        // array; without them the JSON would be invalid.
        for (int i = 0; i < 999; ++i) {
            level += fmt::format(R"(,{{"type": "BenchProp", "name": "Deco{}",
                "settings": {{"position": [{}, 200], "label": "deco"}}}})",
                                 i, i * 8);
        }
        level += "]}}";
        write("scenes/level.scene.json", level);

        std::string cells;
        // Writes 18,000 cells, which must match the width and height in the map below. Cell 22
        // gives 22 % 7 = 1 with the top bit set, written as 2147483649, so the reader also meets
        // values beyond a signed 32-bit int.
        for (int i = 0; i < 300 * 60; ++i) {
            cells += (i ? "," : "") + std::to_string((i % 7) + (i % 11 == 0 ? 0x80000000u : 0u));
        }
        write("maps/level.tmj",
              fmt::format(R"({{"type": "map", "orientation": "orthogonal", "width": 300,
                "height": 60, "tilewidth": 16, "tileheight": 16, "infinite": false,
                "tilesets": [{{"firstgid": 1, "source": "tiles.tsj"}}],
                "layers": [{{"type": "tilelayer", "name": "nature", "width": 300, "height": 60,
                  "data": [{}]}}]}})",
                          cells));
        write("maps/tiles.tsj", R"({"type": "tileset", "name": "t", "image": "t.png",
            "tilewidth": 16, "tileheight": 16, "columns": 8, "tilecount": 64})");
    }
    ~Fixture() { std::filesystem::remove_all(dir); }

    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir / rel).parent_path());
        files::write_atomic(dir / rel, text);
    }
};

// Built at the first call and shared by both benchmarks, so the files are written once, outside
// the timed loops, and removed at normal exit.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Marks the run as failed but does not leave the caller's loop, so code after a check must cope
// with an empty level or grid.
void check(bool ok, benchmark::State& state) {
    if (!ok) {
        state.SkipWithError("load failed");
    }
}

void BM_LoadLevelSync(benchmark::State& state) {
    Fixture& f = fixture();
    ResourceServices rs(f.dir, f.registry);
    for (auto _ : state) {
        // Emptied in each pass, or later passes would be served from what the first one loaded.
        // The clearing itself is timed, as is the destruction of level and grid when the pass
        // ends.
        rs.cache.clear();
        auto level = rs.instancer.instance("scenes/level");
        auto grid = load_tile_grid(rs.cache, "maps/level.tmj", "nature");
        check(level && grid, state);
        benchmark::DoNotOptimize(level.get());
    }
    state.SetLabel("2,000 nodes + 300x60 tiles, ms per load");
}
BENCHMARK(BM_LoadLevelSync)->Unit(benchmark::kMillisecond);

void BM_LoadLevelBackground(benchmark::State& state) {
    Fixture& f = fixture();
    ResourceServices rs(f.dir, f.registry);
    for (auto _ : state) {
        rs.cache.clear();
        // Both requests go in before any waiting, so the two loads may overlap.
        rs.loader.request("id://bench_level");
        rs.loader.request("maps/level.tmj");
        // A failed load also ends the wait, since only InProgress keeps it going; the failure then
        // shows up as an empty result in check.
        while (rs.loader.status("id://bench_level") == LoadStatus::InProgress ||
               rs.loader.status("maps/level.tmj") == LoadStatus::InProgress) {
            std::this_thread::yield();
        }
        auto scene = rs.loader.take_as<PackedScene>("id://bench_level");
        // The returned map is dropped here because load_tile_grid below asks for it by path
        // through the cache.
        rs.loader.take("maps/level.tmj");
        // Instancing happens on this thread and is part of the measured time. A failed load leaves
        // scene null, which must not be dereferenced.
        auto level = scene ? rs.instancer.instance(*scene) : nullptr;
        auto grid = load_tile_grid(rs.cache, "maps/level.tmj", "nature");
        check(level && grid, state);
        benchmark::DoNotOptimize(level.get());
    }
    state.SetLabel("request to instanced scene, ms per load");
}
BENCHMARK(BM_LoadLevelBackground)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
