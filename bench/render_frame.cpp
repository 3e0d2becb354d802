// One 1280x720 frame of a busy level view in the software renderer: two
// parallax background layers, two full tile layers seen through a zoom-2
// camera, 200 sprites, 100 polygons, 10 labels and 2 full-screen overlays;
// with and without the screen glitch at full strength, and with the time
// tunnel at full and half strength; and with the game's HUD on top (gauge,
// eco panel, prompt, a points popup) with its low-charge glitch off and at
// full. The HUD's charge ring on its own, and one step of a fading tint.
// Also the software renderer's start-up (renderer, targets and the first
// frame). For medians:
//   bench_render_frame --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include "engine/app/engine_types.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/canvas_modulate.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/font.h"
#include "engine/render/parallax_background.h"
#include "engine/render/polygon_2d.h"
#include "engine/render/screen_effects.h"
#include "engine/render/software_renderer.h"
#include "engine/render/sprite_2d.h"
#include "engine/render/tile_layer.h"
#include "engine/resources/resource_root.h"
#include "engine/resources/resource_services.h"
#include "engine/scene/scene_tree.h"
#include "game/scenes/register_game_types.h"
#include "game/scenes/ui/ui.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace rw;

// A texture with some structure, so blits are not all one colour.
std::shared_ptr<Texture> pattern(int w, int h, uint8_t base, bool holes) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(base + x * 7);
            p[1] = uint8_t(base + y * 5);
            p[2] = uint8_t(base ^ (x * y));
            p[3] = holes && ((x + y) % 5 == 0) ? 0 : 255;
        }
    }
    return Texture::from_pixels(w, h, std::move(px));
}

class Labels : public CanvasItem2D {
public:
    void _draw(Canvas& c) override {
        for (int i = 0; i < 10; ++i) {
            c.draw_string({40, 40.0f + float(i) * 30}, "Eco points: " + std::to_string(i * 37), 18,
                          {0.9f, 1.0f, 0.8f, 1});
        }
    }
};

struct BusyLevel {
    SceneTree tree;
    std::shared_ptr<ShaderMaterial> glitch, tunnel;
    Camera2D* camera = nullptr;

    BusyLevel() {
        auto scene = std::make_unique<CanvasItem2D>("Level");
        auto* bg = scene->add_new<ParallaxBackground>();
        for (int i = 0; i < 2; ++i) {
            auto* layer = bg->add_new<ParallaxLayer>();
            layer->set_motion_scale({0.2f + 0.3f * float(i), 0.2f + 0.3f * float(i)});
            layer->set_motion_mirroring({640, 0});
            auto* s = layer->add_new<Sprite2D>();
            s->set_texture(pattern(640, 360, uint8_t(40 + i * 60), i == 1));
            s->set_centered(false);
        }
        auto* world = scene->add_new<CanvasItem2D>("World");
        auto atlas = pattern(128, 128, 90, false);
        for (int l = 0; l < 2; ++l) {
            auto grid = std::make_shared<TileGrid>();
            grid->resize(300, 60);
            grid->tileset.columns = 8;
            grid->tileset.tile_count = 64;
            for (int y = 0; y < 60; ++y) {
                for (int x = 0; x < 300; ++x) {
                    grid->set(x, y, uint32_t(1 + (x * 3 + y * 5 + l) % 64));
                }
            }
            auto* tiles = world->add_new<TileLayer>();
            tiles->set_grid(grid);
            tiles->set_atlas(atlas);
        }
        auto sheet = pattern(64, 64, 200, true);
        for (int i = 0; i < 200; ++i) {
            auto* s = world->add_new<Sprite2D>();
            s->set_texture(sheet);
            s->set_region_rect(Rect2(float(i % 4) * 16, float(i / 4 % 4) * 16, 16, 16));
            s->set_position({1000.0f + float(i % 20) * 30, 400.0f + float(i / 20) * 30});
            s->set_flip_h(i % 2 == 0);
        }
        for (int i = 0; i < 100; ++i) {
            auto* p = world->add_new<Polygon2D>();
            std::vector<Vec2> pts;
            for (int k = 0; k < 7; ++k) {
                float a = float(k) / 7.0f * 6.2831853f;
                float r = k % 2 ? 6.0f : 12.0f;
                pts.push_back({std::cos(a) * r, std::sin(a) * r});
            }
            p->set_polygon(pts);
            p->set_color({0.3f, 0.9f, 0.5f, 0.8f});
            p->set_position({1000.0f + float(i % 10) * 60, 420.0f + float(i / 10) * 30});
        }
        auto* tint = scene->add_new<CanvasModulate>();
        tint->set_color({0.9f, 0.95f, 0.85f, 1});
        auto* player = world->add_new<CanvasItem2D>("Player");
        player->set_position({1300, 520});
        camera = player->add_new<Camera2D>();
        camera->set_zoom({2, 2});

        auto* hud = scene->add_new<CanvasLayer>("HUD");
        for (int i = 0; i < 2; ++i) {
            auto* wash = hud->add_new<Polygon2D>();
            wash->set_polygon({{0, 0}, {1280, 0}, {1280, 720}, {0, 720}});
            wash->set_color(i == 0 ? Color(0.3f, 0.35f, 0.2f, 0.2f) : Color(0.5f, 1, 0.7f, 0.1f));
        }
        hud->add_new<Labels>();
        auto* fx = hud->add_new<CanvasItem2D>("GlitchEffect");
        glitch = std::make_shared<ShaderMaterial>(ShaderMaterial::kScreenGlitch);
        fx->set_material(glitch);
        // Invisible (and free) until a case turns it up.
        auto* warp = hud->add_new<CanvasItem2D>("TunnelEffect");
        tunnel = std::make_shared<ShaderMaterial>(ShaderMaterial::kTimeTunnel);
        tunnel->set_shader_parameter("effect_power", 0.0f);
        warp->set_material(tunnel);
        tree.set_current_scene(std::move(scene));
    }
};

