// The real HUD scene drawn by the software renderer in English, Russian and
// Kazakh over a plain backdrop: the gauge's arc, the eco panel and the
// crushed screen, probed pixel by pixel. The frames are saved as
// test_pictures/hud_screens/hud_<what>_<locale>.png in the build folder, to look at.

#include "engine/app/engine_types.h"
#include "engine/i18n/translation_server.h"
#include "engine/render/canvas.h"
#include "engine/resources/resource_services.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "game/scenes/register_game_types.h"
#include "game/scenes/ui/round_progress_bar.h"
#include "game/scenes/ui/ui.h"
#include "game/systems/eco/eco_manager.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/support/test_pictures.h"

#include <filesystem>
#include <string>

namespace rewild::test {
namespace {

using rw::Color;
using rw::Rect2;

const Color kBackdrop{0.18f, 0.24f, 0.3f, 1.0f};
const char* const kLocales[] = {"en", "ru", "kk"};

float luminance(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Pixels inside `r` clearly brighter than `floor`, and the columns they span.
struct Ink {
    int pixels = 0;
    int left = 1 << 30;
    int right = -1;
};
Ink ink_in(const rw::PixelBuffer& px, const Rect2& r, float floor) {
    Ink ink;
    for (int y = int(r.position.y); y < int(r.end().y); ++y) {
        for (int x = int(r.position.x); x < int(r.end().x); ++x) {
            if (luminance(px.at(x, y)) > floor) {
                ++ink.pixels;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
    }
    return ink;
}

class HudScreenshot : public rw::test::RenderTest {
protected:
    HudScreenshot() : services_(REWILD_TEST_ASSET_DIR, registry_) {
        rw::register_engine_types(registry_);
        register_game_types(registry_);
        rw::TranslationServer::of(tree_).set_catalogue_dir(
            std::filesystem::path(REWILD_TEST_ASSET_DIR) / "translations");
    }

    template <class... A> std::string tr(std::string_view key, A... args) {
        return rw::tr(tree_, key, args...);
    }

    // A fresh backdrop and HUD in `locale`, with a ledger of four spots of
    // which `cleaned` are clean (25 points each).
    Ui* build(const char* locale, int cleaned = 0) {
        EXPECT_TRUE(rw::TranslationServer::of(tree_).set_locale(locale));
        tree_.set_current_scene(std::make_unique<rw::Node>("Scene"));
        auto* backdrop = add<rw::ColorRect>("Backdrop", kBackdrop);
        backdrop->set_anchors_and_offsets_preset(rw::LayoutPreset::FullRect);
        if (!eco_) {
            eco_ =
                static_cast<EcoManager*>(tree_.root()->add_child(std::make_unique<EcoManager>()));
        }
        eco_->reset_journey_progress();
        for (int i = 0; i < 4; ++i) {
            eco_->register_eco_object("spot_" + std::to_string(i), 25, 1.0);
        }
        auto hud = services_.instancer.instance("scenes/ui/ui");
        auto* ui = dynamic_cast<Ui*>(scene()->add_child(std::move(hud)));
        EXPECT_NE(ui, nullptr);
        if (ui) {
            ui->connect_eco_manager(eco_);
        }
        for (int i = 0; i < cleaned; ++i) {
            eco_->clean_eco_object("spot_" + std::to_string(i));
        }
        return ui;
    }
    void seconds(double s) {
        for (int i = 0; i < int(s * 60.0 + 0.5); ++i) {
            tree_.step_frame(1.0 / 60.0, 1);
        }
    }
    void save(const std::string& what, const char* locale) {
        EXPECT_TRUE(canvas_->save_png(rw::test::test_picture_dir("hud_screens") + "hud_" + what +
                                      "_" + locale + ".png"));
    }

    rw::ClassRegistry registry_;
    rw::ResourceServices services_;
    EcoManager* eco_ = nullptr;
};

TEST_F(HudScreenshot, TheGaugeFillsClockwiseFromTheTopInGreenOverAGreyRing) {
    Ui* hud = build("en");
    ASSERT_NE(hud, nullptr);
    hud->update_sprout_ui(60.0); // no glitch above 40
    frame();
    save("gauge", "en");
    RoundProgressBar* bar = hud->health_bar();
    const rw::Vec2 c = bar->get_global_rect().center();
    const auto r = float(bar->radius());
    auto ring = [&](float degrees_from_top) {
        const float a = (degrees_from_top - 90.0f) * 3.14159265f / 180.0f;
        return at(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
    };
    // 60 %: a quarter past the top (right), half (bottom) and 200 degrees are
    // green; 250 (left of the bottom) and 300 degrees are the dim ring.
    for (float deg : {5.0f, 90.0f, 180.0f, 200.0f}) {
        Color px = ring(deg);
        EXPECT_GT(px.g, 0.8f) << deg;
        EXPECT_LT(px.r, 0.2f) << deg;
    }
    for (float deg : {250.0f, 300.0f, 355.0f}) {
        Color px = ring(deg);
        EXPECT_LT(px.g, 0.45f) << deg;
        EXPECT_LT(std::abs(px.g - px.r), 0.15f) << deg << ": grey, not green";
    }

    // Below the low-charge line the glitch runs under the gauge: the arc
    // keeps its green and the empty part its grey, so the charge stays
    // readable however hard the screen shakes.
    for (double health : {39.0, 10.0}) {
        hud->update_sprout_ui(health);
        ASSERT_TRUE(hud->glitch_effect()->is_visible());
        frame();
        save("gauge_glitch_" + std::to_string(int(health)), "en");
        EXPECT_TRUE(rw::test::colour_near(ring(2.0f), bar->progress_color(), 0.1f)) << health;
        EXPECT_LT(ring(float(health) * 3.6f + 40.0f).g, 0.45f) << health;
    }

    // Empty gauge: no arc at all; full: the ring is closed.
    hud->health_bar()->set_value(0.0);
    frame();
    EXPECT_LT(ring(5.0f).g, 0.45f);
    hud->health_bar()->set_value(100.0);
    frame();
    EXPECT_GT(ring(355.0f).g, 0.8f);
}

TEST_F(HudScreenshot, ThePanelReadsRightAlignedInEveryLanguage) {
    std::vector<int> ink_per_locale;
    for (const char* locale : kLocales) {
        Ui* hud = build(locale, 2);
        ASSERT_NE(hud, nullptr);
        seconds(2.0); // past the notice and the flash
        const rw::PixelBuffer& px = frame();
        save("panel", locale);
        EXPECT_EQ(hud->eco_points_label()->shown_text(), tr("HUD_ECO", 50)) << locale;
        EXPECT_EQ(hud->restoration_label()->shown_text(), tr("HUD_RESTORATION", 50)) << locale;

        Rect2 panel = hud->get_node_as<rw::Control>("EcoHud")->get_global_rect();
        EXPECT_EQ(panel, Rect2(1020, 24, 236, 72)) << locale << ": the texts fit the panel";
        Rect2 points = hud->eco_points_label()->get_global_rect();
        Ink ink = ink_in(px, points, 0.8f);
        EXPECT_GT(ink.pixels, 60) << locale;
        EXPECT_GE(ink.right, int(panel.end().x) - 6) << locale << ": right-aligned";
        EXPECT_GT(ink.left, int(panel.position.x)) << locale;
        ink_per_locale.push_back(ink.pixels);
        // The restoration line: pale green ink, dimmer than the points.
        Ink green = ink_in(px, hud->restoration_label()->get_global_rect(), 0.5f);
        EXPECT_GT(green.pixels, 40) << locale;
        // The faded notice leaves the backdrop as it was.
        Rect2 notice = hud->future_notice()->get_global_rect();
        EXPECT_TRUE(rw::test::colour_near(at(notice.center().x, notice.center().y), kBackdrop))
            << locale;
    }
    EXPECT_NE(ink_per_locale[0], ink_per_locale[1]);
}

TEST_F(HudScreenshot, EveryHudTextFitsItsPlaceInEveryLanguage) {
    for (const char* locale : kLocales) {
        ASSERT_TRUE(rw::TranslationServer::of(tree_).set_locale(locale));
        struct Text {
            std::string text;
            int size;
            float width;
        };
        const Text texts[] = {
            {tr("HUD_ECO", 99999), 18, 236},           {tr("HUD_RESTORATION", 100), 14, 236},
            {tr("HUD_FUTURE_CHANGED"), 15, 236},       {tr("HUD_ENV_RECOVERING"), 15, 236},
            {tr("HUD_FUTURE_STABILIZED"), 15, 236},    {tr("HUD_FUTURE_BLOOMING"), 15, 236},
            {tr("HUD_CLEAN_POLLUTION", "F"), 18, 300},
        };
        for (const Text& t : texts) {
            EXPECT_LE(rw::Canvas::get_string_size(t.text, t.size).x, t.width - 4)
                << locale << ": " << t.text;
        }
    }
}

TEST_F(HudScreenshot, ALongKeyNameWrapsThePromptInsideItsCentredStrip) {
    Ui* hud = build("ru");
    ASSERT_NE(hud, nullptr);
    hud->show_interaction_prompt(tr("HUD_CLEAN_POLLUTION", "Right Shift"));
    const rw::PixelBuffer& px = frame();
    save("prompt", "ru");
    rw::Label* prompt = hud->interaction_prompt();
    EXPECT_EQ(prompt->lines().size(), 2u);
    Rect2 r = prompt->get_global_rect();
    EXPECT_EQ(r.position.x, 490);
    EXPECT_EQ(r.size.x, 300);
    EXPECT_LT(r.end().y, 720 - 40) << "still well above the bottom edge";
    Ink ink = ink_in(px, r, 0.7f);
    EXPECT_GT(ink.left, 490);
    EXPECT_LT(ink.right, 790);
}

TEST_F(HudScreenshot, TheCrushedScreenDarkensEverythingUnderItsWarmTitle) {
    std::vector<int> title_ink;
    for (const char* locale : kLocales) {
        Ui* hud = build(locale, 1);
        ASSERT_NE(hud, nullptr);
        hud->update_sprout_ui(15.0);
        hud->display_lepeshka_screen();
        seconds(0.6);
        const rw::PixelBuffer& px = frame();
        save("crushed", locale);

        auto* background = hud->death_screen()->get_node_as<rw::ColorRect>("Background");
        const Color bg = background->color();
        const Color want = kBackdrop.lerp(bg.with_alpha(1), bg.a);
        EXPECT_TRUE(rw::test::colour_near(at(640, 700), want, 0.02f)) << locale;
        EXPECT_LT(luminance(at(640, 700)), luminance(kBackdrop) * 0.5f);

        auto* title = hud->death_screen()->get_node_as<rw::Label>("LepeshkaText/Title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->shown_text(), tr("HUD_CRUSHED_TITLE")) << locale;
        Rect2 t = title->get_global_rect();
        EXPECT_GT(t.position.x, 0) << locale << ": the title fits the screen";
        EXPECT_LT(t.end().x, 1280) << locale;
        Ink ink = ink_in(px, t, 0.55f);
        EXPECT_GT(ink.pixels, 800) << locale;
        title_ink.push_back(ink.pixels);
        // Warm ink: the brightest pixel of the title leans to orange.
        Color best = at(float(ink.left), t.center().y);
        float best_l = 0;
        for (int x = ink.left; x <= ink.right; ++x) {
            Color p = px.at(x, int(t.center().y));
            if (luminance(p) > best_l) {
                best_l = luminance(p);
                best = p;
            }
        }
        EXPECT_GT(best.r, best.b + 0.3f) << locale;
        auto* subtitle = hud->death_screen()->get_node_as<rw::Label>("LepeshkaText/Subtitle");
        EXPECT_GT(ink_in(px, subtitle->get_global_rect(), 0.55f).pixels, 300) << locale;
        // The panel and gauge stay under the veil, dimmed.
        EXPECT_LT(luminance(at(72, 72 - 40)), 0.2f) << locale;
    }
    EXPECT_NE(title_ink[0], title_ink[1]);
    EXPECT_NE(title_ink[1], title_ink[2]);
}

} // namespace
} // namespace rewild::test
