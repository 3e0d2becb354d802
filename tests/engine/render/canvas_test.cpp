// Canvas primitives: triangulation, strokes and arcs, textures, text.

#include "engine/render/canvas.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sprite_2d.h"
#include "engine/render/texture.h"
#include "engine/resources/background_loader.h"
#include "engine/resources/image_data.h"
#include "engine/storage/file_io.h"
#include "tests/engine/render/render_fixture.h"

#include <cmath>
#include <functional>

namespace rw::test {
namespace {

double area_of(std::span<const Vec2> pts) {
    double a = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        Vec2 p = pts[i], q = pts[(i + 1) % pts.size()];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return std::fabs(a) * 0.5;
}

TEST(Triangulate, CoversEveryOutlineExactlyOnce) {
    struct Case {
        const char* name;
        std::vector<Vec2> pts;
        size_t most_triangles; // n - 2; collinear points may need fewer
    };
    std::vector<Case> cases = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2},
        {"clockwise square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 2},
        {"U", {{0, 0}, {2, 0}, {2, 4}, {6, 4}, {6, 0}, {8, 0}, {8, 6}, {0, 6}}, 6},
        {"star",
         {{0, -10}, {2, -3}, {9, -3}, {3, 1}, {6, 8}, {0, 4}, {-6, 8}, {-3, 1}, {-9, -3}, {-2, -3}},
         8},
        {"collinear point", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 3},
    };
    for (const Case& c : cases) {
        std::vector<int> idx = triangulate_polygon(c.pts);
        ASSERT_FALSE(idx.empty()) << c.name;
        EXPECT_LE(idx.size(), c.most_triangles * 3) << c.name;
        double sum = 0;
        for (size_t i = 0; i < idx.size(); i += 3) {
            Vec2 tri[3] = {c.pts[size_t(idx[i])], c.pts[size_t(idx[i + 1])],
                           c.pts[size_t(idx[i + 2])]};
            sum += area_of(tri);
        }
        EXPECT_NEAR(sum, area_of(c.pts), 1e-3) << c.name;
    }
    EXPECT_TRUE(triangulate_polygon(std::vector<Vec2>{{0, 0}, {1, 1}}).empty());
    EXPECT_TRUE(triangulate_polygon(std::vector<Vec2>{{0, 0}, {1, 1}, {2, 2}}).empty());
}

// An item whose drawing is a callback, placed in an overlay at full resolution.
class Drawing : public CanvasItem2D {
public:
    std::function<void(Canvas&)> fn;
    void _draw(Canvas& c) override { fn(c); }
};

class CanvasDraw : public RenderTest {
protected:
    Drawing* draw(std::function<void(Canvas&)> fn) {
        auto* layer = add<CanvasLayer>();
        auto* d = layer->add_new<Drawing>();
        d->fn = std::move(fn);
        return d;
    }
};

TEST_F(CanvasDraw, ArcsAndCirclesLandOnTheirRadius) {
    const Color green{0, 1, 0, 1}, red{1, 0, 0, 1};
    draw([&](Canvas& c) {
        c.draw_arc({300, 300}, 100, 0, float(2 * kPi), 64, green, 6, true);
        // A quarter from the top, clockwise: the right half's upper part only.
        c.draw_arc({800, 300}, 100, float(-kPi / 2), 0, 32, red, 6, true);
        c.draw_circle({300, 600}, 40, red);
    });
    frame();
    for (Vec2 p : {Vec2{400, 300}, Vec2{200, 300}, Vec2{300, 200}, Vec2{300, 400}}) {
        EXPECT_TRUE(colour_near(at(p.x, p.y), green)) << p.x << "," << p.y;
    }
    EXPECT_TRUE(colour_near(at(300, 300), {0, 0, 0, 1}));
    Vec2 mid = Vec2{800, 300} + Vec2(std::cos(float(-kPi / 4)), std::sin(float(-kPi / 4))) * 100;
    EXPECT_TRUE(colour_near(at(mid.x, mid.y), red));
    EXPECT_TRUE(colour_near(at(800, 400), {0, 0, 0, 1}));
    EXPECT_TRUE(colour_near(at(700, 300), {0, 0, 0, 1}));
    EXPECT_TRUE(colour_near(at(300, 600), red));
    EXPECT_TRUE(colour_near(at(300, 645), {0, 0, 0, 1}));
}

// Arcs and circles reuse the triangles of an equal shape drawn before. Any
// change of shape, place or colour must draw what a fresh canvas draws.
TEST_F(CanvasDraw, AChangedArcOrCircleLooksLikeOneDrawnAfresh) {
    struct Shape {
        Vec2 centre{300, 300};
        float radius = 80, from = 0, to = float(kPi);
        int points = 32;
        Color color{0, 1, 0, 1};
        float width = 6;
        bool smooth = true;
    };
    Shape s;
    Drawing* d = draw([&](Canvas& c) {
        c.draw_arc(s.centre, s.radius, s.from, s.to, s.points, s.color, s.width, s.smooth);
        c.draw_arc(s.centre, s.radius * 0.5f, 0, float(2 * kPi), s.points, s.color, s.width,
                   s.smooth);
        c.draw_circle(s.centre + Vec2(300, 0), s.radius * 0.5f, s.color, s.smooth);
    });
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"centre", [&] { s.centre.x += 0.5f; }},
        {"radius", [&] { s.radius = 60; }},
        {"angles", [&] { s.to = float(kPi) * 1.5f; }},
        {"points", [&] { s.points = 12; }},
        {"colour",
         [&] {
             s.color = {1, 0, 0, 0.5f};
         }},
        {"width", [&] { s.width = 2; }},
        {"antialiasing", [&] { s.smooth = false; }},
        {"item tint",
         [&] {
             d->set_modulate({1, 1, 1, 0.4f});
         }},
        {"item place",
         [&] {
             d->set_position({7, 3});
         }},
        {"item scale",
         [&] {
             d->set_scale({1.5f, 1.5f});
         }},
    };
    for (const Case& c : cases) {
        s = Shape{};
        d->set_modulate({});
        d->set_position({});
        d->set_scale({1, 1});
        frame();
        frame(); // drawn from what the canvas kept
        std::vector<uint8_t> before = last_.rgba;
        c.change();
        frame();
        std::vector<uint8_t> changed = last_.rgba;
        EXPECT_FALSE(changed == before) << c.what << ": the change shows";
        canvas_ = std::make_unique<CanvasRenderer>(*renderer_);
        canvas_->set_clear_color({0, 0, 0, 1});
        frame();
        EXPECT_TRUE(last_.rgba == changed) << c.what << ": nothing stale is drawn";
    }
}