// Renders one warm-up frame, then times frames while the camera drifts so
// tiles and parallax move between frames.
void time_frames(benchmark::State& state, BusyLevel& level, CanvasRenderer& canvas) {
    canvas.render(level.tree);
    int frame = 0;
    for (auto _ : state) {
        level.camera->set_offset({float(frame % 200), 0});
        level.tree.step_frame(1.0 / 60.0, 0);
        canvas.render(level.tree);
        ++frame;
    }
}

// The fonts' files and a 1280x720 frame of the software renderer.
struct CpuFrame {
    ResourceRoot root{REWILD_BENCH_ASSET_DIR};
    std::unique_ptr<SoftwareRenderer> renderer =
        std::make_unique<SoftwareRenderer>(Size2i{1280, 720});
    CanvasRenderer canvas{*renderer};
    CpuFrame() { Font::use_resources(&root); }
    ~CpuFrame() { Font::stop_using_resources(&root); }
};

void BM_RenderFrame(benchmark::State& state) {
    CpuFrame cpu;
    CanvasRenderer& canvas = cpu.canvas;
    BusyLevel level;
    float power = state.range(0) ? 1.0f : 0.0f;
    level.glitch->set_shader_parameter("shake_power", 0.05f * power);
    level.glitch->set_shader_parameter("shake_color_rate", 0.02f * power);
    time_frames(state, level, canvas);
    state.counters["items"] = canvas.stats().items;
}
BENCHMARK(BM_RenderFrame)
    ->ArgName("glitch")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The busy frame with range(0) more sprites far past the camera's view (a
// long level's pieces that are out of sight): what each costs when it is not
// drawn.
void BM_RenderFrameOffscreen(benchmark::State& state) {
    CpuFrame cpu;
    CanvasRenderer& canvas = cpu.canvas;
    BusyLevel level;
    auto* world = level.tree.current_scene()->get_node_as<CanvasItem2D>("World");
    auto* pieces = world->add_new<CanvasItem2D>("Pieces");
    auto sheet = pattern(64, 64, 120, true);
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto* s = pieces->add_new<Sprite2D>();
        s->set_texture(sheet);
        s->set_region_rect(Rect2(float(i % 4) * 16, 0, 16, 16));
        s->set_position({6000.0f + float(i % 500) * 24, 100.0f + float(i / 500) * 24});
    }
    time_frames(state, level, canvas);
    state.counters["items"] = canvas.stats().items;
    state.counters["culled"] = canvas.stats().culled;
}
BENCHMARK(BM_RenderFrameOffscreen)
    ->ArgName("objects")
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// The busy frame with the HUD scene on top and its prompt shown: a full
// charge (glitch 0) or one just above empty, the HUD's glitch at full
// strength (glitch 1).
void BM_RenderFrameHud(benchmark::State& state) {
    rw::ClassRegistry registry;
    register_engine_types(registry);
    rewild::register_game_types(registry);
    ResourceServices services(REWILD_BENCH_ASSET_DIR, registry);
    Font::use_resources(&services.root);
    auto renderer = std::make_unique<SoftwareRenderer>(Size2i{1280, 720});
    CanvasRenderer canvas(*renderer);
    BusyLevel level;
    auto* hud = dynamic_cast<rewild::Ui*>(
        level.tree.current_scene()->add_child(services.instancer.instance("scenes/ui/ui")));
    if (!hud) {
        state.SkipWithError("the HUD scene did not instance");
        return;
    }
    hud->update_sprout_ui(state.range(0) ? 0.02 : 100.0);
    hud->show_interaction_prompt("Press F to clean up");
    time_frames(state, level, canvas);
    state.counters["items"] = canvas.stats().items;
    state.counters["effects"] = canvas.stats().effects;
    Font::stop_using_resources(&services.root);
}
BENCHMARK(BM_RenderFrameHud)
    ->ArgName("glitch")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The frame above (no glitch) with the time tunnel at effect_power
