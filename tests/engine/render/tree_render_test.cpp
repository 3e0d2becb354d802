// Pixel probes of whole frames: tint down the tree, layer order, the canvas
// tint, the camera, parallax and fading background sets, tile layers and
// screen effects at rest.

#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/canvas_modulate.h"
#include "engine/render/parallax_background.h"
#include "engine/render/polygon_2d.h"
#include "engine/render/tile_layer.h"
#include "engine/render/view.h"
#include "tests/engine/render/render_fixture.h"

namespace rw::test {
namespace {

const Color kWhite{1, 1, 1, 1};

// A filled axis-aligned square polygon of `size` at `pos` (local to its parent).
Polygon2D* square(Node* parent, Vec2 pos, float size, Color c = kWhite) {
    auto* p = parent->add_new<Polygon2D>();
    p->set_position(pos);
    p->set_polygon({{0, 0}, {size, 0}, {size, size}, {0, size}});
    p->set_color(c);
    return p;
}

using RenderTree = RenderTest;

TEST_F(RenderTree, TintMultipliesDownTheTreeAndSelfTintStaysOnTheNode) {
    Polygon2D* parent = square(scene(), {100, 100}, 100);
    parent->set_modulate({1, 0.5f, 0.5f, 1});
    parent->set_self_modulate({0.5f, 1, 1, 1});
    Polygon2D* child = square(parent, {200, 0}, 100);
    Polygon2D* faded = square(child, {200, 0}, 100);
    faded->set_modulate({1, 1, 1, 0.5f}); // opacity: half over the black clear colour
    Polygon2D* hidden_parent = square(scene(), {100, 400}, 100);
    hidden_parent->hide();
    square(hidden_parent, {200, 0}, 100);
    frame();
    EXPECT_TRUE(colour_near(at(150, 150), {0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(colour_near(at(350, 150), {1, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(colour_near(at(550, 150), {0.5f, 0.25f, 0.25f, 1}));
    EXPECT_TRUE(colour_near(at(150, 450), {0, 0, 0, 1}));
    EXPECT_TRUE(colour_near(at(350, 450), {0, 0, 0, 1}));
}

TEST_F(RenderTree, LayersDrawInIndexOrderAroundTheWorldAndZOrdersWithinACanvas) {
    auto* over2 = add<CanvasLayer>("Over2");
    over2->set_layer(2);
    square(over2, {0, 0}, 200, {1, 0, 0, 1});
    auto* over1 = add<CanvasLayer>("Over1");
    over1->set_layer(1);
    square(over1, {100, 0}, 200, {0, 1, 0, 1});
    square(scene(), {200, 0}, 200, {0, 0, 1, 1}); // world
    auto* back = add<CanvasLayer>("Back");
    back->set_layer(-1);
    square(back, {300, 0}, 200, {1, 1, 0, 1});
    // Within the world: a higher z index draws later despite coming first.
    Polygon2D* top = square(scene(), {600, 0}, 100, {1, 0, 1, 1});
    top->set_z_index(1);
    square(scene(), {600, 0}, 100, {0, 1, 1, 1});
    frame();
    EXPECT_TRUE(colour_near(at(150, 100), {1, 0, 0, 1})); // 2 over 1
    EXPECT_TRUE(colour_near(at(250, 100), {0, 1, 0, 1})); // 1 over world
    EXPECT_TRUE(colour_near(at(350, 100), {0, 0, 1, 1})); // world over -1
    EXPECT_TRUE(colour_near(at(450, 100), {1, 1, 0, 1})); // background alone
    EXPECT_TRUE(colour_near(at(650, 50), {1, 0, 1, 1}));  // z 1 over z 0
    over2->hide();
    frame();
    EXPECT_TRUE(colour_near(at(50, 100), {0, 0, 0, 1}));
}

// A flat wash over a zoomed world, drawn at the world's pixel size: the
// same frame as at full resolution, and under every full-resolution layer
// whatever their numbers.
TEST_F(RenderTree, WorldResolutionWashMatchesFullResolutionAndStaysUnderOverlays) {
    auto* player = add<CanvasItem2D>("Player");
    player->set_position({640, 360});
    player->add_new<Camera2D>()->set_zoom({2, 2});
    for (int i = 0; i < 12; ++i) {
        square(scene(), {float(330 + 47 * i), float(190 + 23 * (i % 5))}, float(3 + 5 * i),
               {float(i % 3) * 0.5f, float(i % 2), 1.0f - float(i) / 12.0f, 1});
    }
    auto* wash = add<CanvasLayer>("Wash");
    wash->set_layer(0);
    square(wash, {0, 0}, 1280, {0.2f, 0.7f, 0.4f, 0.35f});
    auto* hud = add<CanvasLayer>("Hud");
    hud->set_layer(0); // below the wash's number once it moves to 3, yet drawn over it
    square(hud, {0, 0}, 40, {1, 0, 0, 1});

    PixelBuffer full = frame();
    wash->set_world_resolution(true);
    wash->set_layer(3);
    PixelBuffer low = frame();
    EXPECT_EQ(canvas_->stats().world_target, (Size2i{640, 360}));
    EXPECT_EQ(full.rgba, low.rgba);
    EXPECT_TRUE(colour_near(at(20, 20), {1, 0, 0, 1}));
}

TEST_F(RenderTree, CanvasTintColoursTheWorldOnly) {
    auto* tint = add<CanvasModulate>();
    tint->set_color({0.5f, 0.25f, 1.0f, 1});
    square(scene(), {0, 0}, 100);
    auto* hud = add<CanvasLayer>("Hud");
    square(hud, {200, 0}, 100);
    auto* back = add<CanvasLayer>("Back");
    back->set_layer(-5);
    square(back, {400, 0}, 100);
    frame();
    EXPECT_TRUE(colour_near(at(50, 50), {0.5f, 0.25f, 1, 1}));
    EXPECT_TRUE(colour_near(at(250, 50), kWhite));
    EXPECT_TRUE(colour_near(at(450, 50), kWhite));
    tint->hide();
    frame();
    EXPECT_TRUE(colour_near(at(50, 50), kWhite));
}

TEST_F(RenderTree, ConcavePolygonFillsItsArmsAndLeavesItsNotch) {
    // A "U": two arms joined at the bottom, the notch between them open.
    auto* u = add<Polygon2D>();
    u->set_polygon({{100, 100},
                    {200, 100},
                    {200, 300},
                    {400, 300},
                    {400, 100},
                    {500, 100},
                    {500, 400},
                    {100, 400}});
    u->set_color({0, 1, 0, 1});
    frame();
    EXPECT_TRUE(colour_near(at(150, 150), {0, 1, 0, 1}));
    EXPECT_TRUE(colour_near(at(450, 150), {0, 1, 0, 1}));
    EXPECT_TRUE(colour_near(at(300, 350), {0, 1, 0, 1}));
    EXPECT_TRUE(colour_near(at(300, 200), {0, 0, 0, 1})); // the notch
    EXPECT_TRUE(colour_near(at(300, 290), {0, 0, 0, 1}));
}

// A plain 2D node (a physics body made in code) is not drawn but places its
// drawn children, under a drawn parent and directly in the scene.
TEST_F(RenderTree, PlainNode2DCarriesItsTransformToDrawnChildren) {
    auto* group = add<CanvasItem2D>("Group");
    group->set_position({100, 0});
    auto* plain = group->add_new<Node2D>("Plain");
    plain->set_position({100, 100});
    plain->set_scale({2, 2});
    square(plain, {10, 10}, 8, {1, 0, 0, 1}); // covers (220, 120) to (236, 136)
    auto* loose = add<Node2D>("Loose");
    loose->set_position({400, 300});
    square(loose, {0, 0}, 10, {0, 0, 1, 1});
    frame();
    EXPECT_TRUE(colour_near(at(222, 122), {1, 0, 0, 1}));
    EXPECT_TRUE(colour_near(at(234, 134), {1, 0, 0, 1}));
    EXPECT_TRUE(colour_near(at(218, 118), {0, 0, 0, 1}));
    EXPECT_TRUE(colour_near(at(238, 138), {0, 0, 0, 1}));
    EXPECT_TRUE(colour_near(at(405, 305), {0, 0, 1, 1}));
    EXPECT_TRUE(colour_near(at(395, 295), {0, 0, 0, 1}));
}

TEST_F(RenderTree, WorldPointLandsWhereTheCameraTransformSays) {
    auto* player = add<CanvasItem2D>("Player");
    player->set_position({1000, 600});
    auto* cam = player->add_new<Camera2D>();
    cam->set_zoom({2, 2});
    cam->set_offset({10, 0});
    Polygon2D* mark = square(scene(), {1030, 620}, 8, {1, 0, 0, 1});
    View& view = View::of(tree_);
    ASSERT_EQ(view.current_camera(), cam);
    // Centre (1010, 600), zoom 2: the view starts at (690, 420).
    Vec2 p = view.world_to_screen(mark->position());
    EXPECT_TRUE(p.is_equal_approx({680, 400}));
    frame();
    EXPECT_TRUE(colour_near(at(p.x + 2, p.y + 2), {1, 0, 0, 1}));
    EXPECT_TRUE(colour_near(at(p.x + 14, p.y + 14), {1, 0, 0, 1}));
    EXPECT_TRUE(colour_near(at(p.x - 2, p.y - 2), {0, 0, 0, 1}));
    EXPECT_TRUE(colour_near(at(p.x + 18, p.y + 18), {0, 0, 0, 1}));

    // Limits hold the view inside the level: the left edge stops at 0.
    player->set_position({100, 600});
    cam->set_offset({});
    cam->set_limit_left(0);
    EXPECT_TRUE(view.world_to_screen({0, 600}).is_equal_approx({0, 360}));
    cam->set_enabled(false);
    EXPECT_EQ(view.current_camera(), nullptr);
    EXPECT_TRUE(view.world_to_screen({5, 7}).is_equal_approx({5, 7}));
}

TEST_F(RenderTree, ParallaxLayersScrollByTheirMotionScaleAndMirror) {
    auto* bg = add<ParallaxBackground>();
    auto* far = bg->add_new<ParallaxLayer>();
    far->set_motion_scale({0.5f, 0.5f});
    square(far, {200, 100}, 20, {1, 0, 0, 1});
    auto* tiled = bg->add_new<ParallaxLayer>();
    tiled->set_motion_mirroring({400, 0});
    square(tiled, {0, 400}, 20, {0, 1, 0, 1});
    bg->set_scroll_offset({-100, 0});
    frame();
    EXPECT_TRUE(colour_near(at(160, 110), {1, 0, 0, 1})); // 200 - 100 * 0.5
    EXPECT_TRUE(colour_near(at(210, 110), {0, 0, 0, 1}));
    // Scrolled 100 left, wrapped to 300 and repeated every 400 px.
    for (float x : {310.0f, 710.0f, 1110.0f}) {
        EXPECT_TRUE(colour_near(at(x, 410), {0, 1, 0, 1})) << x;
    }
    EXPECT_TRUE(colour_near(at(10, 410), {0, 0, 0, 1}));

    // With a camera the layers follow it: motion scale 1 moves with the world.
    auto* cam = add<Camera2D>();
    cam->set_position({640 + 300, 360});
    far->set_motion_scale({1, 1});
    frame();
    EXPECT_TRUE(colour_near(at(160, 110), {0, 0, 0, 1}));
    EXPECT_TRUE(View::of(tree_).world_to_screen({200, 100}).is_equal_approx({-100, 100}));
}

// A strip that counts how often it is drawn and says how wide it is.
class CountedStrip : public CanvasItem2D {
public:
    float width = 20;
    int draws = 0;
    void _draw(Canvas& canvas) override {
        ++draws;
        canvas.draw_rect({0, 0, width, 20}, {0, 1, 0, 1});
    }
    Rect2 get_draw_rect() const override { return {0, 0, width, 20}; }
};

TEST_F(RenderTree, TinyMirroringPeriodsDrawOnlyTheCopiesThatCoverTheView) {
    auto* bg = add<ParallaxBackground>();
    struct Case {
        Vec2 period;
        float width;
        int max_draws;
    };
    // A period far below the item's width steps in whole multiples of the
    // period; an absurd one (1e-30) neither overflows nor spins.
    for (Case c : {Case{{0.01f, 0}, 20, 66}, Case{{1e-30f, 0}, 20, 66},
                   Case{{1e-30f, 1e-30f}, 1280, 76}, Case{{400, 0}, 20, 5}}) {
        auto* layer = bg->add_new<ParallaxLayer>();
        layer->set_motion_mirroring(c.period);
        auto* strip = layer->add_new<CountedStrip>();
        strip->width = c.width;
        strip->set_position({0, 300});
        frame();
        EXPECT_GE(strip->draws, 1) << c.period.x;
        EXPECT_LE(strip->draws, c.max_draws) << c.period.x;
        if (c.period.x < 1) {
            for (float x : {5.0f, 640.0f, 1275.0f}) { // covered without a gap
                EXPECT_TRUE(colour_near(at(x, 310), {0, 1, 0, 1})) << c.period.x << " @" << x;
            }
        }
        layer->queue_free();
        tree_.flush_end_of_frame();
    }
}

// Two eras' background sets crossfading: each set is composed at full
// opacity and blended once, so its own layers never show through each other.
TEST_F(RenderTree, FadingBackgroundSetsAreComposedBeforeTheyBlend) {
    auto* bg = add<ParallaxBackground>();
    auto* past = bg->add_new<CanvasItem2D>("Past");
    auto* future = bg->add_new<CanvasItem2D>("Future");
    auto* past_sky = past->add_new<ParallaxLayer>();
    square(past_sky, {0, 0}, 1280, {0, 0, 1, 1});
    auto* past_near = past->add_new<ParallaxLayer>();
    square(past_near, {100, 100}, 50, {1, 0, 0, 1});
    auto* future_sky = future->add_new<ParallaxLayer>();
    square(future_sky, {0, 0}, 1280, {0, 1, 0, 1});
    square(future_sky, {600, 100}, 50, {0, 1, 0, 0.5f}); // translucent inside a set

    struct Case {
        float past, future;
        int groups;
        Color sky, red_spot, future_spot;
    } cases[] = {
        {1.0f, 0.0f, 0, {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}},
        {0.0f, 1.0f, 0, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}},
        // Black below, the past at a quarter, the future at three quarters
        // over it; the past, first over the bare clear colour, needs no
        // target of its own.
        {0.25f, 0.75f, 1, {0, 0.75f, 0.0625f, 1}, {0.0625f, 0.75f, 0, 1}, {0, 0.75f, 0.0625f, 1}},
        // The future alone at half, drawn straight in and faded: its
        // translucent spot still lies over its own sky.
        {0.0f, 0.5f, 0, {0, 0.5f, 0, 1}, {0, 0.5f, 0, 1}, {0, 0.5f, 0, 1}},
    };
    for (const Case& c : cases) {
        past->set_modulate({1, 1, 1, c.past});
        future->set_modulate({1, 1, 1, c.future});
        frame();
        SCOPED_TRACE(c.past);
        EXPECT_EQ(canvas_->stats().groups, c.groups);
        EXPECT_TRUE(colour_near(at(400, 400), c.sky, 4.0f / 255.0f));
        EXPECT_TRUE(colour_near(at(120, 120), c.red_spot, 4.0f / 255.0f));
        EXPECT_TRUE(colour_near(at(620, 120), c.future_spot, 4.0f / 255.0f));
    }
}

TEST_F(RenderTree, TileLayerDrawsOnlyVisibleCellsAndNothingWhenDisabled) {
    auto grid = std::make_shared<TileGrid>();
    grid->resize(400, 10);
    grid->tileset.tile_width = grid->tileset.tile_height = 16;
    grid->tileset.columns = 1;
    for (int x = 0; x < 400; ++x) {
        grid->set(x, 2, 1);
    }
    auto* layer = add<TileLayer>();
    layer->set_grid(grid);
    layer->set_atlas(Texture::solid(16, 16, {0, 0, 1, 1}));
    frame();
    EXPECT_TRUE(colour_near(at(8, 40), {0, 0, 1, 1}));
    EXPECT_TRUE(colour_near(at(8, 60), {0, 0, 0, 1}));
    EXPECT_LE(layer->last_drawn_cells(), 82); // 1280 / 16 plus the edges
    EXPECT_GE(layer->last_drawn_cells(), 80);

    layer->set_enabled(false);
    frame();
    EXPECT_TRUE(colour_near(at(8, 40), {0, 0, 0, 1}));
    layer->set_enabled(true);
    layer->set_shown(false);
    frame();
    EXPECT_TRUE(colour_near(at(8, 40), {0, 0, 0, 1}));
}

// A full-screen overlay carrying a shader material.
struct EffectCase {
    const char* effect;
    const char* param;
    float strong;
};
// How test listings show a case (the default prints its raw bytes).
void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.effect << '.' << c.param;
}

class RenderEffects : public RenderTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(RenderEffects, AtZeroStrengthTheFrameIsUnchangedAndAtFullItChanges) {
    const EffectCase& c = GetParam();
    for (int i = 0; i < 8; ++i) {
        square(scene(), {float(i) * 160, float(i % 3) * 200}, 150,
               Color(float(i % 2), float(i % 3) / 2.0f, float(i % 4) / 3.0f, 1));
    }
    PixelBuffer before = frame();
    auto* overlay = add<CanvasLayer>("Overlay");
    auto* fx = overlay->add_new<CanvasItem2D>("Effect");
    auto material = std::make_shared<ShaderMaterial>(c.effect);
    material->set_shader_parameter(c.param, 0.0f);
    fx->set_material(material);
    tree_.step_frame(0.25, 0);
    EXPECT_EQ(frame().rgba, before.rgba);
    EXPECT_TRUE(fx->set_shader_parameter(c.param, c.strong));
    tree_.step_frame(0.25, 0);
    EXPECT_NE(frame().rgba, before.rgba);
    fx->set_modulate({1, 1, 1, 0});
    EXPECT_EQ(frame().rgba, before.rgba);
}

INSTANTIATE_TEST_SUITE_P(Effects, RenderEffects,
                         ::testing::Values(EffectCase{"screen_glitch", "shake_power", 0.05f},
                                           EffectCase{"screen_glitch", "shake_color_rate", 0.02f},
                                           EffectCase{"time_tunnel", "effect_power", 1.0f}),
                         // Readable, stable test names (the default prints raw bytes).
                         [](const ::testing::TestParamInfo<EffectCase>& tp) {
                             return std::string(tp.param.effect) + "_" + tp.param.param;
                         });

TEST(RenderMaterial, ShaderParametersWithoutAShaderMaterialAreIgnored) {
    CanvasItem2D plain;
    EXPECT_FALSE(plain.set_shader_parameter("effect_power", 1.0f));
    EXPECT_EQ(plain.shader_material(), nullptr);
    plain.set_material(std::make_shared<Material>());
    EXPECT_FALSE(plain.set_shader_parameter("effect_power", 1.0f));
}

TEST(RenderLetterbox, FitsTheViewCentredInAnyOutput) {
    struct Case {
        Size2i out;
        Rect2 want;
    };
    for (const Case& c :
         {Case{{1280, 720}, {0, 0, 1280, 720}}, Case{{1920, 1080}, {0, 0, 1920, 1080}},
          Case{{1000, 1000}, {0, 218, 1000, 563}}, Case{{2560, 1080}, {320, 0, 1920, 1080}}}) {
        EXPECT_EQ(letterbox(c.out, {1280, 720}), c.want) << c.out.w << "x" << c.out.h;
    }
}

// A pointer over a window drawn by the CPU renderer lands where the
// letterboxed frame shows: scaled, past the bars, and in pixels on a screen
// whose points are larger than its pixels.
TEST(RenderLetterbox, WindowPositionsMapBackIntoTheView) {
    struct Case {
        Vec2 at, window;
        Size2i out;
        Vec2 want;
    };
    for (const Case& c : {
             Case{{640, 448}, {1280, 720}, {1280, 720}, {640, 448}},    // the same size
             Case{{800, 560}, {1600, 900}, {1600, 900}, {640, 448}},    // scaled up
             Case{{960, 60}, {1920, 1200}, {1920, 1200}, {640, 0}},     // below the top bar
             Case{{10, 10}, {1920, 1200}, {1920, 1200}, {6.6667f, -33.333f}}, // in the bar
             Case{{640, 360}, {1280, 720}, {2560, 1440}, {640, 360}},   // two pixels a point
             Case{{5, 7}, {0, 0}, {1280, 720}, {5, 7}},                 // no window yet
         }) {
        Vec2 got = window_to_view(c.at, c.window, c.out, {1280, 720});
        EXPECT_NEAR(got.x, c.want.x, 0.01f) << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(got.y, c.want.y, 0.01f) << c.window.x << "x" << c.window.y;
    }
}

} // namespace
} // namespace rw::test
