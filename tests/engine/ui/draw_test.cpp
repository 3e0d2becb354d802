// What the simple controls put on screen: pictures by stretch mode with
// sharp pixels, colour rectangles, progress bars, outlined labels, opacity;
// and labels changed after being drawn, which must not show what they kept.

#include "engine/i18n/translation_server.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/texture_rect.h"
#include "tests/engine/render/render_fixture.h"

#include <functional>

namespace rw::test {
namespace {

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1};

// 2 x 1 pixels: red then blue.
std::shared_ptr<Texture> two_pixels() {
    return Texture::from_pixels(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
}

class ControlDraw : public RenderTest {
protected:
    ControlDraw() { layer_ = add<CanvasLayer>("Hud"); }
    template <class T> T* at_rect(T* c, Rect2 r) {
        c->set_position(r.position);
        c->set_size(r.size);
        return c;
    }
    CanvasLayer* layer_;
};

TEST_F(ControlDraw, PicturesStretchByModeWithNearestFiltering) {
    struct Case {
        StretchMode mode;
        Vec2 red_at, blue_at, empty_at;
    };
    // In a 200 x 100 rectangle at (100, 100).
    const Case cases[] = {
        {StretchMode::Scale, {199, 150}, {200, 150}, {0, 0}},            // sharp seam mid-way
        {StretchMode::Keep, {100, 100}, {101, 100}, {102, 100}},         // 2 x 1 at the corner
        {StretchMode::KeepCentered, {199, 150}, {200, 150}, {190, 150}}, // in the middle
        {StretchMode::KeepAspectCentered, {150, 120}, {250, 175}, {150, 110}}, // 200 x 100 fits
        {StretchMode::Tile, {102, 150}, {103, 150}, {0, 0}},
    };
    auto* pic = at_rect(layer_->add_new<TextureRect>(), Rect2(100, 100, 200, 100));
    pic->set_texture(two_pixels());
    pic->set_expand(true);
    for (const Case& c : cases) {
        pic->set_stretch_mode(c.mode);
        frame();
        EXPECT_TRUE(colour_near(at(c.red_at.x, c.red_at.y), kRed)) << int(c.mode);
        EXPECT_TRUE(colour_near(at(c.blue_at.x, c.blue_at.y), kBlue)) << int(c.mode);
        if (c.mode != StretchMode::KeepAspectCentered) {
            EXPECT_TRUE(colour_near(at(c.empty_at.x, c.empty_at.y), kBlack)) << int(c.mode);
        }
    }
    // Without `expand` the picture's size is the minimum.
    pic->set_expand(false);
    EXPECT_EQ(pic->get_combined_minimum_size(), Vec2(2, 1));
}

TEST_F(ControlDraw, BarsFillTheirShareAndOpacityHidesEverything) {
    auto* bar = at_rect(layer_->add_new<ProgressBar>("LoadingBar"), Rect2(100, 300, 400, 24));
    bar->set_show_percentage(false);
    bar->set_max(100);
    bar->set_value(50);
    bar->set_fill_color(Color(0, 1, 0, 1));
    auto* rect = at_rect(layer_->add_new<ColorRect>("Flash", kRed), Rect2(600, 300, 50, 50));
    frame();
    EXPECT_TRUE(colour_near(at(200, 312), {0, 1, 0, 1}));
    EXPECT_FALSE(colour_near(at(400, 312), {0, 1, 0, 1}, 0.3f)) << "the empty half is not filled";
    EXPECT_TRUE(colour_near(at(625, 325), kRed));

    bar->set_value(100);
    rect->set_modulate({1, 1, 1, 0}); // shown and hidden by opacity alone
    frame();
    EXPECT_TRUE(colour_near(at(480, 312), {0, 1, 0, 1}));
    EXPECT_TRUE(colour_near(at(625, 325), kBlack));
}

TEST_F(ControlDraw, OutlinedLabelsDrawDarkRimsAroundLightText) {
    auto* bg = at_rect(layer_->add_new<ColorRect>("Bg", Color(0.5f, 0.5f, 0.5f, 1)),
                       Rect2(0, 0, 400, 100));
    (void)bg;
    auto* label = at_rect(layer_->add_new<Label>("Title", "HHHH"), Rect2(20, 20, 300, 60));
    label->set_font_size(40);
    label->set_outline_size(3);
    frame();
    int light = 0, dark = 0;
    for (int y = 20; y < 80; ++y) {
        for (int x = 20; x < 320; ++x) {
            Color c = at(float(x), float(y));
            light += c.r > 0.85f ? 1 : 0;
            dark += c.r < 0.15f ? 1 : 0;
        }
    }
    EXPECT_GT(light, 300);
    EXPECT_GT(dark, 300);
}

// A label keeps its lines, their size and their rendered textures (with the
// outline composed in) between frames. Whatever changes after it was drawn,
// the next frame must look exactly like one with a label built that way from
// the start.
TEST_F(ControlDraw, AChangedLabelLooksLikeOneBuiltWithTheChange) {
    auto& ts = TranslationServer::of(tree_);
    PoCatalogue en, ru;
    en.set("TEST_GREETING", "Hello there, traveller");
    ru.set("TEST_GREETING", "Здравствуй, путник");
    ts.add_catalogue("en", std::move(en));
    ts.add_catalogue("ru", std::move(ru));
    auto make = [&] {
        auto* l =
            at_rect(layer_->add_new<Label>("Greeting", "TEST_GREETING"), Rect2(20, 20, 400, 200));
        l->set_font_size(20);
        l->set_autowrap(true);
        l->set_outline_size(2);
        return l;
    };
    struct Case {
        const char* what;
        std::function<void(Label&)> change;
    };
    const Case cases[] = {
        {"text", [](Label& l) { l.set_text("Goodbye"); }},
        {"font size", [](Label& l) { l.set_font_size(31); }},
        {"bold", [](Label& l) { l.set_bold(true); }},
        {"language", [&](Label&) { ts.set_locale("ru"); }},
        {"wrapping width",
         [](Label& l) {
             l.set_size({120, 200});
         }},
        {"pixel size",
         [this](Label&) {
             layer_->set_scale({2, 2});
         }},
        {"outline", [](Label& l) { l.set_outline_size(4); }},
        {"font colour",
         [](Label& l) {
             l.set_font_color({1, 0.8f, 0.2f, 1});
         }},
        {"outline colour",
         [](Label& l) {
             l.set_outline_color({0.6f, 0, 0, 0.85f});
         }},
        {"opacity",
         [](Label& l) {
             l.set_modulate({1, 1, 1, 0.5f});
         }},
    };
    for (const Case& c : cases) {
        ts.set_locale("en");
        layer_->set_scale({1, 1});
        Label* label = make();
        frame();
        frame(); // drawn from what it kept
        std::vector<uint8_t> before = last_.rgba;
        c.change(*label);
        frame();
        std::vector<uint8_t> changed = last_.rgba;
        EXPECT_FALSE(changed == before) << c.what << ": the change shows";
        layer_->remove_child(label);

        Label* fresh = make();
        c.change(*fresh);
        frame();
        EXPECT_TRUE(last_.rgba == changed) << c.what << ": nothing stale is drawn";
        layer_->remove_child(fresh);
    }
}

} // namespace
} // namespace rw::test