TEST_F(CanvasDraw, UntexturedGeometryBlends) {
    draw([](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 200, 200), {1, 1, 1, 1});
        c.draw_colored_polygon(std::vector<Vec2>{{50, 50}, {150, 50}, {150, 150}, {50, 150}},
                               {1, 0, 0, 0.5f});
        c.draw_line({0, 180}, {200, 180}, {0, 0, 1, 0.5f}, 4);
        // Stacked washes over one rectangle (merged into one fill).
        c.draw_rect(Rect2(300, 0, 400, 400), {1, 1, 1, 1});
        c.draw_rect(Rect2(300, 0, 400, 400), {1, 0, 0, 0.5f});
        c.draw_rect(Rect2(300, 0, 400, 400), {0, 0, 1, 0.5f});
    });
    frame();
    EXPECT_TRUE(colour_near(at(100, 100), {1, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(colour_near(at(20, 180), {0.5f, 0.5f, 1, 1}));
    EXPECT_TRUE(colour_near(at(500, 200), {0.5f, 0.25f, 0.75f, 1}));
}

TEST_F(CanvasDraw, TextDrawsAtItsBaselineWithItsMeasuredSize) {
    Vec2 size = Canvas::get_string_size("Rewild", 32);
    EXPECT_GT(size.x, 60);
    EXPECT_GT(size.y, 30);
    EXPECT_GT(Canvas::get_string_size("Rewild", 64).x, size.x * 1.8f);
    EXPECT_GT(Canvas::get_string_size("a\nb", 32).y, size.y * 1.8f);
    // Cyrillic and Kazakh letters come from the same font.
    EXPECT_GT(Canvas::get_string_size("Қазақша Русский", 20).x, 100);
    draw([](Canvas& c) { c.draw_string({100, 100}, "HHHH", 40, {1, 1, 0, 1}); });
    frame();
    auto row_lit = [&](int y) {
        for (int x = 95; x < 140; ++x) {
            if (at(float(x), float(y)).r > 0.5f) {
                return 1;
            }
        }
        return 0;
    };
    int lit_above = 0, lit_below = 0;
    for (int y = 40; y < 100; ++y) {
        lit_above += row_lit(y);
    }
    for (int y = 102; y < 140; ++y) {
        lit_below += row_lit(y);
    }
    EXPECT_GT(lit_above, 20); // capitals stand on the baseline
    EXPECT_EQ(lit_below, 0);
    EXPECT_TRUE(log_.texts(LogLevel::Error).empty());
}

// An outlined block is composed once per line and drawn in one blit; it must
// look like the eight shifted copies in the outline colour and the text on
// top drawn one after another, over any background, at any opacity, tint,
// alignment and pixel scale, but for 8-bit rounding.
TEST_F(CanvasDraw, AnOutlinedBlockLooksLikeNineShiftedCopies) {
    struct Case {
        const char* what;
        std::string text;
        int outline;
        Color fill, rim, modulate;
        HAlign h_align;
        Vec2 scale;
    };
    const Color kLight{1, 0.97f, 0.86f, 1}, kRim{0.04f, 0.08f, 0.06f, 0.85f};
    const Case cases[] = {
        {"hud", "Eco: 0", 2, kLight, kRim, {1, 1, 1, 1}, HAlign::Right, {1, 1}},
        {"tinted, faded",
         "Restored: 0%",
         2,
         kLight,
         kRim,
         {0.72f, 0.92f, 0.78f, 0.9f},
         HAlign::Right,
         {1, 1}},
        {"half opacity",
         "Walk and jump",
         1,
         kLight,
         {0.12f, 0.1f, 0.08f, 1},
         {1, 1, 1, 0.5f},
         HAlign::Center,
         {1, 1}},
        {"lines",
         "Too far?\nSwitch the era\nЙёжик Қазақша",
         3,
         {0.9f, 0.2f, 0.3f, 0.8f},
         kRim,
         {1, 1, 1, 1},
         HAlign::Center,
         {1, 1}},
        {"pixel scale", "Rewild", 4, kLight, {0, 0, 0, 1}, {1, 1, 1, 1}, HAlign::Left, {2, 2}},
        {"fractional scale",
         "Too far?\nSwitch the era",
         4,
         kLight,
         kRim,
         {1, 1, 1, 1},
         HAlign::Left,
         {1.25f, 1.25f}},
    };
    const Rect2 box(30, 30, 360, 200);
    auto background = [](Canvas& c) {
        for (int i = 0; i < 40; ++i) {
            float t = float(i) / 39.0f;
            c.draw_rect(Rect2(float(i) * 10, 0, 10, 260), {t, 0.6f - 0.4f * t, 0.3f + 0.5f * t, 1});
        }
    };
    for (const Case& cs : cases) {
        TextBlock block;
        block.set(cs.text, 24);
        auto drawn = [&](std::function<void(Canvas&)> text) {
            Drawing* d = draw([&](Canvas& c) {
                background(c);
                text(c);
            });
            d->set_modulate(cs.modulate);
            auto* layer = static_cast<CanvasLayer*>(d->parent());
            layer->set_scale(cs.scale);
            frame();
            frame(); // the second time from what the block kept
            scene()->remove_child(layer);
            return last_.rgba;
        };
        std::vector<uint8_t> nine = drawn([&](Canvas& c) {
            float o = float(cs.outline);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx != 0 || dy != 0) {
                        Rect2 shifted(box.position + Vec2(float(dx) * o, float(dy) * o), box.size);
                        c.draw_text_block(shifted, block, cs.rim, cs.h_align, VAlign::Center);
                    }
                }
            }
            c.draw_text_block(box, block, cs.fill, cs.h_align, VAlign::Center);
        });
        std::vector<uint8_t> one = drawn([&](Canvas& c) {
            c.draw_outlined_text_block(box, block, cs.fill, cs.rim, cs.outline, cs.h_align,
                                       VAlign::Center);
        });
        ASSERT_EQ(one.size(), nine.size());
        int worst = 0, inked = 0;
        std::vector<uint8_t> plain = drawn([](Canvas&) {});
        for (size_t i = 0; i < one.size(); ++i) {
            worst = std::max(worst, std::abs(int(one[i]) - int(nine[i])));
            inked += nine[i] != plain[i] ? 1 : 0;
        }
        EXPECT_LE(worst, 3) << cs.what;
        EXPECT_GT(inked, 1000) << cs.what << ": the text shows";
    }
    // A broken width (a scene's typo) is capped, not a picture of gigabytes.
    TextBlock block;
    block.set("Rewild", 24);
    draw([&](Canvas& c) {
        c.draw_outlined_text_block(box, block, {1, 1, 1, 1}, {1, 0, 0, 1}, 1 << 30);
    });
    frame();
    // The copy to the right lands the widest outline away.
    int red = 0;
    const int right = int(box.position.x) + Canvas::kMaxOutlinePixels;
    for (int y = int(box.position.y); y < int(box.position.y) + 30; ++y) {
        for (int x = right; x < right + 90; ++x) {
            red += at(float(x), float(y)).is_equal_approx({1, 0, 0, 1}, 0.05f) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 50);
    EXPECT_TRUE(log_.texts(LogLevel::Error).empty());
}

