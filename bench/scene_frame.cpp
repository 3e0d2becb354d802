// One frame of a busy tree: 10,000 nodes with per-frame and physics callbacks
// and 1,000 running tweens (each frame: one physics step, the per-frame
// callbacks, the tweens, the end-of-frame work); and one of a tree whose
// nodes mostly do nothing per frame.
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class Ticker : public rw::Node {
public:
    using rw::Node::Node;
    double value = 0.0;
    double get() const { return value; }
    void set(double v) { value = v; }

protected:
    void _process(double delta) override { value += delta; }
    void _physics_process(double delta) override { value -= delta * 0.5; }
};

void BM_SceneFrame(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    const int tweens = static_cast<int>(state.range(1));
    rw::SceneTree tree;
    auto scene = std::make_unique<rw::Node>("Scene");
    // A bushy tree: groups of 100 under 100 parents.
    rw::Node* parent = nullptr;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < nodes; ++i) {
        if (i % 100 == 0) {
            parent = scene->add_new<rw::Node>("Group");
        }
        tickers.push_back(parent->add_new<Ticker>("Ticker"));
    }
    tree.set_current_scene(std::move(scene));
    // Endless tweens, so the same number runs in every measured frame.
    for (int i = 0; i < tweens; ++i) {
        Ticker* t = tickers[static_cast<size_t>(i) % tickers.size()];
        auto* tw = t->create_tween()->set_loops(0);
        tw->tween_property(t, &Ticker::get, &Ticker::set, 10.0, 1.0 + (i % 7) * 0.1)
            .set_trans(rw::TransitionType::Sine);
        tw->tween_property(t, &Ticker::get, &Ticker::set, 0.0, 0.5);
    }
    tree.step_frame(1.0 / 60.0, 1);
    for (auto _ : state) {
        tree.step_frame(1.0 / 60.0, 1);
    }
    state.counters["tweens"] = static_cast<double>(tree.tween_count());
}

BENCHMARK(BM_SceneFrame)->Args({10000, 1000})->Args({1000, 100})->Unit(benchmark::kMicrosecond);

// A level-like tree: range(0) nodes that do nothing per frame (tiles,
// sprites, shapes, labels) and one in a hundred with callbacks.
void BM_SceneFrameIdle(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    rw::SceneTree tree;
    auto scene = std::make_unique<rw::Node>("Scene");
    rw::Node* parent = nullptr;
    for (int i = 0; i < nodes; ++i) {
        if (i % 100 == 0) {
            parent = scene->add_new<rw::Node>("Group");
            parent->add_new<Ticker>("Ticker");
        } else {
            parent->add_new<rw::Node>("Still");
        }
    }
    tree.set_current_scene(std::move(scene));
    tree.step_frame(1.0 / 60.0, 1);
    for (auto _ : state) {
        tree.step_frame(1.0 / 60.0, 1);
    }
}

BENCHMARK(BM_SceneFrameIdle)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Adding range(0) children that all ask for the same name (spawned pieces,
// pooled effects): each gets the next free number.
void BM_AddSameNamedChildren(benchmark::State& state) {
    const int children = static_cast<int>(state.range(0));
    for (auto _ : state) {
        rw::Node parent("Spawner");
        for (int i = 0; i < children; ++i) {
            parent.add_new<rw::Node>("Piece");
        }
        benchmark::DoNotOptimize(parent.child_count());
    }
}

BENCHMARK(BM_AddSameNamedChildren)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
