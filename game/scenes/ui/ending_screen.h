#pragma once
// The ending screen (`ending_screen`, the root of scenes/ui/ending_screen).
// When ready it reads the journey's restoration once: 65 % or more is the
// good ending, anything less the bad one (the unrounded value decides; the
// label rounds). It dresses itself for that ending (backdrop, light and
// wash colours, texts, the era of the music, a row of sprouts) and plays its
// 3.5 s fade-in. Accept or cancel, at any moment, asks the scene changer for
// the main menu; every press asks again. On a touch screen a tap anywhere
// does the same, and the return hint says tap instead of Enter.
//
// Nodes it needs (its scene contract), by unique name: BackgroundFallback,
// Background, Sunlight, GlitchWash, Plants, EndingTitle, EndingSubtitle,
// PercentLabel, Fade; and ReturnHint, if the scene has one.

#include "engine/core/math.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_contract.h"
#include "engine/ui/control.h"

#include <string>

namespace rw {
class ClassRegistry;
class ColorRect;
class Label;
class Node2D;
class TextureRect;
} // namespace rw

namespace rewild {

// How one ending looks.
struct EndingLook {
    rw::Color backdrop;
    rw::Color sunlight;
    float sunlight_alpha;
    rw::Color glitch_wash;
    float glitch_wash_alpha;
    const char* title;
    const char* subtitle;
    bool music_in_future;
    int sprouts;
    rw::Color stem;
    rw::Color leaf;
};

class EndingScreen : public rw::Control {
public:
    static constexpr double kGoodEndingPercent = 65.0;
    static constexpr const char* kMainMenu = "scenes/ui/main_menu";
    static constexpr double kMusicCrossfadeTime = 1.4;
    static constexpr const char* kReturnHint = "ENDING_RETURN_HINT";
    static constexpr const char* kReturnHintTouch = "ENDING_RETURN_HINT_TOUCH";

    static const EndingLook kGood;
    static const EndingLook kBad;

    EndingScreen();
    const char* type_name() const override { return "ending_screen"; }
    static void register_type(rw::ClassRegistry& registry);
    static const rw::SceneContract& scene_contract();

    std::string good_ending_background;
    std::string bad_ending_background;
    void set_good_ending_background(const std::string& path) { good_ending_background = path; }
    void set_bad_ending_background(const std::string& path) { bad_ending_background = path; }

    double restoration() const { return restoration_; }
    bool is_good() const { return good_; }
    // Sprout i of the row: where it stands and its size.
    static rw::Vec2 sprout_position(int i);
    static float sprout_scale(int i);

protected:
    void _ready() override;
    void _exit_tree() override;
    void _input(rw::InputEvent& event) override;
    void _unhandled_input(rw::InputEvent& event) override;

private:
    const EndingLook& current_look() const { return good_ ? kGood : kBad; }
    void setup_scene();
    void refresh_percent();
    void set_background();
    void build_plants();
    void play_cinematic();
    void refresh_return_hint();
    void return_to_menu();

    double restoration_ = 0.0;
    bool good_ = false;
    rw::NodeRef<rw::ColorRect> background_fallback_;
    rw::NodeRef<rw::TextureRect> background_;
    rw::NodeRef<rw::ColorRect> sunlight_;
    rw::NodeRef<rw::ColorRect> glitch_wash_;
    rw::NodeRef<rw::Node2D> plants_;
    rw::NodeRef<rw::Label> title_;
    rw::NodeRef<rw::Label> subtitle_;
    rw::NodeRef<rw::Label> percent_label_;
    rw::NodeRef<rw::ColorRect> fade_;
    rw::NodeRef<rw::Label> return_hint_;
};

} // namespace rewild
