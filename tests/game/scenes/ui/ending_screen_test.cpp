// The ending screen from its scene file: which ending a restoration gives,
// how each is dressed, its 3.5 s fade-in, and the way back to the menu. The
// two endings are also drawn by the software renderer, saved as
// test_pictures/ending_screens/<good|bad>.png in the build folder, and probed.

#include "engine/app/engine_types.h"
#include "engine/i18n/translation_server.h"
#include "engine/input/input_event.h"
#include "engine/input/keys.h"
#include "engine/render/canvas_item_2d.h"
#include "engine/render/polygon_2d.h"
#include "engine/render/display.h"
#include "engine/render/view.h"
#include "engine/resources/class_registry.h"
#include "engine/resources/resource_services.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "game/datas/audio/audio_manager.h"
#include "game/scenes/register_game_types.h"
#include "game/scenes/ui/ending_screen.h"
#include "game/systems/eco/eco_manager.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/game/datas/SceneChanger/recording_changer.h"
#include "tests/support/test_pictures.h"

#include <filesystem>
#include <vector>

namespace rewild::test {
namespace {

// Runs the real scene in a tree that also holds an eco ledger, an audio manager and a scene
// changer that records its requests. A test usually sets the ledger with restore(), calls open(),
// moves time with seconds() and then reads parts by name. The three services hang on the root, so
// they outlive each opened screen and carry their state from one open() to the next within a test.
class EndingScreenTest : public rw::test::RenderTest {
protected:
    // Both sets of types are registered before any scene is instanced. The locale is fixed to
    // English because the tests compare shown texts with English literals.
    EndingScreenTest() {
        rw::register_engine_types(registry_);
        register_game_types(registry_);
        services_ = std::make_unique<rw::ResourceServices>(REWILD_TEST_ASSET_DIR, registry_);
        rw::Node* root = tree_.root();
        eco_ = static_cast<EcoManager*>(root->add_child(std::make_unique<EcoManager>()));
        audio_ = static_cast<AudioManager*>(root->add_child(std::make_unique<AudioManager>()));
        changer_ =
            static_cast<RecordingChanger*>(root->add_child(std::make_unique<RecordingChanger>()));
        rw::TranslationServer::of(tree_).set_catalogue_dir(
            std::filesystem::path(REWILD_TEST_ASSET_DIR) / "translations");
        rw::TranslationServer::of(tree_).set_locale("en");
    }

    // The journey's restoration becomes `percent` (of a weight of 1000).
    void restore(double percent) {
        // The two weights add up to 1000, so 64.9 gives 649 cleaned and 351 left. At 0 only "left"
        // is registered and at 100 only "cleaned", which avoids an entry of zero weight. The same
        // two names are used on each call, so a test that calls this in a loop resets the ledger
        // first.
        if (percent > 0.0) {
            eco_->register_eco_object("cleaned", 0, percent * 10.0);
            eco_->clean_eco_object("cleaned");
        }
        if (percent < 100.0) {
            eco_->register_eco_object("left", 0, 1000.0 - percent * 10.0);
        }
    }
    // Replaces the current scene, so pointers to parts of the previous screen must not be kept
    // across a call. The result is null when the scene's root is not an EndingScreen.
    EndingScreen* open() {
        auto scene = services_->instancer.instance("scenes/ui/ending_screen");
        EXPECT_TRUE(scene);
        tree_.set_current_scene(std::move(scene));
        return dynamic_cast<EndingScreen*>(tree_.current_scene());
    }
    // The "%" prefix looks a node up by its scene-unique name, wherever it sits in the tree. The
    // lookup starts at the current scene, so open() has to come first.
    template <class T> T* part(const char* name) {
        return tree_.current_scene()->get_node_as<T>(std::string("%") + name);
    }
    // Texts and plants fade through their modulate, while the cover and light washes fade through
    // the alpha of their own colour, hence two readers.
    float opacity(const char* name) { return part<rw::CanvasItem>(name)->modulate().a; }
    float color_alpha(const char* name) { return part<rw::ColorRect>(name)->color().a; }
    void seconds(double s) {
        // Rounding keeps the frame count exact: 0.65 s is 39 frames, and truncation could drop one
        // when the product lands just under a whole number.
        for (int i = 0; i < int(std::lround(s * 60.0)); ++i) {
            tree_.step_frame(1.0 / 60.0, 1);
        }
    }
    void press(const char* action) {
        rw::InputEventAction event(action, true);
        tree_.push_input(event);
    }
    void key(int code, bool echo) {
        rw::InputEventKey event(code, true, echo);
        tree_.push_input(event);
    }

