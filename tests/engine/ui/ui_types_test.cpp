// Interface controls built from a scene file: settings of every kind,
// signals connected by the scene, and a scene that names a missing item.

#include "engine/render/canvas_layer.h"
#include "engine/render/material.h"
#include "engine/render/render_types.h"
#include "engine/resources/packed_scene.h"
#include "engine/resources/resource_cache.h"
#include "engine/resources/scene_instancer.h"
#include "engine/ui/check_button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/label.h"
#include "engine/ui/option_button.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/ui_types.h"
#include "tests/engine/ui/ui_fixture.h"

namespace rw::test {
namespace {

// Builds a small interface from JSON text and checks that its settings, unique name and connection
// end up in live controls. instance() parses the text and hands it to the instancer together with
// the registry that the fixture fills. The test then puts the node into the running scene, where
// it can be laid out and clicked. A second, tiny scene takes the failing path. Music gives its
// value before its maximum and step here, and a check relies on that order.
constexpr const char* kScene = R"({
  "root": {"type": "CanvasLayer", "name": "UI", "children": [
    {"type": "ColorRect", "name": "GlitchEffect",
      "settings": {"layout_preset": "full_rect", "color": [1, 1, 1, 1], "mouse_filter": "ignore",
                   "material": "screen_glitch", "visible": false}},
    {"type": "VBoxContainer", "name": "Box", "settings": {
        "anchors_preset": "top_right", "offset_left": -260, "offset_top": 24,
        "offset_right": -24, "offset_bottom": 96, "separation": 4, "mouse_filter": "pass"},
      "children": [
        {"type": "Label", "name": "Points", "settings": {"text": "HUD_ECO", "font_size": 18,
          "horizontal_alignment": "right", "font_color": "#b8ebc7e6"}},
        {"type": "HSlider", "name": "Music", "settings": {"value": 0.25, "max_value": 1,
          "step": 0.05, "size_flags_horizontal": "expand_fill", "custom_minimum_size": [200, 0]}},
        {"type": "CheckButton", "name": "Fullscreen", "settings": {"text": "Full",
          "button_pressed": true}},
        {"type": "OptionButton", "name": "Sizes", "unique": true,
          "settings": {"items": ["1280x720", "1600x900", "1920x1080"], "selected": 1}},
        {"type": "Button", "name": "Back", "settings": {"text": "MENU_BACK", "disabled": false,
          "focus_neighbor_top": "%Sizes"}},
        {"type": "ProgressBar", "name": "LoadingBar", "settings": {"max_value": 1, "value": 0.5,
          "show_percentage": false}}
      ]}
  ]},
  "connections": [
    {"from": "Box/Back", "signal": "pressed", "to": "Box/Sizes", "handler": "grab_focus"}
  ]
})";

class UiScene : public UiTest {
protected:
    UiScene() : cache_(root_) {
        // A type has to be registered after its base, so the scene types go first and the
        // interface types last. A wrong order shows up as a warning, which the first test counts.
        register_scene_types(registry_);
        register_render_types(registry_);
        register_ui_types(registry_);
    }
    // Null means that parsing or instancing failed. Otherwise the caller owns the node and has to
    // move it into the scene before a click can reach it.
    std::unique_ptr<Node> instance(const char* text) {
        auto packed = PackedScene::parse(text, "scenes/test/ui");
        if (!packed) {
            return nullptr;
        }
        return SceneInstancer(cache_, registry_).instance(*packed);
    }
    // Hides the cache_ of UiTest: inside this class the name means this cache, built on the same
    // root_.
    ResourceCache cache_;
    ClassRegistry registry_;
};

TEST_F(UiScene, SettingsSignalsAndPathsComeFromTheFile) {
    EXPECT_EQ(h_.log().count(LogLevel::Warning), 0u) << "every type registers after its base";
    auto node = instance(kScene);
    ASSERT_TRUE(node) << (h_.log().lines().empty() ? "" : h_.log().lines().back().text);
    Node* ui = h_.scene()->add_child(std::move(node));

    auto* glitch = ui->get_node_as<ColorRect>("GlitchEffect");
    ASSERT_TRUE(glitch);
    EXPECT_EQ(glitch->get_global_rect(), Rect2(0, 0, 1280, 720));
    EXPECT_EQ(glitch->mouse_filter(), MouseFilter::Ignore);
    ASSERT_TRUE(glitch->shader_material());
    EXPECT_EQ(glitch->shader_material()->effect(), ShaderMaterial::kScreenGlitch);

    auto* box = ui->get_node_as<Control>("Box");
    // The right anchor is at 1280, so the box starts at 1280 - 260 = 1020. Its offsets make it 236
    // wide, enough for the slider's minimum of 200.
    EXPECT_EQ(box->get_global_rect().position, Vec2(1020, 24));
    auto* points = box->get_node_as<Label>("Points");
    EXPECT_EQ(points->horizontal_alignment(), HAlign::Right);
    EXPECT_EQ(points->font_size(), 18);
    // The hex text is read as red, green, blue, alpha: e6 is 230 of 255, about 0.90.
    EXPECT_TRUE(points->font_color().is_equal_approx(Color::rgb8(0xb8, 0xeb, 0xc7, 0xe6)));
    auto* music = box->get_node_as<HSlider>("Music");
    // At the default step of 1 a value of 0.25 would snap to 0, so the slider has to remember the
    // raw number until the step of 0.05 arrives.
    EXPECT_DOUBLE_EQ(music->value(), 0.25) << "value kept although the range came after it";
    EXPECT_GE(music->size().x, 200);
    EXPECT_TRUE(box->get_node_as<CheckButton>("Fullscreen")->is_pressed());
    auto* sizes = box->get_node_as<OptionButton>("Sizes");
    EXPECT_EQ(sizes->item_count(), 3);
    EXPECT_EQ(sizes->selected(), 1);
    auto* back = box->get_node_as<Button>("Back");
    EXPECT_EQ(back->focus_neighbor(Side::Top), sizes);
    EXPECT_DOUBLE_EQ(box->get_node_as<ProgressBar>("LoadingBar")->ratio(), 0.5);

    // The scene's connection: Back's pressed gives the list the focus.
    click(back->get_global_rect().center());
    // A click also focuses the button it hits, so finding the focus on the list shows that the
    // handler ran.
    EXPECT_TRUE(sizes->has_focus());
    EXPECT_EQ(h_.log().count(LogLevel::Error), 0u);
}

TEST_F(UiScene, AWrongValueFailsTheInstanceWithOneError) {
    auto node = instance(R"({"root": {"type": "Label", "name": "L",
                               "settings": {"horizontal_alignment": "sideways"}}})");
    // One unknown alignment word makes the whole instance null, not a label with a default
    // alignment.
    EXPECT_FALSE(node);
    EXPECT_EQ(h_.log().count(LogLevel::Error), 1u);
}

} // namespace
} // namespace rw::test
