// Interface costs in the software renderer at 1280x720: a settings menu of
// about forty controls (panel, rows of labels with sliders, toggles,
// drop-downs, key buttons) laid out again after a text change, drawn as one
// frame, and the in-level eco panel (a panel and three labels) drawn over an
// empty frame. For medians:
//   bench_ui_frame --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include "engine/render/canvas_layer.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/font.h"
#include "engine/render/software_renderer.h"
#include "engine/resources/resource_root.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/check_button.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/label.h"
#include "engine/ui/option_button.h"
#include "engine/ui/panel_container.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace rw;

// Holds what a frame needs: fonts' resources, a tree with one canvas layer, and a renderer without
// a window. Each benchmark makes its own, so no controls carry over from one to the next.
struct Screen {
    ResourceRoot root{REWILD_BENCH_ASSET_DIR};
    SceneTree tree;
    std::unique_ptr<SoftwareRenderer> renderer;
    std::unique_ptr<CanvasRenderer> canvas;
    CanvasLayer* layer = nullptr;

    // Fonts get their resource root before any control exists that might need text measured, and
    // the canvas comes after the renderer it draws through.
    Screen() {
        Font::use_resources(&root);
        renderer = std::make_unique<SoftwareRenderer>(Size2i{1280, 720});
        canvas = std::make_unique<CanvasRenderer>(*renderer);
        tree.set_current_scene(std::make_unique<Node>("Scene"));
        layer = tree.current_scene()->add_new<CanvasLayer>("UI");
    }
    // Takes the controls out of the tree while the canvas and renderer still exist, then drops the
    // canvas before the renderer it refers to. The fonts let go of root last, but still before
    // root itself is destroyed as a member.
    ~Screen() {
        tree.current_scene()->remove_child(layer);
        canvas.reset();
        renderer.reset();
        Font::stop_using_resources(&root);
    }
};

// Builds a label and a control side by side and returns the control for the caller to fill in. The
// label expands into the spare width, while the control keeps at least 260 pixels; the 0 leaves
// its height to the control's own needs.
template <class W> W* row(Node* box, const std::string& text) {
    auto* r = box->add_new<HBoxContainer>();
    r->add_new<Label>("", text)->set_size_flags_horizontal(size_flags::kExpandFill);
    auto* w = r->add_new<W>();
    w->set_custom_minimum_size({260, 0});
    return w;
}

// Returns the label whose text the layout benchmark changes.
Label* build_menu(Node* layer) {
    auto* centre = layer->add_new<CenterContainer>();
    // The centring container has to span the whole view, or the panel would be centred in a
    // smaller area.
    centre->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* box = centre->add_new<PanelContainer>()->add_new<VBoxContainer>();
    auto* title = box->add_new<Label>("Title", "Settings");
    // The menu comes to 12 rows of three nodes each (box, label, control) plus the title, the
    // toggle and two plain buttons: 40 nodes inside the panel's column.
    for (int i = 0; i < 3; ++i) {
        row<HSlider>(box, "Volume " + std::to_string(i))->set_value_no_signal(40);
    }
    box->add_new<CheckButton>("", "Full screen")->set_pressed_no_signal(true);
    for (int i = 0; i < 2; ++i) {
        auto* opt = row<OptionButton>(box, "Choice " + std::to_string(i));
        for (const char* item : {"1280x720", "1600x900", "1920x1080"}) {
            opt->add_item(item);
        }
        // Selecting comes after the items are added, so that index 0 exists.
        opt->select(0);
    }
    for (int i = 0; i < 7; ++i) {
        row<Button>(box, "Action " + std::to_string(i))->set_text("Key");
    }
    box->add_new<Button>("", "Reset controls");
    box->add_new<Button>("", "Back")->grab_focus();
    return title;
}

void BM_MenuLayoutAfterTextChange(benchmark::State& state) {
    Screen s;
    Label* title = build_menu(s.layer);
    int i = 0;
    for (auto _ : state) {
        // The title starts as "Settings" and pass 0 sets "Options", so even the first pass is a
        // real change; repeating the same text could let the layout be skipped.
        title->set_text((i++ & 1) ? "Settings" : "Options");
        // Nothing is drawn or stepped here, so this query is what asks for the title's up-to-date
        // place after the change.
        benchmark::DoNotOptimize(title->get_global_rect());
    }
}
BENCHMARK(BM_MenuLayoutAfterTextChange)->Unit(benchmark::kMicrosecond);

void BM_MenuFrame(benchmark::State& state) {
    Screen s;
    build_menu(s.layer);
    // One draw before the loop keeps first-time work out of the timing; the timed frames then
    // redraw an unchanged menu.
    s.canvas->draw(s.tree);
    for (auto _ : state) {
        s.canvas->draw(s.tree);
    }
    state.counters["items"] = s.canvas->stats().items;
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond);

// The eco panel alone, against the same frame without it.
void BM_EcoPanelFrame(benchmark::State& state) {
    Screen s;
    // Argument 0 leaves the layer empty and gives the baseline; the panel's cost is the difference
    // between the two results.
    if (state.range(0)) {
        auto* panel = s.layer->add_new<PanelContainer>("EcoHud");
        panel->set_anchors_preset(LayoutPreset::TopRight);
        // Offsets count from the top right corner: -260 to -24 across and 24 to 96 down ask for a
        // panel of 236 by 72 pixels, 24 in from both edges.
        panel->set_offset(Side::Left, -260);
        panel->set_offset(Side::Top, 24);
        panel->set_offset(Side::Right, -24);
        panel->set_offset(Side::Bottom, 96);
        auto* box = panel->add_new<VBoxContainer>();
        for (const char* text : {"Eco: 120", "Restored: 42%", "The future changed!"}) {
            box->add_new<Label>("", text)->set_horizontal_alignment(HAlign::Right);
        }
    }
    // Done for both arguments, so the baseline and the panel start their timing equally warmed up.
    s.canvas->draw(s.tree);
    for (auto _ : state) {
        s.canvas->draw(s.tree);
    }
}
BENCHMARK(BM_EcoPanelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