    // Declared before services_, which is built from it, so it is destroyed after it.
    rw::ClassRegistry registry_;
    std::unique_ptr<rw::ResourceServices> services_;
    // These three pointers do not own their nodes; the tree's root does.
    EcoManager* eco_ = nullptr;
    AudioManager* audio_ = nullptr;
    RecordingChanger* changer_ = nullptr;
};

TEST_F(EndingScreenTest, TheUnroundedRestorationChoosesTheEndingAndTheLabelRounds) {
    struct Case {
        double percent;
        bool good;
        int shown;
    };
    // 64.9 and 65.0 show the same 65 % yet give different endings, so a choice made from the
    // rounded figure would fail the first case. 64.4 checks that the label rounds to nearest and
    // not up.
    for (const Case& c : {Case{64.9, false, 65}, Case{65.0, true, 65}, Case{64.4, false, 64},
                          Case{100.0, true, 100}, Case{0.0, false, 0}}) {
        SCOPED_TRACE(c.percent);
        // The ledger lives on the root and would otherwise carry the previous case into this one.
        eco_->reset_journey_progress();
        restore(c.percent);
        EndingScreen* screen = open();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->is_good(), c.good);
        EXPECT_EQ(part<rw::Label>("PercentLabel")->text(),
                  "Restored: " + std::to_string(c.shown) + "%");
        // The expected colours come from the screen's own tables, so this checks which look was
        // chosen, not the colour values themselves.
        const EndingLook& look = c.good ? EndingScreen::kGood : EndingScreen::kBad;
        EXPECT_EQ(part<rw::Label>("EndingTitle")->shown_text(),
                  c.good ? "The swamp lives again" : "The future is still grey");
        EXPECT_EQ(part<rw::ColorRect>("BackgroundFallback")->color(), look.backdrop);
        EXPECT_TRUE(part<rw::TextureRect>("Background")->texture()) << "the ending's picture";
        // The bad ending plays in the future era and the good one does not.
        EXPECT_EQ(audio_->is_future(), !c.good) << "the music's era";
    }
}

TEST_F(EndingScreenTest, EachEndingGrowsItsRowOfSprouts) {
    for (bool good : {true, false}) {
        SCOPED_TRACE(good);
        eco_->reset_journey_progress();
        restore(good ? 80.0 : 10.0);
        open();
        auto* plants = part<rw::Node2D>("Plants");
        // Asserted because the loop below runs over the actual count and would pass on an empty
        // row.
        ASSERT_EQ(plants->child_count(), good ? 18u : 5u);
        const EndingLook& look = good ? EndingScreen::kGood : EndingScreen::kBad;
        for (size_t i = 0; i < plants->child_count(); ++i) {
            auto* sprout = dynamic_cast<rw::Node2D*>(plants->child(i));
            ASSERT_TRUE(sprout);
            // Sprouts stand 64 apart from x = 120, so the eighteenth is at 1208 and the fifth at
            // 376.
            EXPECT_FLOAT_EQ(sprout->position().x, 120.0f + 64.0f * float(i));
            EXPECT_FLOAT_EQ(sprout->position().y, 515.0f + 22.0f * std::sin(float(i)));
            // The scale repeats every four sprouts: 0.8, 0.98, 1.16, 1.34.
            EXPECT_FLOAT_EQ(sprout->scale().x, 0.8f + 0.18f * float(i % 4));
            // Child order matters here: later siblings draw over earlier ones, so the stem comes
            // first.
            ASSERT_EQ(sprout->child_count(), 2u);
            auto* stem = dynamic_cast<rw::Polygon2D*>(sprout->child(0));
            auto* leaf = dynamic_cast<rw::Polygon2D*>(sprout->child(1));
            ASSERT_TRUE(stem && leaf) << "the leaf lies over the stem";
            EXPECT_EQ(stem->color(), look.stem);
            EXPECT_EQ(leaf->color(), look.leaf);
        }
    }
}

TEST_F(EndingScreenTest, TheFadeInRunsItsFourStepsOver3_5Seconds) {
    // 70 % picks the good ending, and the light values checked below belong to it.
    restore(70.0);
    open();
    EXPECT_EQ(color_alpha("Fade"), 1.0f);
    EXPECT_EQ(opacity("EndingTitle"), 0.0f);
    // The waits add up, so the checks fall at 1.0, 1.4, 2.4, 3.05 and 3.55 s. Each step is checked
    // as finished while the next has barely begun, which catches steps that overlap as well as
    // ones that run late.
    seconds(1.0);
    EXPECT_NEAR(color_alpha("Fade"), 0.0f, 1e-4);
    EXPECT_EQ(opacity("Plants"), 0.0f);
    seconds(0.4);
    EXPECT_NEAR(color_alpha("Sunlight"), 0.36f, 1e-4);
    EXPECT_NEAR(color_alpha("GlitchWash"), 0.04f, 1e-4);
    seconds(1.0);
    EXPECT_NEAR(opacity("Plants"), 1.0f, 1e-4);
    // A small bound instead of zero leaves room for the title's fade to have started by a few
    // frames.
    EXPECT_LT(opacity("EndingTitle"), 0.1f);
    seconds(0.65);
    EXPECT_NEAR(opacity("EndingTitle"), 1.0f, 1e-4);
    EXPECT_NEAR(opacity("EndingSubtitle"), 1.0f, 1e-4);
    EXPECT_LT(opacity("PercentLabel"), 0.1f);
    seconds(0.5);
    EXPECT_EQ(opacity("PercentLabel"), 1.0f);
}

TEST_F(EndingScreenTest, AcceptOrCancelAtAnyMomentAsksForTheMainMenuEveryTime) {
    open();
    // Half a second is still inside the fade-in, so this press shows that input is not held back
    // until the end.
    seconds(0.5);
    press("ui_accept");
    EXPECT_EQ(changer_->calls, std::vector<std::string>{"scenes/ui/main_menu"});
    key(rw::key::kEnter, true);
    EXPECT_EQ(changer_->calls.size(), 1u) << "a key repeat is no press";
    // By now the fade-in is over. The recorder leaves the screen open, so a second request can be
    // counted.
    seconds(4.0);
    key(rw::key::kEscape, false);
    press("jump");
    // Escape adds the second call, and "jump", an unrelated action, adds none.
    EXPECT_EQ(changer_->calls.size(), 2u);
}

// A phone has no Enter: a finger landing anywhere goes back (lifting it does
// not), and the hint asks for a tap until a pad is used.
TEST_F(EndingScreenTest, OnATouchScreenATapReturnsToTheMenuAndTheHintSaysSo) {
    // The label is looked up on each call because the second open() replaces the scene it belongs
    // to.
    auto hint = [this] {
        return dynamic_cast<rw::Label*>(tree_.current_scene()->find_child("ReturnHint"))->shown_text();
    };
    open();
    EXPECT_EQ(hint(), "Press Enter to return to the menu");
    // The feature is set before the screen is opened again, so the new screen starts out on a
    // touch device.
    rw::View::of(tree_).display().set_features({"mobile"});
    open();
    seconds(0.2);
    EXPECT_EQ(hint(), "Tap the screen to return to the menu");
    rw::InputEventScreenTouch lift(0, {640, 360}, false);
    tree_.push_input(lift);
    EXPECT_TRUE(changer_->calls.empty()) << "a finger lifting is no tap";
    rw::InputEventScreenTouch tap(0, {640, 360}, true);
    tree_.push_input(tap);
    EXPECT_EQ(changer_->calls, std::vector<std::string>{"scenes/ui/main_menu"});
    // A pad button switches the hint away from the tap wording, even with the mobile feature still
    // set.
    rw::InputEventJoypadButton south(rw::pad::kSouth, true);
    tree_.push_input(south);
    EXPECT_EQ(hint(), "Press Enter to return to the menu");
}

TEST_F(EndingScreenTest, BothEndingsDrawTheirPictureLightAndTexts) {
    for (bool good : {true, false}) {
        SCOPED_TRACE(good);
        eco_->reset_journey_progress();
        restore(good ? 82.0 : 31.0);
        open();
        // Drawn before any time is stepped, while the cover is still opaque, so the centre must be
        // black.
        frame();
        EXPECT_TRUE(rw::test::colour_near(at(640, 360), {0, 0, 0, 1}))
            << "the cover hides it at first";
        // The whole fade-in has to pass before the picture is saved and probed.
        seconds(3.5);
        frame();
        EXPECT_TRUE(
            canvas_->save_png(std::string(rw::test::test_picture_dir("ending_screens") + "") +
                              (good ? "good" : "bad") + ".png"));
        // The sky of the good picture is bright; the bad one is dim and red-washed.
        rw::Color sky = at(640, 40);
        // Green plus blue separates the two skies at 0.8, and the bad one must also have more red
        // than blue.
        if (good) {
            EXPECT_GT(sky.g + sky.b, 0.8f);
        } else {
            EXPECT_LT(sky.g + sky.b, 0.8f);
            EXPECT_GT(sky.r, sky.b);
        }
        // Some pixel of the title is near white.
        bool ink = false;
        // Scans one pixel row through the title, from x = 200 to 1079, and stops at the first
        // bright pixel. Blue is not tested, so a warm white counts too.
        for (int x = 200; x < 1080 && !ink; ++x) {
            rw::Color c = at(float(x), 155);
            ink = c.r > 0.85f && c.g > 0.85f;
        }
        EXPECT_TRUE(ink) << "the title is drawn";
    }
}

} // namespace
} // namespace rewild::test
