// A gamepad through SDL's controller events: the translated events take the
// same action map as the keys, so the robot, the level and the menus answer
// the pad's defaults, and key rebinding leaves them alone.

#include "engine/app/sdl_input.h"
#include "engine/i18n/translation_server.h"
#include "engine/render/canvas_layer.h"
#include "engine/storage/config_file.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "game/systems/input/gamepad_bindings.h"
#include "game/systems/input/input_settings.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/game/scenes/scene_fixture.h"

#include <SDL.h>

namespace rewild::test {
namespace {

// Sends SDL controller events of pad 7 through the translator into the tree.
class Pad {
public:
    explicit Pad(rw::test::Harness& harness) : h_(harness) {}
    void button(SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        // The same id goes into button and axis events, so the translator sees one pad throughout.
        e.cbutton.which = 7;
        e.cbutton.button = static_cast<Uint8>(b);
        send(e);
    }
    // Press and release follow each other with no physics step between them, which suits actions
    // answered on the event itself. Use button() where a press has to last.
    void tap(SDL_GameControllerButton b) {
        button(b, true);
        button(b, false);
    }
    // Takes -1 to 1 and scales it to SDL's 16-bit range, cutting off the fraction: 0.6 becomes
    // 19660 and -1.0 becomes -32767. A value beyond that range would not fit the cast.
    void axis(SDL_GameControllerAxis a, double value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 7;
        e.caxis.axis = static_cast<Uint8>(a);
        e.caxis.value = static_cast<Sint16>(value * 32767.0);
        send(e);
    }

private:
    void send(const SDL_Event& e) {
        auto event = translator_.translate(e);
        // Guards the dereference below. A fatal assertion returns only from send(), so the calling
        // test is marked as failed but runs on.
        ASSERT_NE(event, nullptr);
        h_.push(*event);
    }
    rw::test::Harness& h_;
    rw::SdlInputTranslator translator_;
};

class GamepadTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The tree owns the settings node; settings_ only borrows it. The save file goes into this
        // test's temporary folder.
        settings_ =
            static_cast<InputSettings*>(h_.tree().root()->add_child(std::make_unique<InputSettings>(
                h_.input_map(), translations_, dir_.path() / InputSettings::kSaveFileName)));
        // Added after the settings have been built, so an action holds its keys and its pad inputs
        // side by side.
        apply_gamepad_defaults(h_.input_map());
    }
    rw::Input& input() { return h_.input(); }

    rw::testing::TempFolder dir_;
    rw::TranslationServer translations_;
    InputSettings* settings_ = nullptr;
    Pad pad_{h_};
};

TEST_F(GamepadTest, StickAndDpadMoveAndTheFaceButtonsSurviveKeyRebinding) {
    // The expected 0.5 fits a dead zone of 0.2 with the remaining travel stretched to the full
    // range: (0.6 - 0.2) / (1 - 0.2) = 0.5. The tolerance absorbs the rounding to a 16-bit value.
    pad_.axis(SDL_CONTROLLER_AXIS_LEFTX, 0.6);
    EXPECT_NEAR(input().get_axis("move_left", "move_right"), 0.5, 1e-3);
    pad_.axis(SDL_CONTROLLER_AXIS_LEFTX, 0.1); // inside the dead zone: at rest
    EXPECT_FALSE(input().is_action_pressed("move_right"));
    // SDL's stick Y axis grows downwards, so a negative value is up.
    pad_.axis(SDL_CONTROLLER_AXIS_LEFTY, -1.0);
    EXPECT_DOUBLE_EQ(input().get_action_strength("move_up"), 1.0);
    // The stick's X axis still rests inside the dead zone, so the full -1 comes from the D-pad
    // alone.
    pad_.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_DOUBLE_EQ(input().get_axis("move_left", "move_right"), -1.0);
    pad_.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);

    // Keys rebound and reset: the pad still jumps; the file keeps keys only.
    rw::InputEventKey k(rw::key::kK, true);
    // Both calls rewrite the action's keys, and either would silence the pad if it cleared the
    // other inputs too.
    settings_->rebind_action("jump", &k);
    settings_->reset_to_defaults();
    pad_.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(input().is_action_just_pressed("jump"));
    pad_.button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(settings_->get_binding_text("jump"), "Space");
    rw::ConfigFile stored;
    ASSERT_EQ(stored.load(dir_.path() / InputSettings::kSaveFileName), rw::ConfigError::Ok);
    // The one stored entry is the default key; a stored pad button would make it two.
    EXPECT_EQ(stored.get_value("bindings", "jump").as_list().size(), 1u);
}

TEST_F(GamepadTest, APadPlaysTheLevel) {
    start_level(open_room_plan());
    // Run the level for a while first, so that movement at the start doesn't count towards the
    // distance measured from x0.
    h_.physics_steps(30);
    float x0 = player()->position().x;
    pad_.axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0);
    pad_.button(SDL_CONTROLLER_BUTTON_A, true);
    h_.physics_steps(30);
    pad_.button(SDL_CONTROLLER_BUTTON_A, false);
    // The button was held for all 30 steps, yet one press gives one jump.
    EXPECT_EQ(cues_.count("jump"), 1u);
    EXPECT_GT(player()->position().x, x0 + 40.0f);
    pad_.tap(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_TRUE(level()->is_future());
}

TEST_F(GamepadTest, TheDpadWalksAMenuAndSouthAndEastAcceptAndCancel) {
    auto* layer = h_.add<rw::CanvasLayer>("Menu");
    auto* column = layer->add_new<rw::VBoxContainer>("Column");
    std::vector<std::string> clicked;
    for (const char* name : {"Start", "Settings", "Quit"}) {
        auto* b = column->add_new<rw::Button>(name, name);
        b->set_custom_minimum_size({200, 40});
        // The name is captured by value because the loop variable is gone when a click arrives;
        // the list is captured by reference and outlives the taps.
        b->pressed.connect_fn(b, [&clicked, name] { clicked.push_back(name); });
    }
    // The walk needs a starting point: from Start, down to Settings, down to Quit, then up to
    // Settings.
    column->get_node_as<rw::Button>("Start")->grab_focus();
    pad_.tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad_.tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad_.tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    rw::Control* focus = rw::Gui::of(h_.tree()).focus_owner();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->name(), "Settings");
    pad_.tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Settings"}));

    // Nothing in this menu reacts to cancelling, so East and Start are checked against the action
    // map directly.
    rw::InputEventJoypadButton east(rw::pad::kEast, true);
    EXPECT_TRUE(h_.input_map().event_is_action(east, "ui_cancel"));
    rw::InputEventJoypadButton start(rw::pad::kStart, true);
    EXPECT_TRUE(h_.input_map().event_is_action(start, "ui_cancel"));
}

} // namespace
} // namespace rewild::test
