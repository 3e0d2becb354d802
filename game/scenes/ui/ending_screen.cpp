/*
 * Shows one of two endings, chosen once from the restoration percentage when the screen becomes
 * ready. The choice picks an EndingLook, and the setup and the fade-in both read their colours,
 * texts and strengths from it, so the choice must come first. Setup puts everything in its final
 * form but for opacity; the cinematic then hides the parts and tweens them in. Input is handled
 * independently of the animation, so the player can leave for the main menu while it still runs.
 */
#include "game/scenes/ui/ending_screen.h"

#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/render/canvas_item_2d.h"
#include "engine/render/polygon_2d.h"
#include "engine/render/view.h"
#include "engine/resources/class_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "game/datas/SceneChanger/level_changer.h"
#include "game/datas/audio/audio_manager.h"
#include "game/scenes/ui/hud_texts.h"
#include "game/scenes/ui/mobile_controls.h"
#include "game/services/game_service.h"
#include "game/systems/eco/eco_manager.h"
#include "game/systems/locale/locale_manager.h"

#include <cmath>
#include <vector>

namespace rewild {

// The ending screen writes nothing to any log: each service it asks for with find_service is
// skipped without a word when it is missing.

const EndingLook EndingScreen::kGood{{0.18f, 0.28f, 0.24f, 1.0f},
                                     {1.0f, 0.86f, 0.48f, 0.0f},
                                     0.36f,
                                     {0.2f, 0.7f, 0.48f, 0.0f},
                                     0.04f,
                                     "ENDING_GOOD_TITLE",
                                     "ENDING_GOOD_SUBTITLE",
                                     false,
                                     18,
                                     {0.36f, 0.8f, 0.35f, 0.95f},
                                     {0.58f, 0.96f, 0.45f, 0.94f}};

// In both looks the sunlight and the glitch wash start with alpha 0, and the number after each
// colour is the alpha the cinematic fades it to. Here the sunlight stops at 0.12 and the wash at
// 0.24, against 0.36 and 0.04 in the good ending.
const EndingLook EndingScreen::kBad{{0.12f, 0.1f, 0.1f, 1.0f},
                                    {0.55f, 0.22f, 0.18f, 0.0f},
                                    0.12f,
                                    {0.58f, 0.08f, 0.12f, 0.0f},
                                    0.24f,
                                    "ENDING_BAD_TITLE",
                                    "ENDING_BAD_SUBTITLE",
                                    true,
                                    5,
                                    {0.25f, 0.36f, 0.22f, 0.8f},
                                    {0.28f, 0.42f, 0.24f, 0.75f}};

namespace {

// Both shapes are drawn around the sprout's own origin with y pointing down. The stem is 8 wide at
// its foot (y 22) and narrows to 4 at its tip (y -24).
const std::vector<rw::Vec2> kStem{{-4, 22}, {4, 22}, {2, -24}, {-2, -24}};
const std::vector<rw::Vec2> kLeaf{{0, -18}, {30, -34}, {13, -4}, {-24, -28}, {-10, 2}};

// Changes only the alpha and keeps the modulate's tint. A null item is skipped, so callers can
// pass nodes without checking them.
void set_opacity(rw::CanvasItem* item, float alpha) {
    if (item) {
        item->set_modulate(item->modulate().with_alpha(alpha));
    }
}

// Works on the rectangle's own colour and leaves its modulate alone, which is why the rectangles
// have a separate pair of helpers.
void set_color_alpha(rw::ColorRect* rect, float alpha) {
    if (rect) {
        rect->set_color(rect->color().with_alpha(alpha));
    }
}

// Tweens the opacity of `item` (its modulate's alpha).
void tween_opacity(rw::Tween& tween, rw::CanvasItem* item, float target, double duration) {
    if (item) {
        // The getter reads the current alpha from the item, so the starting value is set on the
        // item beforehand, not passed here.
        tween.tween_property<float>([item] { return item->modulate().a; },
                                    [item](float a) { set_opacity(item, a); }, target, duration,
                                    item);
    }
}

// Tweens the alpha of a colour rectangle's own colour.
void tween_color_alpha(rw::Tween& tween, rw::ColorRect* rect, float target, double duration) {
    if (rect) {
        tween.tween_property<float>([rect] { return rect->color().a; },
                                    [rect](float a) { set_color_alpha(rect, a); }, target, duration,
                                    rect);
    }
}

} // namespace

EndingScreen::EndingScreen() : rw::Control("EndingScreen") {}

void EndingScreen::register_type(rw::ClassRegistry& registry) {
    registry.add<EndingScreen>("ending_screen", "Control")
        .resource("good_ending_background", &EndingScreen::set_good_ending_background)
        .resource("bad_ending_background", &EndingScreen::set_bad_ending_background)
        .contract(scene_contract());
}

// Built once, on the first call, and shared by all instances: it holds pointers to members, not
// nodes. Binding it to a screen is what fills that screen's node references.
const rw::SceneContract& EndingScreen::scene_contract() {
    static const rw::SceneContract contract =
        rw::SceneContract()
            .required("%BackgroundFallback", &EndingScreen::background_fallback_)
            .required("%Background", &EndingScreen::background_)
            .required("%Sunlight", &EndingScreen::sunlight_)
            .required("%GlitchWash", &EndingScreen::glitch_wash_)
            .required("%Plants", &EndingScreen::plants_)
            .required("%EndingTitle", &EndingScreen::title_)
            .required("%EndingSubtitle", &EndingScreen::subtitle_)
            .required("%PercentLabel", &EndingScreen::percent_label_)
            .required("%Fade", &EndingScreen::fade_)
            .optional("%ReturnHint", &EndingScreen::return_hint_);
    return contract;
}

// Steps 64 to the right per sprout, with a sine of the index (in radians) making the row uneven.
// Sprout 0 stands at (120, 515), sprout 1 at about (184, 533.5).
rw::Vec2 EndingScreen::sprout_position(int i) {
    return {120.0f + 64.0f * float(i), 515.0f + 22.0f * float(std::sin(double(i)))};
}

// Cycles through four sizes: 0.8, 0.98, 1.16, 1.34, then 0.8 again for sprout 4.
float EndingScreen::sprout_scale(int i) {
    return 0.8f + 0.18f * float(i % 4);
}

// The order matters: binding fills the node references the later steps use, and good_ must be
// settled before setup_scene and play_cinematic ask for the current look.
void EndingScreen::_ready() {
    scene_contract().bind(*this);
    auto* eco = find_service<EcoManager>(*this);
    // Without an eco service the percentage is 0, which leads to the bad ending.
    restoration_ = eco ? eco->get_restoration_percent() : 0.0;
    // Compares the unrounded value: 64.6 gives the bad ending although the label shows 65.
    good_ = restoration_ >= kGoodEndingPercent;
    setup_scene();
    play_cinematic();
    set_process_input(true);
    rw::Input::of(*tree()).device_changed.connect(this, &EndingScreen::refresh_return_hint);
    // The signal only reports later changes, so the first text has to be set by hand.
    refresh_return_hint();
}

void EndingScreen::_exit_tree() {
    // refresh_return_hint dereferences tree(), so it must not be called once the screen has left
    // the tree.
    rw::Input::of(*tree()).device_changed.disconnect(this, &EndingScreen::refresh_return_hint);
}

// Enter means nothing on a phone: there the hint asks for a tap (as the
// signs name the touch buttons) unless a pad was used last.
void EndingScreen::refresh_return_hint() {
    rw::Label* hint = return_hint_.get();
    if (!hint) {
        return;
    }
    const rw::InputDevice device = rw::Input::of(*tree()).last_device();
    // A touch as the last input always asks for a tap, and a gamepad never does. With any other
    // device the display decides, so a phone shows the tap text before its first touch.
    const bool touch =
        device == rw::InputDevice::Touch ||
        (device != rw::InputDevice::Gamepad &&
         MobileControls::is_touch_screen(rw::View::of(*tree()).display()));
    hint->set_text(touch ? kReturnHintTouch : kReturnHint);
}

void EndingScreen::setup_scene() {
    const EndingLook& look = current_look();
    refresh_percent();
    if (auto* locale = find_service<LocaleManager>(*this)) {
        // The percentage is put into a finished text in code, so it has to be composed again when
        // the language changes.
        locale->locale_changed.connect(this, &EndingScreen::refresh_percent);
    }
    set_background();
    if (rw::ColorRect* sun = sunlight_.get()) {
        sun->set_color(look.sunlight);
    }
    if (rw::ColorRect* wash = glitch_wash_.get()) {
        wash->set_color(look.glitch_wash);
    }
    // Scene texts: the labels translate their keys and follow the language.
    if (rw::Label* title = title_.get()) {
        title->set_text(look.title);
    }
    if (rw::Label* subtitle = subtitle_.get()) {
        subtitle->set_text(look.subtitle);
    }
    if (auto* audio = find_service<AudioManager>(*this)) {
        audio->set_time_era(look.music_in_future, kMusicCrossfadeTime);
    }
    build_plants();
}

void EndingScreen::refresh_percent() {
    if (rw::Label* label = percent_label_.get()) {
        // Rounds halves away from zero, so 64.5 is shown as 65. The stored value stays as it was.
        label->set_text(
            hud_text(*this, "HUD_RESTORATION", static_cast<int64_t>(std::round(restoration_))));
    }
}

// An empty path hides the picture, so the fallback's plain backdrop colour is what remains. The
// fallback is coloured in either case.
void EndingScreen::set_background() {
    const std::string& picture = good_ ? good_ending_background : bad_ending_background;
    if (rw::TextureRect* background = background_.get()) {
        background->set_texture_path(picture);
        background->set_visible(!picture.empty());
    }
    if (rw::ColorRect* fallback = background_fallback_.get()) {
        fallback->set_color(current_look().backdrop);
    }
}

// Adds the look's number of sprouts, 18 or 5, under the Plants node, each with a stem and a leaf.
// Nothing is cleared first, so a second call would add another row; _ready calls it once through
// setup_scene.
void EndingScreen::build_plants() {
    rw::Node2D* plants = plants_.get();
    if (!plants) {
        return;
    }
    const EndingLook& look = current_look();
    for (int i = 0; i < look.sprouts; ++i) {
        auto* sprout = plants->add_new<rw::CanvasItem2D>("Sprout" + std::to_string(i));
        sprout->set_position(sprout_position(i));
        float s = sprout_scale(i);
        sprout->set_scale({s, s});
        auto* stem = sprout->add_new<rw::Polygon2D>("Stem");
        stem->set_polygon(kStem);
        stem->set_color(look.stem);
        // Added after the stem, so by the usual child order it is drawn over it.
        auto* leaf = sprout->add_new<rw::Polygon2D>("Leaf");
        leaf->set_polygon(kLeaf);
        leaf->set_color(look.leaf);
    }
}

// Sets the starting opacities, then queues the fades. The steps last as long as their longest
// parts: 1.4 + 1.0 + 0.65 + 0.45 = 3.5 seconds.
void EndingScreen::play_cinematic() {
    const EndingLook& look = current_look();
    rw::ColorRect* fade = fade_.get();
    rw::ColorRect* sun = sunlight_.get();
    rw::ColorRect* wash = glitch_wash_.get();
    // Gives null when there is no such node or it is no canvas item; the opacity helpers then skip
    // it.
    auto* plants = dynamic_cast<rw::CanvasItem*>(plants_.get());
    rw::CanvasItem* title = title_.get();
    rw::CanvasItem* subtitle = subtitle_.get();
    rw::CanvasItem* percent = percent_label_.get();
    // The cover starts opaque and the texts and plants start invisible before any tween exists, so
    // nothing shows through ahead of its step.
    set_color_alpha(fade, 1.0f);
    for (rw::CanvasItem* item : {title, subtitle, percent, plants}) {
        set_opacity(item, 0.0f);
    }
    // Four steps; each starts when the longest part of the one before ends.
    rw::Tween* tween = create_tween();
    // Tweens added from here on run side by side; each chain() makes the next one wait for the
    // group before it.
    tween->set_parallel(true);
    tween_color_alpha(*tween, fade, 0.0f, 1.0);
    tween_color_alpha(*tween, sun, look.sunlight_alpha, 1.4);
    tween_color_alpha(*tween, wash, look.glitch_wash_alpha, 1.1);
    tween->chain();
    tween_opacity(*tween, plants, 1.0f, 1.0);
    tween->chain();
    tween_opacity(*tween, title, 1.0f, 0.65);
    tween_opacity(*tween, subtitle, 1.0f, 0.65);
    tween->chain();
    tween_opacity(*tween, percent, 1.0f, 0.45);
}

// A finger landing anywhere is a phone's accept; the event goes on.
void EndingScreen::_input(rw::InputEvent& event) {
    auto* touch = dynamic_cast<rw::InputEventScreenTouch*>(&event);
    // Only the landing of a finger counts; lifting it sends an event too, which would otherwise
    // ask for the menu a second time.
    if (touch && touch->pressed) {
        return_to_menu();
    }
}

void EndingScreen::_unhandled_input(rw::InputEvent& event) {
    if (event.is_action_pressed("ui_accept") || event.is_action_pressed("ui_cancel")) {
        return_to_menu();
    }
}

// Shared by touch, accept and cancel. It keeps no note of an earlier request, and without a level
// changer it does nothing.
void EndingScreen::return_to_menu() {
    if (auto* changer = find_service<LevelChanger>(*this)) {
        changer->change_level(kMainMenu);
    }
}

} // namespace rewild