// range(0) / 100, as during an era switch.
void BM_RenderFrameTunnel(benchmark::State& state) {
    ResourceRoot root(REWILD_BENCH_ASSET_DIR);
    Font::use_resources(&root);
    auto renderer = std::make_unique<SoftwareRenderer>(Size2i{1280, 720});
    CanvasRenderer canvas(*renderer);
    BusyLevel level;
    level.tunnel->set_shader_parameter("effect_power", float(state.range(0)) / 100.0f);
    time_frames(state, level, canvas);
    state.counters["effects"] = canvas.stats().effects;
    Font::stop_using_resources(&root);
}
BENCHMARK(BM_RenderFrameTunnel)
    ->ArgName("power%")
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The time tunnel alone over the whole 1280x720 output at effect_power
// range(0) / 100: read back, computed, written back.
void BM_TunnelEffect(benchmark::State& state) {
    ResourceRoot root(REWILD_BENCH_ASSET_DIR);
    Font::use_resources(&root);
    auto renderer = std::make_unique<SoftwareRenderer>(Size2i{1280, 720});
    CanvasRenderer canvas(*renderer);
    BusyLevel level;
    canvas.render(level.tree);
    ScreenEffects effects(*renderer);
    float power = float(state.range(0)) / 100.0f;
    double time = 0;
    for (auto _ : state) {
        renderer->set_target(0);
        effects.tunnel(0, {1280, 720}, Rect2(0, 0, 1280, 720), power, 1.0f, time);
        time += 1.0 / 60.0;
    }
    Font::stop_using_resources(&root);
}
BENCHMARK(BM_TunnelEffect)
    ->ArgName("power%")
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The HUD's charge ring alone, as it is drawn every frame: a faint full
// ring and a green arc over it, 40 px across, 8 wide, 64 points each and
// antialiased (a solid core and a fading band on each side).
void BM_ChargeRing(benchmark::State& state) {
    SoftwareRenderer renderer(Size2i{1280, 720});
    Canvas canvas(renderer);
    canvas.set_target_rect({0, 0, 1280, 720});
    const Vec2 centre(72, 72);
    for (auto _ : state) {
        canvas.draw_arc(centre, 40, 0, 6.2831853f, 64, {0.2f, 0.2f, 0.2f, 0.5f}, 8, true);
        canvas.draw_arc(centre, 40, -1.5707963f, 2.8f, 64, {0, 1, 0, 1}, 8, true);
        canvas.flush();
    }
}
BENCHMARK(BM_ChargeRing)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// One step of a fading canvas tint over a 320x512 picture (a level's tile
// sheet): the picture re-tinted and its texture rewritten.
void BM_TintStep(benchmark::State& state) {
    SoftwareRenderer renderer(Size2i{1280, 720});
    auto sheet = pattern(320, 512, 60, true);
    int step = 0;
    for (auto _ : state) {
        float t = float(step++ % 30) / 30.0f;
        benchmark::DoNotOptimize(renderer.texture_for(*sheet, {1 - 0.3f * t, 1, 1 - 0.5f * t, 1}));
    }
}
BENCHMARK(BM_TintStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Creating the software renderer and drawing its first frame (textures
// uploaded, targets made, text rasterised).
void BM_SoftwareStartup(benchmark::State& state) {
    ResourceRoot root(REWILD_BENCH_ASSET_DIR);
    Font::use_resources(&root);
    BusyLevel level;
    for (auto _ : state) {
        auto renderer = std::make_unique<SoftwareRenderer>(Size2i{1280, 720});
        CanvasRenderer canvas(*renderer);
        canvas.render(level.tree);
        benchmark::DoNotOptimize(canvas.stats().items);
    }
    Font::stop_using_resources(&root);
}
BENCHMARK(BM_SoftwareStartup)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