// The font keeps one measurement and one texture per (size, text): asked
// again it answers from what it kept, exactly as a fresh font would, and it
// lets go of what was not asked for in a while.
TEST_F(RenderTest, TheFontKeepsOneAnswerPerSizeAndText) {
    Font kept("fonts/DejaVuSans.ttf");
    const std::pair<const char*, int> asks[] = {
        {"Eco: 10", 18}, {"Eco: 100", 18}, {"Eco: 10", 24}, {"Қоқыс\nтазалау", 18}, {"", 18}};
    for (auto [text, size] : asks) {
        kept.measure(text, size);
    }
    for (auto [text, size] : asks) {
        Font fresh("fonts/DejaVuSans.ttf");
        EXPECT_EQ(kept.measure(text, size), fresh.measure(text, size)) << text << " " << size;
    }
    EXPECT_EQ(kept.cached_measures(), std::size(asks));

    std::shared_ptr<Texture> line = kept.render_line("Eco: 10", 18);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(kept.render_line("Eco: 10", 18), line) << "one texture per unchanged string";
    std::shared_ptr<Texture> bigger = kept.render_line("Eco: 10", 24);
    ASSERT_NE(bigger, nullptr);
    EXPECT_GT(bigger->width(), line->width());
    EXPECT_NE(kept.render_line("Eco: 100", 18), line);

    kept.end_frame(2);
    kept.render_line("Eco: 10", 18);
    kept.end_frame(2);
    kept.end_frame(2);
    EXPECT_EQ(kept.cached_lines(), 1u) << "only the line drawn lately is kept";
    EXPECT_EQ(kept.cached_measures(), 0u);
}

