// The main menu and its settings panel drawn by the software renderer in
// English, Russian and Kazakh, with a rebind waiting so that its prompt
// shows too. Every control of the panel must lie inside it, no two
// neighbours may overlap, each text must leave ink where it stands, and one
// more row must still fit under the prompt. The frames are saved as
// test_pictures/menu_screens/<menu|settings>_<language>.png in the build folder.

#include "tests/game/scenes/ui/main_menu_fixture.h"
#include "tests/support/test_pictures.h"

#include "engine/render/parallax_background.h"
#include "engine/render/sprite_2d.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"

#include <filesystem>
#include <sstream>

namespace rewild::test {
namespace {

using rw::Rect2;

const char* const kLocales[] = {"en", "ru", "kk"};
// The height a settings row of one toggle takes, with its separation.
// What the panel keeps free under its last setting.
constexpr float kBottomRoom = 20.0f;

float luminance(rw::Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Pixels inside `r` brighter than `floor`.
int ink_in(const rw::PixelBuffer& px, const Rect2& r, float floor) {
    int n = 0;
    for (int y = int(r.position.y); y < int(r.end().y); ++y) {
        for (int x = int(r.position.x); x < int(r.end().x); ++x) {
            n += luminance(px.at(x, y)) > floor ? 1 : 0;
        }
    }
    return n;
}

std::string describe(const Rect2& r) {
    std::ostringstream out;
    out << "(" << r.position.x << ", " << r.position.y << ", " << r.size.x << " x " << r.size.y
        << ")";
    return out.str();
}

bool inside(const Rect2& inner, const Rect2& outer) {
    return inner.position.x >= outer.position.x - 0.5f &&
           inner.position.y >= outer.position.y - 0.5f && inner.end().x <= outer.end().x + 0.5f &&
           inner.end().y <= outer.end().y + 0.5f;
}

// Visible child controls of `node`.
std::vector<rw::Control*> shown_children(const rw::Node& node) {
    std::vector<rw::Control*> out;
    for (const auto& child : node.children()) {
        auto* c = dynamic_cast<rw::Control*>(child.get());
        if (c && c->is_visible()) {
            out.push_back(c);
        }
    }
    return out;
}

class MainMenuScreenshot : public MainMenuFixture {
protected:
    void open_in(const char* language) {
        ASSERT_TRUE(translations().set_locale(language));
        open();
    }
    void save(const std::string& what, const char* language) {
        EXPECT_TRUE(canvas_->save_png(rw::test::test_picture_dir("menu_screens") + "" + what + "_" +
                                      language + ".png"));
    }
    // No two siblings overlap and each lies inside `outer`, all the way down.
    void expect_laid_out(const rw::Node& node, const Rect2& outer, const char* language) {
        std::vector<rw::Control*> kids = shown_children(node);
        for (size_t i = 0; i < kids.size(); ++i) {
            Rect2 r = kids[i]->get_global_rect();
            EXPECT_TRUE(inside(r, outer)) << language << ": " << kids[i]->get_path() << " "
                                          << describe(r) << " leaves " << describe(outer);
            for (size_t j = i + 1; j < kids.size(); ++j) {
                Rect2 o = kids[j]->get_global_rect().grow(-0.5f);
                EXPECT_FALSE(r.grow(-0.5f).intersects(o))
                    << language << ": " << kids[i]->name() << " overlaps " << kids[j]->name();
            }
            expect_laid_out(*kids[i], r, language);
        }
    }
};

TEST_F(MainMenuScreenshot, TheMenuButtonsReadInEveryLanguage) {
    for (const char* language : kLocales) {
        open_in(language);
        const rw::PixelBuffer& px = frame();
        save("menu", language);
        for (const char* name : {"StartButton", "ContinueButton", "SettingsButton", "QuitButton"}) {
            auto* button = part<rw::Button>(std::string("%") + name);
            Rect2 r = button->get_global_rect();
            EXPECT_LE(button->get_combined_minimum_size().x, r.size.x) << language << " " << name;
            // Continue is disabled (no continue file): its text is dimmer.
            float floor = std::string(name) == "ContinueButton" ? 0.4f : 0.7f;
            EXPECT_GT(ink_in(px, r.grow(-6.0f), floor), 80) << language << " " << name;
        }
        EXPECT_GT(ink_in(px, part<rw::Control>("%Title")->get_global_rect(), 0.8f), 1500)
            << language;
    }
}

TEST_F(MainMenuScreenshot, EverySettingFitsThePanelWithRoomBelow) {
    for (const char* language : kLocales) {
        open_in(language);
        menu()->_on_settings_pressed();
        // The longest prompt of all: the era switch's label in it.
        menu()->keybinds().key_button("switch_time")->pressed.emit();
        const rw::PixelBuffer& px = frame();
        save("settings", language);

        auto* panel = part<rw::Control>("%SettingsPanel");
        Rect2 area = panel->get_global_rect();
        EXPECT_TRUE(inside(area, Rect2(0, 0, 1280, 720))) << language;
        auto* settings = dynamic_cast<rw::Control*>(box());
        ASSERT_NE(settings, nullptr);
        expect_laid_out(*panel, area, language);
        EXPECT_LE(settings->get_global_rect().end().y + kBottomRoom, area.end().y) << language;

        // Every text leaves ink where it stands: labels, buttons, key buttons, the prompt.
        int texts = 0;
        std::vector<rw::Node*> stack{settings};
        while (!stack.empty()) {
            rw::Node* n = stack.back();
            stack.pop_back();
            for (const auto& child : n->children()) {
                stack.push_back(child.get());
            }
            auto* label = dynamic_cast<rw::Label*>(n);
            auto* button = dynamic_cast<rw::Button*>(n);
            bool has_text =
                (label && !label->shown_text().empty()) || (button && !button->text().empty());
            if (!has_text) {
                continue;
            }
            ++texts;
            Rect2 r = dynamic_cast<rw::Control*>(n)->get_global_rect();
            EXPECT_GT(ink_in(px, r, 0.6f), 25) << language << ": " << n->get_path();
        }
        EXPECT_GE(texts, 25) << language;
        // Nothing is drawn in the room left under the prompt but the panel itself.
        Rect2 room(area.position.x + 20, settings->get_global_rect().end().y + 4, area.size.x - 40,
                   kBottomRoom - 8);
        EXPECT_EQ(ink_in(px, room, 0.3f), 0) << language;
    }
}

// The shade baked into the background's pictures gives the frame the shade
// drawn over it gives, within a rounding step, as the background drifts.
TEST_F(MainMenuScreenshot, TheBakedShadeLooksLikeTheShadeDrawnOver) {
    open();
    auto* shade = part<rw::ColorRect>(MainMenu::kShadeName);
    ASSERT_NE(shade, nullptr);
    ASSERT_FALSE(shade->is_visible()) << "baked when ready";
    std::vector<rw::Sprite2D*> sprites;
    std::vector<std::shared_ptr<rw::Texture>> baked, plain;
    for (const auto& layer : part<rw::Node>(MainMenu::kBackgroundName)->children()) {
        for (const auto& child : layer->children()) {
            auto* sprite = dynamic_cast<rw::Sprite2D*>(child.get());
            ASSERT_NE(sprite, nullptr);
            sprites.push_back(sprite);
            baked.push_back(sprite->texture());
            plain.push_back(rw::load_texture_in(tree_, sprite->texture()->path()));
            ASSERT_NE(plain.back(), baked.back());
        }
    }
    for (int step = 0; step < 3; ++step) {
        for (int i = 0; i < 40; ++i) {
            frame_step();
        }
        const rw::PixelBuffer got = frame();
        for (size_t i = 0; i < sprites.size(); ++i) {
            sprites[i]->set_texture(plain[i]);
        }
        shade->show();
        const rw::PixelBuffer& drawn_over = frame();
        int worst = 0;
        for (size_t i = 0; i < got.rgba.size(); ++i) {
            worst = std::max(worst, std::abs(int(got.rgba[i]) - int(drawn_over.rgba[i])));
        }
        EXPECT_LE(worst, 2) << "step " << step;
        for (size_t i = 0; i < sprites.size(); ++i) {
            sprites[i]->set_texture(baked[i]);
        }
        shade->hide();
    }
}

} // namespace
} // namespace rewild::test
