#include "game/scenes/hints/hint_sign.h"

#include "engine/i18n/po_catalogue.h"
#include "engine/i18n/translation_server.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "game/systems/input/input_settings.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace rewild {
namespace {

// A sign names what the player presses now: the keys as bound (and rebound),
// the pad's button once a pad is used, the touch button once the screen is.
TEST(HintSign, NamesTheKeysOfTheDeviceInUseAndFollowsARebind) {
    rw::test::Harness h;
    rw::PoCatalogue texts;
    texts.set("HINT_TEST", "Walk: {move}. Jump: {jump}, {unknown} {interact}");
    texts.set("KEY_PAD_SOUTH", "South button");
    texts.set("KEY_PAD_WEST", "West button");
    texts.set("KEY_PAD_LEFT_STICK", "left stick");
    texts.set("KEY_TOUCH_JOYSTICK", "the joystick");
    texts.set("KEY_TOUCH_BUTTON", "<{0}>");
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

    rw::InputEventKey g(rw::key::G, true);
    settings->rebind_action("interact", &g);
    EXPECT_EQ(sign->text(), "Walk: A / Left, D / Right. Jump: Space, {unknown} G");

    rw::InputEventJoypadButton south(rw::pad::South, true);
    h.push(south);
    EXPECT_EQ(sign->text(), "Walk: left stick. Jump: South button, {unknown} West button");

    rw::InputEventScreenTouch finger(0, {10, 10}, true);
    h.push(finger);
    EXPECT_EQ(sign->text(), "Walk: the joystick. Jump: <Jump>, {unknown} <Clean>");

    h.key(rw::key::Space, true);
    EXPECT_EQ(sign->text(), "Walk: A / Left, D / Right. Jump: Space, {unknown} G");
}

} // namespace
} // namespace rewild
