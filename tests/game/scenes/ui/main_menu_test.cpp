// The main menu from its scene file: Start and Continue with the continue
// point, the volume sliders on the buses, the window choices, rebinding a
// key by pressing it, and the key-binding block rebuilt in another language.

#include "tests/game/scenes/ui/main_menu_fixture.h"

#include "engine/audio/audio_server.h"
#include "engine/input/keys.h"
#include "engine/render/display.h"
#include "engine/render/view.h"
#include "engine/storage/config_file.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/check_button.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/label.h"
#include "engine/ui/option_button.h"
#include "game/datas/SceneChanger/scene_changer.h"
#include "game/systems/accessibility/motion_settings.h"

#include <cmath>

namespace rewild::test {
namespace {

using MainMenuTest = MainMenuFixture;

// Direct children only, in tree order, so comparing the result with a list checks both which nodes
// exist and where each one was placed.
std::vector<std::string> child_names(const rw::Node& node) {
    std::vector<std::string> names;
    for (const auto& child : node.children()) {
        names.push_back(child->name());
    }
    return names;
}

// The file is sampled at the moment the loading screen enters the tree. Reading it after the press
// could not tell a store made before the screen from one made later.
TEST_F(MainMenuTest, StartStoresTheFirstLevelBeforeTheLoadingScreenShowsThenTheMenuTakesNoPress) {
    ContinuePoint point(user_ / ContinuePoint::kFileName);
    // A different scene is stored first, so finding the first level in the file later proves that
    // Start overwrote the old point.
    point.store("scenes/ui/ending_screen");
    SceneChanger::install(tree_, services_.get());
    std::vector<std::string> stored_when_shown;
    // Adds one entry per loading screen, so the list gives both the number of scene changes and
    // the continue point at each. The name is matched by its start, which accepts a suffix after
    // it.
    tree_.node_added.connect_fn(nullptr, [&](rw::Node* node) {
        if (node->name().starts_with(SceneChanger::kLoadingScreenName)) {
            stored_when_shown.push_back(point.load(services_->root));
        }
    });
    open();
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(focused()->name(), "StartButton") << "the focus starts on Start";
    press("ui_accept");
    EXPECT_EQ(stored_when_shown, std::vector<std::string>{MainMenu::kFirstLevel});
    // The menu is being replaced now: a second press does not reach it.
    press("ui_accept");
    // A second press that got through would add another loading screen and a second click, making
    // both counts 2.
    EXPECT_EQ(stored_when_shown.size(), 1u);
    EXPECT_EQ(cues_.count("ui_click"), 1u);
}

// Whether the button is enabled depends on the file being there, not on its contents: even the
// unparsable row enables it. The contents only choose the target, and a missing or unusable scene
// falls back to the first level.
TEST_F(MainMenuTest, ContinueIsEnabledByTheFileAndLeadsToItsSceneOrTheFirstLevel) {
    struct Case {
        const char* file; // nullptr: none
        bool enabled;
        const char* target;
    };
    const Case cases[] = {
        {nullptr, false, nullptr},
        {"[continue]\nscene = \"scenes/ui/ending_screen\"\n", true, "scenes/ui/ending_screen"},
        {"[continue]\nscene = \"scenes/gone\"\n", true, MainMenu::kFirstLevel},
        {"[continue]\nother = 1\n", true, MainMenu::kFirstLevel},
        {"not a configuration [[", true, MainMenu::kFirstLevel},
    };
    for (const Case& c : cases) {
        // Without the removal the file of one row would still be there for the next. Removing and
        // writing both come before open(), so the new menu meets the row's file.
        std::filesystem::remove(user_ / ContinuePoint::kFileName);
        if (c.file) {
            user_.write(ContinuePoint::kFileName, c.file);
        }
        // The list starts empty for each row, so the comparison below demands exactly one scene
        // change from one press.
        recorder()->calls.clear();
        open();
        auto* resume = part<rw::Button>("%ContinueButton");
        ASSERT_NE(resume, nullptr);
        EXPECT_EQ(!resume->is_disabled(), c.enabled) << (c.file ? c.file : "no file");
        // A disabled row has a null target, which must not reach the std::string built from it
        // below.
        if (!c.enabled) {
            continue;
        }
        resume->grab_focus();
        press("ui_accept");
        EXPECT_EQ(changer_->calls, std::vector<std::string>{c.target}) << c.file;
        // The whole text is compared, so even the row that cannot be parsed must be left exactly
        // as it was.
        EXPECT_EQ(user_.read(ContinuePoint::kFileName), c.file) << "Continue rewrites nothing";
    }
}

TEST_F(MainMenuTest, TheMouseAndATouchOpenAndCloseThePanel) {
    for (bool touch : {false, true}) {
        open();
        // The position is looked up at each call, after open() and after the panel has changed, so
        // it belongs to the control as it is laid out now.
        auto tap = [&](const char* path) {
            rw::Vec2 at = part<rw::Control>(path)->get_global_rect().center();
            if (touch) {
                rw::InputEventScreenTouch down(0, at, true), up(0, at, false);
                tree_.push_input(down);
                tree_.push_input(up);
                return;
            }
            // The pointer is moved onto the control before the button goes down, as a real mouse
            // would do; a touch has no such step.
            rw::InputEventMouseMotion move;
            move.position = at;
            rw::InputEventMouseButton down(rw::mouse::kLeft, true, at);
            rw::InputEventMouseButton up(rw::mouse::kLeft, false, at);
            tree_.push_input(move);
            tree_.push_input(down);
            tree_.push_input(up);
        };
        tap("%SettingsButton");
        EXPECT_TRUE(menu()->is_settings_open()) << (touch ? "touch" : "mouse");
        tap("SettingsPanel/SettingsBox/BackButton");
        EXPECT_FALSE(menu()->is_settings_open()) << (touch ? "touch" : "mouse");
    }
    // Cues are not cleared between the two passes: two devices with two taps each give 4, so no
    // tap may sound twice.
    EXPECT_EQ(cues_.count("ui_click"), 4u);
}

// The pointer over a button sounds the hover cue, except over Continue while
// there is nothing to continue and the button is off.
TEST_F(MainMenuTest, HoverSoundsOnlyOverEnabledButtons) {
    for (bool with_continue_point : {false, true}) {
        std::filesystem::remove(user_ / ContinuePoint::kFileName);
        if (with_continue_point) {
            user_.write(ContinuePoint::kFileName, "[continue]\nscene = \"scenes/ui/main_menu\"\n");
        }
        open();
        // Cleared after open(), so only the pointer moves below are counted.
        cues_.clear();
        // Continue is visited twice with Start between, so entering it again must sound again.
        // With a continue point that makes 3 cues; without one only Start sounds, which makes 1.
        for (const char* path : {"%ContinueButton", "%StartButton", "%ContinueButton"}) {
            rw::InputEventMouseMotion move;
            move.position = part<rw::Control>(path)->get_global_rect().center();
            tree_.push_input(move);
        }
        EXPECT_EQ(cues_.count("ui_hover"), with_continue_point ? 3u : 1u);
    }
}

// Sliders are linear while buses are in decibels, linked by db = 20 * log10(value).
TEST_F(MainMenuTest, EachSliderShowsItsBusAndWritesItMutingAtTheBottom) {
    open();
    rw::AudioServer* mixer = rw::AudioServer::of(*menu());
    ASSERT_NE(mixer, nullptr);
    auto bus = [mixer](const char* name) { return mixer->get_bus_index(name); };
    EXPECT_NEAR(part<rw::HSlider>("%MasterSlider")->value(), 1.0, 1e-6);
    // A bus at -7 dB shows as 10^(-7/20), about 0.447, and the one at -4 dB below as about 0.631.
    EXPECT_NEAR(part<rw::HSlider>("%MusicSlider")->value(), std::pow(10.0, -7.0 / 20.0), 1e-6);
    EXPECT_NEAR(part<rw::HSlider>("%SfxSlider")->value(), std::pow(10.0, -4.0 / 20.0), 1e-6);
    // The effects slider also drives the UI bus but does not show its level. UI must keep its own
    // -8 dB until the slider is moved, so filling in the sliders must not write to the buses.
    EXPECT_DOUBLE_EQ(mixer->get_bus_volume_db(bus("UI")), -8.0) << "showing is no change";

    struct Case {
        const char* slider;
        std::vector<const char*> buses;
    };
    // The effects slider has two buses, and both must receive the same level and mute state at
    // every step.
    for (const Case& c : {Case{"%MasterSlider", {"Master"}}, Case{"%MusicSlider", {"Music"}},
                          Case{"%SfxSlider", {"SFX", "UI"}}}) {
        auto* slider = part<rw::HSlider>(c.slider);
        struct Step {
            double value;
            double db;
            bool muted;
        };
        // Muted and unmuted steps alternate, so the flag must be cleared as well as set. The limit
        // is inclusive: 0.001 is -60 dB and muted, while 0.0011 is about -59.2 dB and heard. Zero
        // has no finite level, and 1.0 brings the bus back to 0 dB.
        for (Step s : {Step{0.5, 20.0 * std::log10(0.5), false}, Step{0.001, -60.0, true},
                       Step{0.0011, 20.0 * std::log10(0.0011), false}, Step{0.0, -INFINITY, true},
                       Step{1.0, 0.0, false}}) {
            slider->set_value(s.value);
            for (const char* name : c.buses) {
                double db = mixer->get_bus_volume_db(bus(name));
                // Subtracting two equal infinities gives NaN, so a tolerance means nothing here;
                // the kind and sign of the value are checked instead.
                if (std::isinf(s.db)) {
                    EXPECT_TRUE(std::isinf(db) && db < 0) << c.slider << " " << name;
                } else {
                    EXPECT_NEAR(db, s.db, 1e-6) << c.slider << " " << name << " " << s.value;
                }
                EXPECT_EQ(mixer->is_bus_mute(bus(name)), s.muted) << c.slider << " " << s.value;
            }
        }
    }
    // The whole range, zero included, must pass without the engine logging a complaint.
    EXPECT_EQ(log_.count(rw::LogLevel::Error) + log_.count(rw::LogLevel::Warning), 0u);
}

TEST_F(MainMenuTest, WindowSizesComeInOrderAndActOnTheWindowWithoutTouchingItsMode) {
    rw::Display& display = rw::View::of(tree_).display();
    // Set before the menu opens, so the toggle can only be right if it reads the state of the
    // window.
    display.set_window_mode(rw::WindowMode::Fullscreen);
    open();
    EXPECT_TRUE(part<rw::CheckButton>("%FullscreenToggle")->is_pressed());
    auto* sizes = part<rw::OptionButton>("%ResolutionOptions");
    ASSERT_EQ(sizes->item_count(), 3);
    EXPECT_EQ(sizes->item_text(0), "1280x720");
    EXPECT_EQ(sizes->item_text(1), "1600x900");
    EXPECT_EQ(sizes->item_text(2), "1920x1080");
    EXPECT_EQ(sizes->selected(), 0);
    EXPECT_EQ(display.window_size(), (rw::Size2i{1280, 720})) << "showing item 0 resizes nothing";

    // Each entry is the size after the choice at the same index. 2 gives 1920x1080, 3 is past the
    // last item and keeps it, 1 gives 1600x900, and -1 (no item) keeps that.
    const rw::Size2i expected[] = {{1920, 1080}, {1920, 1080}, {1600, 900}, {1600, 900}};
    const int64_t chosen[] = {2, 3, 1, -1};
    for (size_t i = 0; i < 4; ++i) {
        // The signal is emitted directly, which lets indices outside the list reach the menu's
        // handler.
        sizes->item_selected.emit(chosen[i]);
        EXPECT_EQ(display.window_size(), expected[i]) << chosen[i];
    }
    // Four choices were made in full screen and none may have left it. The last valid size,
    // 1600x900, must then be the one in force once the toggle is switched off.
    EXPECT_TRUE(display.is_fullscreen());
    part<rw::CheckButton>("%FullscreenToggle")->set_pressed(false);
    EXPECT_FALSE(display.is_fullscreen());
    EXPECT_EQ(display.window_size(), (rw::Size2i{1600, 900}));
    display.toggle_fullscreen(); // Alt+Enter
    // The mode was changed on the display, past the menu. After the size notification the toggle
    // must show the new mode.
    rw::View::of(tree_).notify_size_changed();
    EXPECT_TRUE(part<rw::CheckButton>("%FullscreenToggle")->is_pressed());
}

// On a small screen the list offers only the sizes that fit it, the first
// always; a choice past the offer changes nothing.
TEST_F(MainMenuTest, OnlyWindowSizesThatFitTheScreenAreOffered) {
    struct Case {
        rw::Size2i screen;
        std::vector<std::string> items;
    };
    // 1680x1010 has room for 1600x900 but not for 1920x1080. 1024x600 is smaller than even the
    // first size, which is still listed so that the list is not empty.
    for (const Case& c :
         {Case{{1280, 720}, {"1280x720"}}, Case{{1680, 1010}, {"1280x720", "1600x900"}},
          Case{{1024, 600}, {"1280x720"}}}) {
        rw::Display& display = rw::View::of(tree_).display();
        display.set_screen_size(c.screen);
        display.set_window_size({1280, 720});
        // Read back rather than assumed to be 1280x720, since the last screen is smaller than the
        // size asked for.
        const rw::Size2i start = display.window_size();
        open();
        auto* sizes = part<rw::OptionButton>("%ResolutionOptions");
        std::vector<std::string> items;
        for (int i = 0; i < sizes->item_count(); ++i) {
            items.push_back(sizes->item_text(i));
        }
        EXPECT_EQ(items, c.items) << c.screen.w;
        // The item count is one past the last valid index. On the first screen that is index 1,
        // which would be 1600x900 in the full list and must not get through.
        sizes->item_selected.emit(int64_t(c.items.size()));
        EXPECT_EQ(display.window_size(), start) << c.screen.w;
        sizes->item_selected.emit(0);
        // Choosing the first size on the 1024x600 screen must still leave a window no larger than
        // the screen.
        EXPECT_LE(display.window_size().w, c.screen.w);
        EXPECT_LE(display.window_size().h, c.screen.h);
    }
}

TEST_F(MainMenuTest, TheReducedMotionToggleIsStoredAndShownAfterARestart) {
    const auto file = user_ / MotionSettings::kSaveFileName;
    // The tree owns the node and this pointer only observes it. The node is added before open(),
    // so the menu can find it when it is built.
    auto* motion = static_cast<MotionSettings*>(
        tree_.root()->add_child(std::make_unique<MotionSettings>(file)));
    open();
    auto* toggle = part<rw::CheckButton>("%ReducedMotionToggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->shown_text(), "Reduced motion");
    EXPECT_FALSE(toggle->is_pressed());
    toggle->set_pressed(true);
    EXPECT_TRUE(motion->reduced_motion());
    // Loaded through a separate ConfigFile, so the check is on what reached the disk and not on
    // the state held in memory.
    rw::ConfigFile stored;
    ASSERT_EQ(stored.load(file), rw::ConfigError::Ok);
    EXPECT_TRUE(stored.get_value("motion", "reduced_motion").as_bool());

    // A new run reads the file; the next menu shows the choice.
    motion->queue_free();
    // queue_free() is deferred, so a frame has to pass before the old node is gone and a new one
    // can take its place. The motion pointer must not be used after this.
    frame_step();
    tree_.root()->add_child(std::make_unique<MotionSettings>(file));
    open();
    EXPECT_TRUE(part<rw::CheckButton>("%ReducedMotionToggle")->is_pressed());
}

// The arrows reach every control at the top of the panel: Down from the
// sound effects slider enters the window row at the full screen toggle.
TEST_F(MainMenuTest, TheArrowsWalkThePanelsRowsInReadingOrder) {
    open();
    menu()->_on_settings_pressed();
    part<rw::Control>("%MasterSlider")->grab_focus();
    struct Step {
        const char* action;
        const char* want;
    };
    // Each step starts from the focus the previous one left. The window row holds two controls
    // side by side: Right moves between them, Up from either leads to the effects slider, and Down
    // enters the row at the toggle.
    for (Step s : {Step{"ui_down", "MusicSlider"}, Step{"ui_down", "SfxSlider"},
                   Step{"ui_down", "FullscreenToggle"}, Step{"ui_right", "ResolutionOptions"},
                   Step{"ui_up", "SfxSlider"}, Step{"ui_down", "FullscreenToggle"},
                   Step{"ui_down", "ReducedMotionToggle"}, Step{"ui_up", "FullscreenToggle"}}) {
        press(s.action);
        ASSERT_NE(focused(), nullptr);
        EXPECT_EQ(focused()->name(), s.want) << s.action;
    }
}

TEST_F(MainMenuTest, ARebindWaitsForAFreshUnconsumedKeyAndSurvivesARestart) {
    open();
    part<rw::Button>("%SettingsButton")->grab_focus();
    press("ui_accept");
    ASSERT_TRUE(menu()->is_settings_open());
    // Opening the panel has to move the focus into it, onto the first slider.
    EXPECT_EQ(focused(), part<rw::Control>("%MasterSlider"));
    rw::Button* jump = menu()->keybinds().key_button("jump");
    ASSERT_NE(jump, nullptr);
    jump->grab_focus();
    press("ui_accept");
    // The press that started the wait must not itself be taken as the new key.
    EXPECT_EQ(menu()->keybinds().pending_rebind_action(), "jump");
    rw::Label* prompt = menu()->keybinds().rebind_overlay();
    // The prompt is shown and hidden through its alpha, 1 while waiting and 0 otherwise, so that
    // is what is tested rather than visibility.
    EXPECT_FLOAT_EQ(prompt->modulate().a, 1.0f);
    EXPECT_EQ(prompt->text(), "Press a key for “Jump” (Esc to cancel)");

    // A repeat from a key held down is not a fresh press. The same key without the echo flag ends
    // the wait further down.
    key(rw::key::kQ, /*echo=*/true);
    press("ui_down"); // moves the focus: the interface takes it
    EXPECT_EQ(menu()->keybinds().pending_rebind_action(), "jump");
    key(rw::key::kQ);
    EXPECT_EQ(menu()->keybinds().pending_rebind_action(), "");
    EXPECT_FLOAT_EQ(prompt->modulate().a, 0.0f);
    EXPECT_EQ(jump->text(), "Q");
    rw::ConfigFile file;
    ASSERT_EQ(file.load(user_ / InputSettings::kSaveFileName), rw::ConfigError::Ok);
    rw::Variant stored = file.get_value("bindings", "jump");
    ASSERT_TRUE(stored.is_list());
    // A binding is stored as a list of key codes, here with one entry: the new key replaces the
    // old one instead of joining it.
    ASSERT_EQ(stored.as_list().size(), 1u);
    EXPECT_EQ(stored.as_list()[0].as_int(), rw::key::kQ);
    // Every action is written, not only the changed one.
    EXPECT_EQ(file.get_section_keys("bindings").size(), kActions.size());

    // A new run: a fresh action map reads the file, and the menu shows it.
    rw::SceneTree next_run;
    // The second tree has an input map of its own, untouched by the rebind above, so Q can only
    // have come from the file.
    InputSettings restarted(rw::Input::of(next_run).map(), translations(),
                            user_ / InputSettings::kSaveFileName);
    EXPECT_EQ(restarted.get_binding_text("jump"), "Q");
    open();
    EXPECT_EQ(menu()->keybinds().key_button("jump")->text(), "Q");
}

TEST_F(MainMenuTest, EscapeAndBackCancelARebindAndAKeyBoundElsewhereIsSharedByBoth) {
    open();
    menu()->_on_settings_pressed();
    KeybindBlock& block = menu()->keybinds();
    key(rw::key::kEscape);
    EXPECT_TRUE(menu()->is_settings_open()) << "Escape means nothing without a rebind";

    block.key_button("jump")->pressed.emit();
    block.key_button("interact")->pressed.emit();
    EXPECT_EQ(block.pending_rebind_action(), "interact") << "another key button moves the wait";
    // Cancelling has to leave the earlier binding, F, as it was.
    key(rw::key::kEscape);
    EXPECT_EQ(block.pending_rebind_action(), "");
    EXPECT_EQ(bindings_->get_binding_text("interact"), "F") << "Escape is never bound";

    block.key_button("jump")->pressed.emit();
    // Back works in two stages: while a rebind waits it only ends the wait, and the next one
    // closes the panel and returns the focus to the button that opened it.
    menu()->_on_back_pressed();
    EXPECT_EQ(block.pending_rebind_action(), "");
    EXPECT_TRUE(menu()->is_settings_open()) << "the first Back only cancels";
    menu()->_on_back_pressed();
    EXPECT_FALSE(menu()->is_settings_open());
    EXPECT_EQ(focused(), part<rw::Control>("%SettingsButton"));

    // E already belongs to switch_time. Jump must take it without the other action losing it.
    block.key_button("jump")->pressed.emit();
    key(rw::key::kE);
    EXPECT_EQ(block.key_button("jump")->text(), "E");
    EXPECT_EQ(block.key_button("switch_time")->text(), "E") << "no conflict test: both on E";

    // A wait is left open on purpose: the reset has to end it as well as restore the keys, or the
    // next key pressed would still be bound to move_left.
    block.key_button("move_left")->pressed.emit();
    rw::Node* reset = box()->find_child(MainMenu::kResetControlsName, false);
    ASSERT_NE(reset, nullptr);
    dynamic_cast<rw::Button*>(reset)->pressed.emit();
    EXPECT_EQ(block.pending_rebind_action(), "");
    EXPECT_EQ(block.key_button("jump")->text(), "Space");
    // An action with two default keys gets both back, shown with a slash between them.
    EXPECT_EQ(block.key_button("move_left")->text(), "A / Left");
}

TEST_F(MainMenuTest, ALanguageChangeRebuildsTheBlockInPlaceWithTheSameFocusOrder) {
    open();
    menu()->_on_settings_pressed();
    // The language pair sits before Back and the key-binding block after it. The same order is
    // expected again after the language change, so rebuilt nodes must return to their old places
    // and not to the end.
    const std::vector<std::string> order = {"SettingsTitle",
                                            "MasterRow",
                                            "MusicRow",
                                            "SfxRow",
                                            "WindowRow",
                                            "AccessibilityRow",
                                            MainMenu::kLanguageLabelName,
                                            MainMenu::kLanguageOptionName,
                                            "BackButton",
                                            MainMenu::kControlsTitleName,
                                            MainMenu::kKeybindListName,
                                            MainMenu::kResetControlsName,
                                            MainMenu::kRebindOverlayName};
    EXPECT_EQ(child_names(*box()), order);
    // Paths are compared, not pointers, because the rebuilt buttons are new nodes that must stand
    // at the same paths in the same order.
    auto focus_order = [this] {
        std::vector<std::string> paths;
        for (rw::Control* c : rw::Gui::of(tree_).focusable_controls()) {
            paths.push_back(c->get_path());
        }
        return paths;
    };
    const std::vector<std::string> english = focus_order();
    auto* list = part<rw::OptionButton>(std::string("SettingsPanel/SettingsBox/") +
                                        MainMenu::kLanguageOptionName);
    ASSERT_EQ(list->item_count(), 3);
    EXPECT_EQ(list->item_text(2), "Қазақша");
    // A rebind is started before the language change, so the rebuild has a wait to carry over.
    menu()->keybinds().key_button("interact")->pressed.emit();
    // The focus is put where a player choosing a language would have it; the rebuild must not take
    // it away.
    list->grab_focus();
    // Drops the cues of the steps so far, so the counts at the end cover only what follows.
    cues_.clear();
    list->item_selected.emit(1);

    EXPECT_EQ(translations().locale(), "ru");
    EXPECT_EQ(list->selected(), 1);
    EXPECT_EQ(focused(), list);
    EXPECT_EQ(child_names(*box()), order);
    EXPECT_EQ(focus_order(), english);
    auto* title =
        part<rw::Label>(std::string("SettingsPanel/SettingsBox/") + MainMenu::kControlsTitleName);
    EXPECT_EQ(title->shown_text(), "Управление");
    auto* jump_label = part<rw::Label>("SettingsPanel/SettingsBox/KeybindList/jump/ActionLabel");
    EXPECT_EQ(jump_label->text(), "Прыжок");
    // A rebind still waiting asks again, in the new language, and still binds.
    EXPECT_EQ(menu()->keybinds().rebind_overlay()->text(),
              "Нажми клавишу для «Убрать мусор» (Esc — отмена)");
    EXPECT_FLOAT_EQ(menu()->keybinds().rebind_overlay()->modulate().a, 1.0f);
    key(rw::key::kG);
    EXPECT_EQ(menu()->keybinds().key_button("interact")->text(), "G");
    // The rebuilt buttons have their sounds once, like the rest.
    menu()->keybinds().key_button("jump")->pressed.emit();
    // A sound connected twice to a rebuilt button would give 2 here. The Start button below was
    // not rebuilt and shows that older buttons are not connected again either.
    EXPECT_EQ(cues_.count("ui_click"), 1u);
    part<rw::Control>("%StartButton")->mouse_entered.emit();
    EXPECT_EQ(cues_.count("ui_hover"), 1u);
}

TEST_F(MainMenuTest, TheLanguagePairIsReusedWholeReplacedWhenHalfAndPlacedBeforeBack) {
    // The pair is reused only when the box holds both the label and the list, in either order.
    // With one of them missing, the other is dropped and a new pair goes in before Back, or after
    // the last row when there is no Back.
    struct Case {
        std::vector<std::string> box; // what the scene's box holds
        std::vector<std::string> after;
        bool reused;
    };
    const std::string l = MainMenu::kLanguageLabelName, o = MainMenu::kLanguageOptionName;
    const std::vector<std::string> block = {
        MainMenu::kControlsTitleName, MainMenu::kKeybindListName, MainMenu::kResetControlsName,
        MainMenu::kRebindOverlayName};
    const Case cases[] = {
        {{"Volume", "BackButton"}, {"Volume", l, o, "BackButton"}, false},
        {{"Volume"}, {"Volume", l, o}, false},
        {{o, "Volume", "BackButton"}, {"Volume", l, o, "BackButton"}, false},
        {{"Volume", l, "BackButton"}, {"Volume", l, o, "BackButton"}, false},
        {{o, l, "BackButton"}, {o, l, "BackButton"}, true},
    };
    for (const Case& c : cases) {
        // The menu is built by hand here, without its scene file, so each row controls exactly
        // what the box holds beforehand.
        auto menu_root = std::make_unique<MainMenu>();
        auto* settings = menu_root->add_new<rw::Control>("SettingsPanel")
                             ->add_new<rw::VBoxContainer>("SettingsBox");
        rw::OptionButton* scene_list = nullptr;
        for (const std::string& name : c.box) {
            if (name == o) {
                scene_list = settings->add_new<rw::OptionButton>(name);
                scene_list->set_items({"English", "Русский", "Қазақша"});
                // The third language is selected although English is current, so a reused list
                // must be brought in line to pass the check for index 0 below.
                scene_list->select(2);
            } else if (name == l) {
                settings->add_new<rw::Label>(name);
            } else {
                settings->add_new<rw::Button>(name);
            }
        }
        // A handle, not the pointer: a freed list's memory may hold the new one.
        rw::NodeRef<rw::OptionButton> scene_ref = scene_list;
        // Only ownership moves, so the settings pointer stays valid. The additions to the box are
        // made by the time this call returns.
        tree_.set_current_scene(std::move(menu_root));
        std::vector<std::string> expected = c.after;
        // The key-binding block follows in every row, after whatever the language pair and Back
        // have left.
        expected.insert(expected.end(), block.begin(), block.end());
        EXPECT_EQ(child_names(*settings), expected) << c.box.size();
        auto* list = dynamic_cast<rw::OptionButton*>(settings->find_child(o, false));
        ASSERT_NE(list, nullptr);
        // With no list in the box the handle is empty and cannot equal the new list, so such a row
        // counts as not reused.
        EXPECT_EQ(scene_ref.get() == list, c.reused);
        EXPECT_EQ(list->selected(), 0) << "the current language is shown";
        if (!c.reused) {
            EXPECT_EQ(list->item_count(), 3);
            // Shows that a newly made list is connected and not merely filled. English is set
            // again afterwards, because the next row expects index 0 to be the current language.
            list->item_selected.emit(2);
            EXPECT_EQ(translations().locale(), "kk");
            locale_->set_locale("en");
        }
    }
}

} // namespace
} // namespace rewild::test
