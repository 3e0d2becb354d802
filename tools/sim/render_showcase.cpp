/*
 * Builds a fixed test scene as a node tree: a parallax backdrop, a world of tiles and props with
 * the camera inside it, a colour tint, and an overlay with two effect areas. The helpers each hang
 * their nodes on the parent they are given, and make_render_showcase() calls them in turn and
 * hands the finished tree to its caller. Most pictures go through a fallback to a plain colour, so
 * the scene can be built with a null cache. Positions and sizes are constants that depend on one
 * another, so move related ones together.
 */
#include "tools/sim/render_showcase.h"

#include "engine/resources/resource_cache.h"

#include "engine/render/animated_sprite_2d.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/canvas_modulate.h"
#include "engine/render/parallax_background.h"
#include "engine/render/polygon_2d.h"
#include "engine/render/sprite_2d.h"
#include "engine/render/tile_layer.h"
#include "engine/resources/resource_cache.h"

#include <cmath>
#include <string>

namespace rw {

namespace {

// A null cache and a failed load end the same way, in a solid texture. Pass the real picture's
// size as w and h, because callers cut regions and place sprites by it.
std::shared_ptr<Texture> art(ResourceCache* cache, const char* path, int w, int h, Color fallback) {
    auto t = cache ? load_texture(*cache, path) : nullptr;
    return t ? t : Texture::solid(w, h, fallback);
}

// The overlay's custom drawing: a charge gauge, shapes, text and rectangles.
class ShowcaseHud : public CanvasItem2D {
public:
    void _draw(Canvas& c) override {
        const Color ring{0.1f, 0.14f, 0.12f, 0.85f}, charge{0.45f, 0.95f, 0.55f, 1};
        Vec2 centre{90, 90};
        c.draw_circle(centre, 58, {0.05f, 0.07f, 0.08f, 0.6f});
        c.draw_arc(centre, 48, 0, float(2 * kPi), 64, ring, 10, true);
        // Starts at -90 degrees, the top of the ring as y points down, and sweeps 0.68 of a turn,
        // about 245 degrees. The figure must agree with the "68" drawn below.
        c.draw_arc(centre, 48, float(-kPi / 2), float(-kPi / 2 + 2 * kPi * 0.68), 64, charge, 10,
                   true);
        // Half the measured width is taken off to centre the label, so the text and size measured
        // must be the ones drawn.
        c.draw_string({centre.x - Canvas::get_string_size("68", 26).x / 2, centre.y + 9}, "68", 26,
                      {1, 1, 1, 1});

        Rect2 panel(1020, 24, 236, 72);
        c.draw_rect(panel, {0.05f, 0.08f, 0.07f, 0.7f});
        // The outline comes after the fill, which would otherwise cover the inner part of its
        // line.
        c.draw_rect(panel, {0.72f, 0.92f, 0.78f, 0.9f}, false, 2);
        c.draw_text_box(Rect2(1030, 28, 216, 30), "Eco: 120", 18, {1, 1, 1, 1}, HAlign::Right);
        // Cyrillic here and Kazakh letters in the next text put glyphs beyond ASCII on the screen.
        c.draw_text_box(Rect2(1030, 58, 216, 30), "Восстановление 42 %", 14,
                        {0.72f, 0.92f, 0.78f, 0.9f}, HAlign::Right);
        c.draw_text_box(Rect2(340, 650, 600, 36), "Press F — Қоқысты тазалау", 18,
                        {0.86f, 1.0f, 0.72f, 1.0f}, HAlign::Center, VAlign::Center);

        std::vector<Vec2> wave;
        // Gives 41 points, 6 apart, from x = 40 to 280, with y swinging 12 either side of 200.
        for (int i = 0; i <= 40; ++i) {
            wave.push_back({40.0f + float(i) * 6, 200 + std::sin(float(i) * 0.5f) * 12});
        }
        c.draw_polyline(wave, {0.95f, 0.75f, 0.3f, 1}, 3, true);
        c.draw_line({40, 240}, {280, 260}, {0.6f, 0.8f, 1, 1}, 2);
        // The third point, (330, 210), cuts a notch into the right side, which makes the outline
        // concave.
        c.draw_colored_polygon(
            std::vector<Vec2>{{300, 180}, {360, 180}, {330, 210}, {360, 240}, {300, 240}},
            {0.9f, 0.4f, 0.5f, 0.9f});
        // Has no fallback colour: without the picture this corner stays empty.
        if (icon) {
            c.draw_texture_rect(*icon, Rect2(1180, 620, 64, 64));
        }
    }
    std::shared_ptr<Texture> icon;
};

// A rectangle of the overlay that post-processes what lies under it.
class EffectArea : public CanvasItem2D {
public:
    EffectArea(Rect2 r, const char* effect, const char* param, float value) : rect_(r) {
        // A material per area keeps the parameters of one effect from reaching the other. The
        // constructor sets one parameter; further ones are set on the node afterwards.
        auto m = std::make_shared<ShaderMaterial>(effect);
        m->set_shader_parameter(param, value);
        set_material(m);
    }
    Rect2 get_draw_rect() const override { return rect_; }

private:
    Rect2 rect_;
};

// The past's three backdrop layers, scrolling at their own rates.
void add_backdrop(Node& scene, ResourceCache* cache) {
    auto* bg = scene.add_new<ParallaxBackground>("Background");
    const char* layers[] = {"textures/backgrounds/past_sky.png",
                            "textures/backgrounds/past_far.png",
                            "textures/backgrounds/past_near.png"};
    for (int i = 0; i < 3; ++i) {
        auto* layer = bg->add_new<ParallaxLayer>();
        // The factors come out as 0.1, 0.45 and 0.8 from sky to near layer, so nearer layers move
        // faster.
        layer->set_motion_scale({0.1f + 0.35f * float(i), 0.1f + 0.35f * float(i)});
        // Equals the width of the fallback picture, so copies meet without a gap or overlap; art
        // of another width needs this changed too.
        layer->set_motion_mirroring({640, 0});
        auto* s = layer->add_new<Sprite2D>();
        // Only the sky's fallback is opaque. The two layers in front of it get alpha 0, since
        // solid ones would hide the sky.
        s->set_texture(
            art(cache, layers[i], 640, 360, Color(0.5f, 0.7f, 0.8f, i == 0 ? 1.0f : 0.0f)));
        s->set_centered(false);
    }
}

// Ground and a ledge of the swamp's tiles, and the future's layer switched off.
void add_tiles(Node& world, ResourceCache* cache) {
    auto swamp = (cache ? load_texture(*cache, "textures/tilesets/swamp.png") : nullptr);
    auto grid = std::make_shared<TileGrid>();
    grid->resize(60, 24);
    grid->tileset.columns = 20;
    for (int x = 0; x < 60; ++x) {
        // The ground's surface is at row 15, raised to row 12 for columns 18 to 25. Rows count
        // downwards, so the smaller number is higher.
        int top = x < 18 ? 15 : (x < 26 ? 12 : 15);
        for (int y = top; y < 24; ++y) {
            grid->set(x, y, y == top ? 2 : 22);
        }
    }
    // A floating ledge one row thick, columns 30 to 35, with its own cell values for the left and
    // right ends.
    for (int x = 30; x < 36; ++x) {
        grid->set(x, 10, x == 30 ? 61 : (x == 35 ? 63 : 62));
    }
    auto* nature = world.add_new<TileLayer>("NatureLayer");
    nature->set_grid(grid);
    nature->set_atlas(swamp ? swamp : Texture::solid(320, 512, {0.35f, 0.6f, 0.3f, 1}));
    // Copies the grid instead of sharing the pointer; otherwise the loop below would rewrite the
    // nature layer's cells as well.
    auto trash_grid = std::make_shared<TileGrid>(*grid);
    for (uint32_t& cell : trash_grid->cells) {
        // Empty cells stay 0, so this layer has the same shape as the ground. If it were drawn by
        // mistake, magenta would show in the ground's own places.
        cell = cell ? 7 : 0;
    }
    auto* trash = world.add_new<TileLayer>("TrashLayer");
    trash->set_grid(trash_grid);
    trash->set_atlas(Texture::solid(320, 512, {1, 0, 1, 1}));
    trash->set_enabled(false); // must not show: magenta
}

// The robot and props drawn every way a sprite can be: flipped, faded,
// cut from a region, turned; and a polygon.
void add_props(Node& world, ResourceCache* cache) {
    auto* robot = world.add_new<AnimatedSprite2D>("Robot");
    robot->set_sprite_frames(cache ? load_sprite_frames(*cache, "textures/player/robot.frames.json")
                                   : nullptr);
    // Frames are null without a cache and may be after a failed load; the node then stays in the
    // tree but no animation is started.
    if (robot->sprite_frames()) {
        robot->play("idle");
    }
    robot->set_position({300, 228});

    auto box_tex = art(cache, "textures/objects/box.png", 24, 24, {0.7f, 0.5f, 0.3f, 1});
    for (int i = 0; i < 3; ++i) {
        auto* box = world.add_new<Sprite2D>("Box");
        box->set_texture(box_tex);
        box->set_position({360.0f + float(i) * 28, 228});
        // Flips the middle box alone. The next line fades the row to alpha 1, 0.7 and 0.4.
        box->set_flip_h(i == 1);
        box->set_modulate(Color(1, 1, 1, 1.0f - 0.3f * float(i)));
    }
    auto garbage = art(cache, "textures/objects/garbage.png", 64, 16, {0.6f, 0.6f, 0.6f, 1});
    for (int i = 0; i < 4; ++i) {
        auto* g = world.add_new<Sprite2D>("Garbage");
        g->set_texture(garbage);
        // Cuts the 64-pixel strip into four 16-pixel pieces starting at 0, 16, 32 and 48, which is
        // why the fallback has that size as well. The turns go from 0 to 1.2 radians.
        g->set_region_rect(Rect2(float(i) * 16, 0, 16, 16));
        g->set_position({450.0f + float(i) * 20, 232});
        g->set_rotation(float(i) * 0.4f);
    }
    auto* star = world.add_new<Polygon2D>("Star");
    std::vector<Vec2> pts;
    // Ten points 36 degrees apart alternate between radius 22 and 9, giving five tips. The quarter
    // turn taken off puts the first tip straight up.
    for (int k = 0; k < 10; ++k) {
        float a = float(k) / 10.0f * float(2 * kPi) - float(kPi / 2);
        float r = k % 2 ? 9.0f : 22.0f;
        pts.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    star->set_polygon(pts);
    star->set_color({1, 0.85f, 0.3f, 0.9f});
    star->set_position({560, 150});
    star->set_self_modulate({1, 0.7f, 0.7f, 1});
}

} // namespace

std::unique_ptr<Node> make_render_showcase(ResourceCache* cache) {
    auto scene = std::make_unique<CanvasItem2D>("RenderShowcase");

    add_backdrop(*scene, cache);

    auto* world = scene->add_new<CanvasItem2D>("World");
    add_tiles(*world, cache);
    add_props(*world, cache);

    auto* tint = scene->add_new<CanvasModulate>("CanvasTint");
    tint->set_color({1, 0.97f, 0.9f, 1});
    // The camera hangs on this node and takes its place in the world from it, so move Focus to
    // look elsewhere.
    auto* focus = world->add_new<CanvasItem2D>("Focus");
    focus->set_position({420, 180});
    auto* cam = focus->add_new<Camera2D>();
    cam->set_zoom({2, 2});
    // Stops the view at the world's left and top edges, where the tile grid begins.
    cam->set_limit_left(0);
    cam->set_limit_top(0);

    auto* hud = scene->add_new<CanvasLayer>("UI");
    hud->set_layer(1);
    auto* drawing = hud->add_new<ShowcaseHud>();
    // Loaded directly and not through art(), because the drawing treats a null icon as nothing to
    // draw.
    drawing->icon = cache ? load_texture(*cache, "textures/ui/icon.png") : nullptr;
    // Added after the drawing, as an effect works on what lies under it. The two areas are kept
    // apart, y 300 to 390 here and 400 to 625 for the next, so each effect can be judged by
    // itself.
    hud->add_new<EffectArea>(Rect2(0, 300, 1280, 90), ShaderMaterial::kScreenGlitch, "shake_power",
                             0.02f)
        ->set_shader_parameter("shake_color_rate", 0.01f);
    hud->add_new<EffectArea>(Rect2(880, 400, 400, 225), ShaderMaterial::kTimeTunnel, "effect_power",
                             0.6f);
    return scene;
}

} // namespace rw