TEST_F(RenderTest, SpriteShowsItsRegionCentredFlippedAndTurned) {
    // Four 16-pixel columns: red, green, blue, white; the region picks the middle two.
    std::vector<uint8_t> px;
    const uint8_t cols[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            px.insert(px.end(), cols[x / 16], cols[x / 16] + 4);
        }
    }
    auto* s = add<Sprite2D>();
    s->set_texture(Texture::from_pixels(64, 16, px));
    s->set_region_rect(Rect2(16, 0, 32, 16));
    s->set_position({200, 200});
    s->set_scale({3, 3});
    frame();
    EXPECT_TRUE(colour_near(at(175, 200), {0, 1, 0, 1})); // centred on 200
    EXPECT_TRUE(colour_near(at(225, 200), {0, 0, 1, 1}));
    EXPECT_TRUE(colour_near(at(150, 200), {0, 0, 0, 1}));
    s->set_flip_h(true);
    frame();
    EXPECT_TRUE(colour_near(at(175, 200), {0, 0, 1, 1}));
    EXPECT_TRUE(colour_near(at(225, 200), {0, 1, 0, 1}));
    s->set_flip_h(false);
    // Turned about its centre: a half turn swaps the sides, a quarter turn
    // puts green above blue.
    s->set_rotation(float(kPi));
    frame();
    EXPECT_TRUE(colour_near(at(175, 200), {0, 0, 1, 1}));
    EXPECT_TRUE(colour_near(at(225, 200), {0, 1, 0, 1}));
    s->set_rotation(float(kPi / 2));
    frame();
    EXPECT_TRUE(colour_near(at(200, 175), {0, 1, 0, 1}));
    EXPECT_TRUE(colour_near(at(200, 225), {0, 0, 1, 1}));
    EXPECT_TRUE(colour_near(at(175, 200), {0, 0, 0, 1}));
}

} // namespace
} // namespace rw::test

