#include "game/scenes/hints/hint_sign.h"

#include "engine/i18n/po_catalogue.h"
#include "engine/i18n/translation_server.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/display.h"
#include "engine/render/view.h"
#include "engine/ui/color_rect.h"
#include "game/scenes/ui/mobile_controls.h"
#include "game/systems/input/input_settings.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rewild {
namespace {

// A sign names what the player presses now: the keys as bound (and rebound),
// the pad's button once a pad is used, the touch button once the screen is.
TEST(HintSign, NamesTheKeysOfTheDeviceInUseAndFollowsARebind) {
    rw::test::Harness h;
    rw::PoCatalogue texts;
    texts.set("HINT_TEST", "Walk: {move}. Jump: {jump}, {unknown} {interact}");
    texts.set("PAD_BUTTON_SOUTH", "South button");
    texts.set("PAD_BUTTON_WEST", "West button");
    texts.set("PAD_LEFT_STICK", "left stick");
    texts.set("TOUCH_JOYSTICK", "the joystick");
    texts.set("TOUCH_BUTTON", "<{0}>");
    rw::TranslationServer::of(h.tree()).add_catalogue("en", std::move(texts));
    auto* settings = h.tree().root()->add_new<InputSettings>(
        h.input_map(), rw::TranslationServer::of(h.tree()), std::filesystem::path("/nonexistent/x.cfg"));
    auto made = std::make_unique<HintSign>();
    made->set_text("HINT_TEST"); // as a scene file sets it, before the sign is ready
    HintSign* sign = made.get();
    h.scene()->add_child(std::move(made));
    h.frames(1);
    EXPECT_EQ(sign->text_key(), "HINT_TEST");
    EXPECT_EQ(sign->text(), "Walk: A / Left, D / Right. Jump: Space, {unknown} F");

    rw::InputEventKey g(rw::key::kG, true);
    settings->rebind_action("interact", &g);
    EXPECT_EQ(sign->text(), "Walk: A / Left, D / Right. Jump: Space, {unknown} G");

    rw::InputEventJoypadButton south(rw::pad::kSouth, true);
    h.push(south);
    EXPECT_EQ(sign->text(), "Walk: left stick. Jump: South button, {unknown} West button");

    rw::InputEventScreenTouch finger(0, {10, 10}, true);
    h.push(finger);
    EXPECT_EQ(sign->text(), "Walk: the joystick. Jump: <Jump>, {unknown} <Clean>");

    h.key(rw::key::kSpace, true);
    EXPECT_EQ(sign->text(), "Walk: A / Left, D / Right. Jump: Space, {unknown} G");
}

// On a phone the signs name the touch buttons from the first frame, before
// any finger lands: the controls stand at the end of the level, a layer down,
// so they are not ready yet when the signs are, nor is the level current.
TEST(HintSign, OnAPhoneNamesTheTouchButtonsBeforeAnyTouch) {
    rw::test::Harness h;
    rw::PoCatalogue texts;
    texts.set("HINT_TEST", "Jump: {jump}");
    texts.set("TOUCH_BUTTON", "<{0}>");
    rw::TranslationServer::of(h.tree()).add_catalogue("en", std::move(texts));
    h.tree().root()->add_new<InputSettings>(h.input_map(), rw::TranslationServer::of(h.tree()),
                                            std::filesystem::path("/nonexistent/x.cfg"));
    for (bool phone : {false, true}) {
        SCOPED_TRACE(phone);
        rw::View::of(h.tree()).display().set_features(phone ? std::vector<std::string>{"mobile"}
                                                            : std::vector<std::string>{"pc"});
        auto level = std::make_unique<rw::Node>("Level");
        auto* sign = level->add_new<HintSign>();
        sign->set_text("HINT_TEST");
        level->add_new<rw::CanvasLayer>("MobileControls")->add_new<MobileControls>();
        rw::Node* added = h.tree().root()->add_child(std::move(level));
        EXPECT_EQ(sign->text(), phone ? "Jump: <Jump>" : "Jump: Space");
        added->queue_free();
        h.frames(1);
    }
}

// Under the HUD's glitch overlay the world shakes: the sign is drawn by a twin
// in the HUD layer, just above the overlay and under the rest of the HUD, at
// the sign's place and size on screen.
TEST(HintSign, DrawsAboveTheGlitchOverlayWhereItStandsOnScreen) {
    rw::test::Harness h;
    auto* hud = h.add<rw::CanvasLayer>("UI");
    hud->add_new<rw::ColorRect>("GlitchEffect");
    hud->add_new<rw::Label>("Gauge");
    auto* camera = h.add<rw::Camera2D>("Camera");
    camera->set_zoom({2, 2});
    camera->make_current();
    auto* signs = h.add<rw::Node2D>("Signs");
    signs->set_position({100, 50});
    auto made = std::make_unique<HintSign>();
    made->set_text("Plain words");
    made->set_position({10, 20});
    made->set_size({60, 12});
    made->set_font_size(8);
    HintSign* sign = made.get();
    signs->add_child(std::move(made));
    h.frames(2);

    rw::Label* twin = sign->screen_twin();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(hud->child(1)->name(), HintSign::kTwinHolder);
    EXPECT_EQ(twin->parent(), hud->child(1));
    EXPECT_EQ(twin->text(), "Plain words");
    const rw::View& view = rw::View::of(h.tree());
    EXPECT_EQ(twin->position(), view.world_to_screen({110, 70}));
    EXPECT_EQ(twin->size(), rw::Vec2(120, 24));
    EXPECT_EQ(twin->font_size(), 16);
    EXPECT_FLOAT_EQ(sign->self_modulate().a, 0.0f) << "only the twin draws the text";

    camera->set_position({300, 0});
    h.frames(1);
    EXPECT_EQ(twin->position(), view.world_to_screen({110, 70})) << "it follows the camera";
    signs->queue_free();
    h.frames(1);
    EXPECT_EQ(hud->child(1)->children().size(), 0u) << "the twin goes with its sign";
}

} // namespace
} // namespace rewild
