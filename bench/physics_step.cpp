// Cost of one physics step with 200 walking character bodies and 100 trigger
// areas on a tile map, for several map widths (100 rows each). The bodies and
// areas always share the same stretch of the map, so only the map's size
// changes between runs: the per-step cost should stay flat. One iteration is
// one step, so the time column reads as microseconds per step.
//
//   bench_physics_step --benchmark_counters_tabular=true

#include "engine/physics/area_2d.h"
#include "engine/physics/character_body_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/tile_layer.h"
#include "engine/scene/scene_tree.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace rw;

constexpr int kBodies = 200;
constexpr int kAreas = 100;
constexpr int kRows = 100;
constexpr int kTile = 16;
constexpr int kSteps = 10000;
// Bodies and areas live in the first 500 columns whatever the map's width.
constexpr int kPopulatedColumns = 500;

// Walks back and forth under gravity, jumping now and then, like the robot.
class Walker : public CharacterBody2D {
public:
    using CharacterBody2D::CharacterBody2D;
    float dir = 1.0f;
    int clock = 0;

protected:
    void _physics_process(double dt) override {
        Vec2 v = velocity();
        if (!is_on_floor()) {
            v.y += 980.0f * 0.75f * static_cast<float>(dt);
        } else if (++clock % 90 == 0) {
            v.y = -360.0f;
        }
        if (is_on_wall()) {
            dir = -dir;
        }
        v.x = 200.0f * dir;
        set_velocity(v);
        move_and_slide();
        benchmark::DoNotOptimize(is_inside_solid());
    }
};

std::shared_ptr<TileGrid> make_map(int width) {
    auto grid = std::make_shared<TileGrid>();
    grid->resize(width, kRows);
    grid->tileset.tile_width = grid->tileset.tile_height = kTile;
    grid->tileset.collision = {TileCollision::Full, TileCollision::OneWay};
    for (int x = 0; x < width; ++x) {
        for (int y = kRows - 4; y < kRows; ++y) {
            grid->set(x, y, 1);
        }
        // Steps, walls and one-way ledges every few tiles.
        if (x % 17 == 0) {
            grid->set(x, kRows - 5, 1);
            grid->set(x, kRows - 6, 1);
        }
        if (x % 11 < 4) {
            grid->set(x, kRows - 10, 2);
        }
    }
    for (int y = 0; y < kRows; ++y) {
        grid->set(0, y, 1);
        grid->set(kPopulatedColumns, y, 1);
    }
    return grid;
}

void BM_PhysicsStep(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    SceneTree tree;
    auto level = std::make_unique<Node2D>("Level");
    Node2D* root = level.get();
    tree.set_current_scene(std::move(level));
    auto* tiles = root->add_new<TileLayer>("Tiles");
    tiles->set_grid(make_map(width));

    const float ground = (kRows - 4) * kTile;
    const float span = (kPopulatedColumns - 2) * kTile;
    for (int i = 0; i < kBodies; ++i) {
        auto* w = root->add_new<Walker>("Walker");
        w->set_position({32.0f + span * (i + 0.5f) / kBodies, ground - 40.0f - (i % 5) * 20.0f});
        w->dir = i % 2 ? 1.0f : -1.0f;
        w->add_new<CollisionShape2D>("Shape")->set_size({12, 16});
    }
    int entered = 0;
    for (int i = 0; i < kAreas; ++i) {
        auto* a = root->add_new<Area2D>("Area");
        a->set_position({32.0f + span * (i + 0.5f) / kAreas, ground - 16.0f});
        a->add_new<CollisionShape2D>("Shape")->set_size({32, 32});
        a->body_entered.connect_fn(nullptr, [&entered](Node*) { ++entered; });
    }
    // Settle the bodies on the ground first.
    for (int i = 0; i < 60; ++i) {
        tree.run_physics_step();
    }
    for (auto _ : state) {
        tree.run_physics_step();
    }
    state.counters["map_cells"] = static_cast<double>(width) * kRows;
    state.counters["area_entries"] = entered;
}

BENCHMARK(BM_PhysicsStep)
    ->Arg(kPopulatedColumns + 1)
    ->Arg(2000)
    ->Arg(8000)
    ->Arg(32000)
    ->Iterations(kSteps)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
