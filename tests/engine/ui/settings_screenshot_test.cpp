// A sample settings panel beside a menu column, drawn by the software
// renderer in English, Russian and Kazakh. The frames are saved as
// test_pictures/ui_screens/settings_<locale>.png in the build folder (to look at) and
// probed here: panel fill and rounded corners, the focus glow, slider fill,
// switch, hover and disabled looks, and text in every language.

#include "engine/i18n/translation_server.h"
#include "engine/input/input_event.h"
#include "engine/input/keys.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/check_button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/gui.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/option_button.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/popup_list.h"
#include "engine/ui/theme.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/support/test_pictures.h"

#include <filesystem>

namespace rw::test {
namespace {

// Builds a settings screen out of real controls, draws it with the software renderer and judges
// the picture by reading single pixels. build_sample() hangs the nodes under a layer and returns a
// Sample of pointers, which tell the tests where to point, press and probe. The locale must be set
// before the screen is built, because the language list takes its selection from it. Input goes in
// next, then frame() draws, and the probes read that frame. The expected panel colour is mixed
// from this opaque backdrop.
const Color kBackdrop{0.1f, 0.16f, 0.2f, 1};

// Plain pointers to nodes that sit in the tree, so a Sample is of no more use once its layer has
// been emptied. The locale loop makes a new one on each pass.
struct Sample {
    PanelContainer* panel = nullptr;
    Label* title = nullptr;
    HSlider* master = nullptr;
    CheckButton* fullscreen = nullptr;
    Button* back = nullptr;
    Button* start = nullptr;
    Button* cont = nullptr;
    Button* settings = nullptr;
    OptionButton* language = nullptr;
};

Label* add_label(Node* parent, const char* key, int size = 20) {
    auto* l = parent->add_new<Label>(std::string(), key);
    l->set_font_size(size);
    l->set_vertical_alignment(VAlign::Center);
    return l;
}

// A row: a label that takes the spare width, then the widget.
template <class W> W* row(Node* parent, const char* key, float widget_width) {
    // The label expands and the widget has a minimum width, so the widgets line up on the right.
    // In a box 560 wide, a widget of 260 and the gap of 16 leave 284 for the label.
    auto* r = parent->add_new<HBoxContainer>();
    r->set_separation(16);
    add_label(r, key)->set_size_flags_horizontal(size_flags::kExpandFill);
    auto* w = r->add_new<W>();
    w->set_custom_minimum_size({widget_width, 0});
    return w;
}

// The layer must already be in a tree, because the locale is looked up through it. The backdrop
// goes in first so that the menu and the panel are drawn over it.
Sample build_sample(Node* layer) {
    Sample s;
    auto* bg = layer->add_new<ColorRect>("Backdrop", kBackdrop);
    bg->set_anchors_and_offsets_preset(LayoutPreset::FullRect);

    // The menu column on the left: hover, disabled and normal looks.
    auto* menu = layer->add_new<VBoxContainer>("Menu");
    menu->set_separation(14);
    menu->set_anchors_preset(LayoutPreset::CenterLeft);
    menu->set_offset(Side::Left, 60);
    menu->set_offset(Side::Right, 300);
    menu->set_offset(Side::Top, -130);
    menu->set_offset(Side::Bottom, 130);
    menu->set_alignment(BoxAlignment::Center);
    s.start = menu->add_new<Button>("Start", "MENU_START");
    s.cont = menu->add_new<Button>("Continue", "MENU_CONTINUE");
    s.cont->set_disabled(true);
    s.settings = menu->add_new<Button>("Settings", "MENU_SETTINGS");
    menu->add_new<Button>("Quit", "MENU_QUIT");

    auto* centre = layer->add_new<CenterContainer>("Centre");
    centre->set_anchors_preset(LayoutPreset::FullRect);
    // Starts the centring area 30 to the right of the menu's edge at 300, so the panel is centred
    // in the space left over and not in the whole screen.
    centre->set_offset(Side::Left, 330);
    s.panel = centre->add_new<PanelContainer>("SettingsPanel");
    auto* margin = s.panel->add_new<MarginContainer>();
    margin->set_margin_all(6);
    auto* box = margin->add_new<VBoxContainer>("SettingsBox");
    box->set_separation(8);
    box->set_custom_minimum_size({560, 0});
    s.title = add_label(box, "SETTINGS_TITLE", 30);
    s.title->set_bold(true);
    s.title->set_horizontal_alignment(HAlign::Center);
    s.title->set_outline_size(2);

    const char* volumes[3] = {"SETTINGS_MASTER_VOLUME", "SETTINGS_MUSIC_VOLUME",
                              "SETTINGS_SFX_VOLUME"};
    double levels[3] = {0.8, 0.55, 0.3};
    for (int i = 0; i < 3; ++i) {
        auto* slider = row<HSlider>(box, volumes[i], 260);
        slider->set_max(1);
        // Without this the default step of 1 would snap 0.8 to 1 and 0.3 to 0, and the grabber
        // would sit at an end of the track.
        slider->set_step(0.01);
        slider->set_value_no_signal(levels[i]);
        if (i == 0) {
            s.master = slider;
        }
    }
    s.fullscreen = box->add_new<CheckButton>("FullscreenToggle", "SETTINGS_FULLSCREEN");
    s.fullscreen->set_pressed_no_signal(true);
    auto* sizes = row<OptionButton>(box, "SETTINGS_WINDOW_SIZE", 260);
    for (const char* item : {"1280x720", "1600x900", "1920x1080"}) {
        sizes->add_item(item);
    }
    sizes->select(0);
    auto* lang = row<OptionButton>(box, "SETTINGS_LANGUAGE", 260);
    for (const char* item : {"English", "Русский", "Қазақша"}) {
        lang->add_item(item);
    }
    const std::string& locale = TranslationServer::of(*layer->tree()).locale();
    // The indexes follow the order in which the items were added above. A locale other than ru or
    // kk selects English.
    lang->select(locale == "ru" ? 1 : locale == "kk" ? 2 : 0);
    s.language = lang;

    auto* controls = add_label(box, "SETTINGS_CONTROLS", 22);
    controls->set_horizontal_alignment(HAlign::Center);
    auto* keys = box->add_new<VBoxContainer>("KeybindList");
    keys->set_separation(6);
    for (auto [action, key_text] :
         {std::pair{"CONTROL_JUMP", "Space"}, std::pair{"CONTROL_TIME_SWITCH", "Q"},
          std::pair{"CONTROL_INTERACT", "F"}}) {
        auto* r = keys->add_new<HBoxContainer>();
        r->set_custom_minimum_size({0, 30});
        add_label(r, action, 18)->set_size_flags_horizontal(size_flags::kExpandFill);
        auto* b = r->add_new<Button>(std::string(), key_text);
        b->set_custom_minimum_size({140, 28});
        b->set_font_size(18);
    }
    box->add_new<Button>("ResetControlsBtn", "SETTINGS_RESET_CONTROLS");
    s.back = box->add_new<Button>("BackButton", "MENU_BACK");
    return s;
}

// Texts for when the translation files are not in the assets folder.
void add_fallback_texts(TranslationServer& ts) {
    struct Text {
        const char* key;
        const char* en;
        const char* ru;
        const char* kk;
    };
    // SETTINGS_TITLE needs a different wording in each language, because the test compares how
    // many bright pixels the titles leave.
    const Text texts[] = {
        {"SETTINGS_TITLE", "Settings", "Настройки", "Баптаулар"},
        {"SETTINGS_LANGUAGE", "Language", "Язык", "Тіл"},
        {"SETTINGS_CONTROLS", "Controls", "Управление", "Басқару"},
        {"MENU_BACK", "Back", "Назад", "Артқа"},
    };
    PoCatalogue en, ru, kk;
    for (const Text& t : texts) {
        en.set(t.key, t.en);
        ru.set(t.key, t.ru);
        kk.set(t.key, t.kk);
    }
    ts.add_catalogue("en", std::move(en));
    ts.add_catalogue("ru", std::move(ru));
    ts.add_catalogue("kk", std::move(kk));
}

// Rec. 709 weights applied straight to the channel values; they add up to 1, so white gives 1. The
// backdrop comes to about 0.15: 0.021 from red, 0.114 from green and 0.014 from blue.
float luminance(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Pixels inside `r` that stand clearly above `floor` in brightness.
int bright_pixels(const PixelBuffer& px, const Rect2& r, float floor) {
    int n = 0;
    // Edges are cut down to whole pixels and the end is left out: x from 10.6 to 20.4 reads
    // columns 10 to 19. Nothing clips the rectangle here, so it has to lie inside the picture.
    for (int y = int(r.position.y); y < int(r.end().y); ++y) {
        for (int x = int(r.position.x); x < int(r.end().x); ++x) {
            n += luminance(px.at(x, y)) > floor ? 1 : 0;
        }
    }
    return n;
}

class SettingsScreenshot : public RenderTest {
protected:
    SettingsScreenshot() {
        auto& ts = TranslationServer::of(tree_);
        std::filesystem::path dir = std::filesystem::path(REWILD_TEST_ASSET_DIR) / "translations";
        ts.set_catalogue_dir(dir);
        // One file stands for the whole set: if the Russian catalogue is there, no fallback is
        // added for any language.
        if (!std::filesystem::exists(dir / "ru.po")) {
            add_fallback_texts(ts);
        }
    }
    TranslationServer& translations() { return TranslationServer::of(tree_); }
};

TEST_F(SettingsScreenshot, ReadsInEveryLanguageWithClearStates) {
    auto* layer = add<CanvasLayer>("Menu");
    std::vector<int> title_ink;
    for (const char* locale : {"en", "ru", "kk"}) {
        ASSERT_TRUE(translations().set_locale(locale));
        // Child 0 is removed until none is left, since the others move up after each removal.
        // Otherwise the new screen would lie over the old one.
        while (layer->child_count() > 0) {
            layer->remove_child(layer->child(0));
        }
        Sample s = build_sample(layer);
        // Focus and hover go to different buttons, so one frame shows both looks, while Start
        // stays plain as the measure for the others.
        s.back->grab_focus();
        InputEventMouseMotion hover;
        hover.position = s.settings->get_global_rect().center();
        tree_.push_input(hover);
        ASSERT_TRUE(s.settings->is_hovered());

        const PixelBuffer& px = frame();
        ASSERT_FALSE(px.empty());
        EXPECT_TRUE(canvas_->save_png(rw::test::test_picture_dir("ui_screens") + "settings_" +
                                      std::string(locale) + ".png"));

        // The title is the translated text, in ink on the panel.
        EXPECT_EQ(s.title->shown_text(), tr(tree_, "SETTINGS_TITLE"));
        int ink = bright_pixels(px, s.title->get_global_rect(), 0.7f);
        EXPECT_GT(ink, 150) << locale;
        title_ink.push_back(ink);

        // Panel: translucent swamp green over the backdrop, rounded corners.
        Rect2 p = s.panel->get_global_rect();
        const StyleBox& ps = Theme::default_theme().panel;
        // The blend the renderer should arrive at: backdrop * (1 - a) + background * a. At a =
        // 0.5, channels of 0.2 and 0.4 would give 0.3. The background is made opaque first so that
        // the result keeps an alpha of 1.
        Color fill = kBackdrop.lerp(ps.bg.with_alpha(1), ps.bg.a);
        EXPECT_TRUE(colour_near(at(p.position.x + 8, p.center().y), fill, 0.02f)) << locale;
        EXPECT_TRUE(colour_near(at(p.position.x, p.position.y), kBackdrop, 0.02f))
            << "the corner is cut round";
        // Taken at the middle of the top side, away from the rounded corners, and one pixel down
        // to land on the border.
        Color edge = at(p.center().x, p.position.y + 1);
        EXPECT_GT(luminance(edge), luminance(fill) + 0.2f) << "a light border";

        // Focus: a warm glow just outside the focused button.
        Rect2 b = s.back->get_global_rect();
        Color glow = at(b.position.x - 2, b.center().y);
        // Much red and green with little blue is a yellow tone. The point lies 2 pixels outside
        // the button's rectangle, so the button's own fill cannot pass for the glow.
        EXPECT_GT(glow.r, 0.6f);
        EXPECT_GT(glow.g, 0.5f);
        EXPECT_LT(glow.b, 0.45f);

        // Hover is lighter than normal, disabled darker; sampled inside, left of the text.
        auto button_fill = [&](Button* btn) {
            Rect2 r = btn->get_global_rect();
            return luminance(at(r.position.x + 8, r.center().y));
        };
        EXPECT_GT(button_fill(s.settings), button_fill(s.start) + 0.04f);
        EXPECT_LT(button_fill(s.cont), button_fill(s.start) - 0.02f);

        // Slider: filled left of the grabber, dark right of it.
        Rect2 sl = s.master->get_global_rect();
        // grabber_center() is relative to the slider. At 0.8 on a width of 260, with a grabber
        // radius of 10, it lies at 10 + 0.8 * 240 = 202, so the probes fall at 20 and 222, both on
        // the track and clear of the grabber.
        Vec2 g = sl.position + s.master->grabber_center();
        Color filled = at(sl.position.x + 20, g.y);
        Color empty = at(g.x + 20, g.y);
        EXPECT_GT(filled.g, 0.6f);
        EXPECT_LT(luminance(empty), 0.15f);

        // The switch is on: green track, knob at its right end.
        Rect2 sw = s.fullscreen->switch_rect();
        Vec2 sw_at = s.fullscreen->get_global_rect().position + sw.position;
        Color track = at(sw_at.x + 8, sw_at.y + sw.size.y * 0.5f);
        // A knob pushed to the end has its middle half the switch's height from that end: 12
        // pixels in for a switch 24 high.
        Color knob = at(sw_at.x + sw.size.x - sw.size.y * 0.5f, sw_at.y + sw.size.y * 0.5f);
        EXPECT_GT(track.g, track.r + 0.2f);
        EXPECT_GT(luminance(knob), 0.85f);
    }
    // Three different texts, each with its own ink.
    EXPECT_NE(title_ink[0], title_ink[1]);
    EXPECT_NE(title_ink[1], title_ink[2]);
}

// Kazakh is the last of three items, so one Down from it has to wrap round to row 0. The keys are
// pushed as presses without releases, which is enough to open the list and to move in it.
TEST_F(SettingsScreenshot, AnOpenListLiesOverThePanelWithItsRowLit) {
    ASSERT_TRUE(translations().set_locale("kk"));
    Sample s = build_sample(add<CanvasLayer>("Menu"));
    s.language->grab_focus();
    InputEventKey enter(key::kEnter, true), down(key::kDown, true);
    tree_.push_input(enter);
    ASSERT_TRUE(s.language->is_popup_open());
    tree_.push_input(down); // from Kazakh (selected) round to English
    const PixelBuffer& px = frame();
    EXPECT_TRUE(
        canvas_->save_png(rw::test::test_picture_dir("ui_screens") + "settings_list_open.png"));

    PopupList* list = s.language->popup();
    Rect2 r = list->get_global_rect();
    const Theme& t = Theme::default_theme();
    // It covers what lies below the button (the controls title) and lights row 0.
    EXPECT_GT(r.position.y, s.language->get_global_rect().end().y);
    // item_rect() is relative to the list, so the list's position is added. Both rows are probed
    // at the same distance from the left, which leaves the highlight as the difference between
    // them.
    Rect2 lit = list->item_rect(0);
    Color hover = at(r.position.x + lit.position.x + 4, r.position.y + lit.center().y);
    Color plain =
        at(r.position.x + lit.position.x + 4, r.position.y + list->item_rect(1).center().y);
    EXPECT_TRUE(colour_near(hover, t.popup_hover.bg, 0.03f));
    EXPECT_LT(luminance(plain), luminance(hover));
    EXPECT_GT(bright_pixels(px, Rect2(r.position + lit.position, lit.size), 0.7f), 40);
}

} // namespace
} // namespace rw::test