namespace rw::test {
namespace {

// The software renderer keeps a mirrored copy of a texture for mirrored
// draws; a texture made later under the same id must not show the old one.
TEST(SoftwareMirroring, AReusedTextureIdShowsItsOwnPicture) {
    auto r = SdlRenderer::create_offscreen({8, 8});
    auto solid = [&](uint8_t red, uint8_t green) {
        std::vector<uint8_t> px;
        for (int i = 0; i < 4; ++i) {
            px.insert(px.end(), {red, green, 0, 255});
        }
        return r->create_texture(4, 1, px.data());
    };
    Rect2 src(0, 0, 4, 1), dst(0, 0, 4, 1);
    TextureId red = solid(255, 0);
    r->copy(red, src, dst, {}, BlendMode::None, true, false);
    EXPECT_TRUE(colour_near(r->read_pixels().at(1, 0), {1, 0, 0, 1}));
    r->destroy_texture(red);
    TextureId green = solid(0, 255);
    ASSERT_EQ(green, red); // the id is reused
    r->copy(green, src, dst, {}, BlendMode::None, true, false);
    EXPECT_TRUE(colour_near(r->read_pixels().at(1, 0), {0, 1, 0, 1}));
}

} // namespace
} // namespace rw::test

namespace rw::test {
namespace {

// A new scene's pictures go up with its first frame, hidden ones too, so
// the first time a hidden era shows costs no uploads.
TEST_F(RenderTest, ANewScenesHiddenPicturesUploadWithItsFirstFrame) {
    auto picture = [](uint8_t red) {
        std::vector<uint8_t> px(8 * 8 * 4, 255);
        px[0] = red;
        return Texture::from_pixels(8, 8, px);
    };
    auto hidden_sprite = [&](Node& parent, uint8_t red) {
        auto* group = parent.add_new<CanvasItem2D>("Era");
        group->set_visible(false);
        group->add_new<Sprite2D>()->set_texture(picture(red));
    };
    hidden_sprite(*scene(), 1);
    add<Sprite2D>()->set_texture(picture(2));
    frame();
    EXPECT_EQ(renderer_->uploaded_count(), 2u);
    frame();
    EXPECT_EQ(renderer_->uploaded_count(), 2u) << "once per scene";

    auto next = std::make_unique<Node>("Next");
    hidden_sprite(*next, 3);
    tree_.set_current_scene(std::move(next));
    frame();
    // The old scene's pictures are freed with it; the new hidden one is up.
    EXPECT_EQ(renderer_->uploaded_count(), 1u);

    // Prepared ahead (a run that starts in a scene), the first frame finds
    // them up.
    auto third = std::make_unique<Node>("Third");
    hidden_sprite(*third, 4);
    hidden_sprite(*third, 5);
    tree_.set_current_scene(std::move(third));
    canvas_->prepare(tree_);
    EXPECT_EQ(renderer_->uploaded_count(), 3u) << "the last scene's until it is drawn over";
    frame();
    EXPECT_EQ(renderer_->uploaded_count(), 2u);
}

// An item drawn outside its own rectangle by its class's _draw.
class DrawsElsewhere : public Sprite2D {
public:
    void _draw(Canvas& c) override { c.draw_rect({-3000, 10, 20, 20}, {0, 1, 0, 1}); }
};

// Out-of-sight items are skipped before they are collected, and nothing in
// sight is lost: a picture at the frame's edge, a child of a skipped one, and
// an item whose own drawing leaves its rectangle.
TEST_F(RenderTest, ItemsOutOfSightAreSkippedAndEverythingInSightDraws) {
    auto picture = Texture::solid(16, 16, {1, 0, 0, 1});
    auto sprite = [&](Node& parent, Vec2 at) {
        auto* s = parent.add_new<Sprite2D>();
        s->set_texture(picture);
        s->set_centered(false);
        s->set_position(at);
        return s;
    };
    for (int i = 0; i < 5; ++i) {
        sprite(*scene(), {3000.0f + float(i) * 20, 100});
    }
    sprite(*scene(), {1272, 700});                    // half in at the corner
    sprite(*sprite(*scene(), {-500, 0}), {600, 300}); // a child of one out of sight
    auto* custom = add<DrawsElsewhere>();
    custom->set_texture(picture);
    custom->set_position({3000, 0});
    frame(); // the first frame learns which classes draw only their rectangle
    frame();
    EXPECT_EQ(canvas_->stats().culled, 6);
    EXPECT_TRUE(colour_near(at(1275, 705), {1, 0, 0, 1}));
    EXPECT_TRUE(colour_near(at(105, 305), {1, 0, 0, 1}));
    EXPECT_TRUE(colour_near(at(5, 15), {0, 1, 0, 1}));
    EXPECT_TRUE(colour_near(at(640, 100), {0, 0, 0, 1}));
}

// Pictures the loader finished go up in the frames after they are taken,
// before any scene shows them, with the pixels they were decoded with; a
// picture asked for twice survives its first hand-over.
TEST_F(RenderTest, PicturesTheLoaderFinishedGoUpBeforeTheirSceneArrives) {
    const std::string file = "textures/ui/leaf.png";
    auto decoded = ImageData::decode(files::read(*root_.resolve(file)).data, file);
    ASSERT_TRUE(decoded);
    BackgroundLoader loader(cache_);
    ASSERT_EQ(loader.request(file), LoadError::Ok);
    ASSERT_EQ(loader.request(file), LoadError::Ok);
    ASSERT_EQ(loader.wait(file), LoadStatus::Loaded);
    auto first = loader.take_as<Texture>(file);
    ASSERT_TRUE(first);
    frame();
    EXPECT_EQ(renderer_->uploaded_count(), 1u) << "up while no scene shows it";
    auto second = loader.take_as<Texture>(file);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->pixels(), decoded->pixels);

    auto next = std::make_unique<Node>("Next");
    next->add_new<Sprite2D>()->set_texture(first);
    tree_.set_current_scene(std::move(next));
    frame();
    EXPECT_EQ(renderer_->uploaded_count(), 1u) << "nothing left to upload";
}

} // namespace
} // namespace rw::test
