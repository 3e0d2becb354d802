// The HUD's rules, on the real HUD scene: the charge gauge and the low-charge
// glitch, the time tunnel, the eco panel and its notices, the prompt and the
// popups that eco objects ask for, the crushed screen and its restart, and
// the texts after a language change.

#include "engine/render/camera_2d.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/base_button.h"
#include "engine/ui/button.h"
#include "game/scenes/ui/hud_texts.h"
#include "game/services/groups.h"
#include "game/systems/accessibility/motion_settings.h"
#include "game/systems/eco/eco_ui.h"
#include "tests/game/scenes/ui/hud_fixture.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace rewild::test {
namespace {


// Drives a live HUD through its public calls and the eco manager's signals, then reads back what a
// player would see or hear: visibility, opacity, shader parameters, texts and recorded cues. Most
// tests put a HUD into the tree with add_hud(); those about restarts start a whole level and fetch
// its HUD with level_hud(), which must be fetched again after a reload. Fades and waits run on the
// harness clock, so h_.seconds() has to pass between an action and its later effects, and the
// durations add up within a test. The milestone and rounding rules are free functions and are
// tested without any scene.
class Hud : public HudFixture {};

// Checks the state right after the HUD enters the tree, before any charge reading or eco report.
// Later tests measure changes from this state, so a new default in the scene or in the HUD's setup
// shows up here first.
TEST_F(Hud, ReadyHidesTheOverlaysAndBuildsThePanelPromptAndFlashInOrder) {
    Ui* hud = add_hud();
    ASSERT_NE(hud->health_bar(), nullptr);
    ASSERT_NE(hud->glitch_effect(), nullptr);
    ASSERT_NE(hud->death_screen(), nullptr);
    ASSERT_NE(hud->time_shader(), nullptr);
    EXPECT_TRUE(hud->is_in_group("eco_ui"));

    EXPECT_FALSE(hud->glitch_effect()->is_visible());
    EXPECT_EQ(hud->glitch_effect()->get_global_rect(), rw::Rect2(0, 0, 1280, 720));
    EXPECT_EQ(hud->glitch_effect()->mouse_filter(), rw::MouseFilter::Ignore);
    EXPECT_FALSE(hud->death_screen()->is_visible());
    EXPECT_EQ(opacity_of(hud->death_screen()->get_node_as<rw::CanvasItem>("Background")), 0.0f);
    EXPECT_FALSE(hud->death_screen()->get_node_as<rw::CanvasItem>("LepeshkaText")->is_visible());
    EXPECT_EQ(shader_param(hud->time_shader(), "effect_power"), 0.0f);

    // The run-time elements come last, in order, the flash on top of them.
    const size_t n = hud->child_count();
    // Must be an ASSERT: n is unsigned, so with fewer than three children n - 3 would wrap round
    // to a huge index in the lines below.
    ASSERT_GE(n, 3u);
    EXPECT_EQ(hud->child(n - 3)->name(), "EcoHud");
    EXPECT_EQ(hud->child(n - 2)->name(), "InteractionPrompt");
    EXPECT_EQ(hud->child(n - 1)->name(), "FutureChangedFlash");

    auto* panel = hud->get_node_as<rw::Control>("EcoHud");
    // On a 1280 x 720 screen this leaves 24 pixels above the panel and 24 to its right: 1020 + 236
    // = 1256, and 1280 - 1256 = 24.
    EXPECT_EQ(panel->get_global_rect(), rw::Rect2(1020, 24, 236, 72));
    EXPECT_EQ(panel->mouse_filter(), rw::MouseFilter::Ignore);
    EXPECT_EQ(hud->eco_points_label()->text(), tr("HUD_ECO", 0));
    EXPECT_EQ(hud->restoration_label()->text(), tr("HUD_RESTORATION", 0));
    EXPECT_EQ(hud->future_notice()->text(), tr("HUD_FUTURE_CHANGED"));
    // The notice already carries its text but is fully transparent, so tests judge whether it
    // shows by its opacity and not by its text.
    EXPECT_EQ(opacity_of(hud->future_notice()), 0.0f);
    EXPECT_TRUE(rw::Color(0.72f, 0.92f, 0.78f, 0.9f)
                    .is_equal_approx(hud->restoration_label()->modulate(), 1e-6f));

    rw::Label* prompt = hud->interaction_prompt();
    // Centred across the screen: 490 + 300 / 2 = 640, half of 1280. Its lower edge is at 612 + 36
    // = 648, 72 pixels above the bottom.
    EXPECT_EQ(prompt->get_global_rect(), rw::Rect2(490, 612, 300, 36));
    EXPECT_EQ(prompt->text(), tr("HUD_CLEAN_POLLUTION", "F"));
    EXPECT_EQ(opacity_of(prompt), 0.0f);
    EXPECT_EQ(hud->future_flash()->get_global_rect(), rw::Rect2(0, 0, 1280, 720));
    EXPECT_EQ(hud->future_flash()->color().a, 0.0f);
    for (const auto& line : h_.log().lines()) {
        ADD_FAILURE() << "the HUD writes nothing to the log: " << line.text;
    }
}

// The expected strengths follow one line: with t = (40 - charge) / 40, opacity is 0.3 + 0.7 * t
// and shake_power is 0.05 * t. At charge 20, t is 0.5, which gives 0.65 and 0.025. At exactly 40
// the glitch is still hidden, so it starts at an opacity of about 0.3 and not from nothing.
TEST_F(Hud, ChargeDrivesTheGaugeAndTheGlitchAroundTheLowChargeLine) {
    Ui* hud = add_hud();
    rw::ColorRect* glitch = hud->glitch_effect();
    struct Reading {
        double health;
        double gauge;
        bool glitch_shown;
        float opacity; // checked when shown
        float shake;   // shake_power, checked when shown
    };
    // The readings run downwards on one HUD, and the order matters: the last two rows expect the
    // gauge to keep the 1.0 of the row before them. A reading of 0.01 already counts as empty.
    const Reading readings[] = {
        {100.0, 100.0, false, 0, 0},
        {40.0, 40.0, false, 0, 0},
        {39.9, 39.9, true, 0.30175f, 0.000125f},
        {20.0, 20.0, true, 0.65f, 0.025f},
        {1.0, 1.0, true, 0.9825f, 0.04875f},
        // Empty: the glitch goes, the gauge keeps its last reading.
        {0.01, 1.0, false, 0, 0},
        {0.0, 1.0, false, 0, 0},
    };
    for (const Reading& r : readings) {
        hud->update_sprout_ui(r.health);
        EXPECT_DOUBLE_EQ(hud->health_bar()->value(), r.gauge) << r.health;
        EXPECT_EQ(glitch->is_visible(), r.glitch_shown) << r.health;
        // Strengths are compared for shown rows only, because a hidden glitch keeps old values and
        // the zeros in those rows are mere fillers.
        if (r.glitch_shown) {
            EXPECT_NEAR(opacity_of(glitch), r.opacity, 1e-5f) << r.health;
            EXPECT_NEAR(shader_param(glitch, "shake_power"), r.shake, 1e-6f) << r.health;
            EXPECT_NEAR(shader_param(glitch, "shake_color_rate"), r.shake * 0.4f, 1e-6f)
                << r.health;
        }
    }
    // Hidden overlays keep their last strengths.
    EXPECT_NEAR(shader_param(glitch, "shake_power"), 0.04875f, 1e-6f);
}

TEST_F(Hud, TheChargeIconDimsWhileTheSwitchCoolsDown) {
    Ui* hud = add_hud();
    auto* icon = hud->health_bar()->get_node_as<rw::CanvasItem>("ChargeIcon");
    ASSERT_NE(icon, nullptr);
    const float lit = opacity_of(icon);
    hud->show_switch_ready(false);
    EXPECT_FLOAT_EQ(opacity_of(icon), Ui::kCooldownIconAlpha);
    hud->show_switch_ready(true);
    EXPECT_FLOAT_EQ(opacity_of(icon), 1.0f);
    // The icon's opacity in the fresh HUD may not exceed the ready one, so becoming ready never
    // leaves it dimmer than it began.
    EXPECT_GE(opacity_of(icon), lit);
}

// Reduced motion multiplies both shake parameters by 0.25 and leaves the opacity alone, so the
// low-charge warning stays as visible as before. At charge 20 shake_power drops from 0.025 to
// 0.00625, and shake_color_rate from 0.01 to 0.0025.
TEST_F(Hud, ReducedMotionCalmsTheGlitchsShakeButNotItsOpacity) {
    auto* motion = static_cast<MotionSettings*>(
        h_.tree().root()->add_child(std::make_unique<MotionSettings>(std::filesystem::path())));
    motion->set_reduced_motion(true);
    Ui* hud = add_hud();
    rw::ColorRect* glitch = hud->glitch_effect();
    hud->update_sprout_ui(20.0);
    EXPECT_NEAR(shader_param(glitch, "shake_power"), 0.025f * 0.25f, 1e-6f);
    EXPECT_NEAR(shader_param(glitch, "shake_color_rate"), 0.01f * 0.25f, 1e-6f);
    EXPECT_NEAR(opacity_of(glitch), 0.65f, 1e-5f);
    motion->set_reduced_motion(false);
    // The same charge is reported again because the strengths are written when a reading arrives.
    // The full shake returns, which shows that the calmed value did not replace the normal one.
    hud->update_sprout_ui(20.0);
    EXPECT_NEAR(shader_param(glitch, "shake_power"), 0.025f, 1e-6f);
}

// The cue is guarded by a flag, warning_played(), which is set on the first reading below 40 and
// cleared by a reading of 40 or more. Without it the tick would sound on each low reading.
TEST_F(Hud, TheLowChargeCuePlaysOncePerDipBelowForty) {
    Ui* hud = add_hud();
    // Down to empty, thrown back and recharging without reaching 40: one cue.
    for (double health : {80.0, 39.0, 20.0, 0.0, 5.0, 30.0, 39.99}) {
        hud->update_sprout_ui(health);
    }
    EXPECT_EQ(cues_.count("low_hp_tick"), 1u);
    EXPECT_EQ(CueLog::volume_of(cues_.last("low_hp_tick")), -10.0);
    EXPECT_TRUE(hud->warning_played());
    // An empty reading leaves the cue's state alone; 40 re-arms it.
    hud->update_sprout_ui(0.005);
    // 0.005 counts as empty. If that reading cleared the flag, a sprout recharging from empty
    // would set off the tick a second time within the same dip.
    EXPECT_TRUE(hud->warning_played());
    hud->update_sprout_ui(40.0);
    EXPECT_FALSE(hud->warning_played());
    hud->update_sprout_ui(39.0);
    EXPECT_EQ(cues_.count("low_hp_tick"), 2u);
}

// The HUD has to cope with a scene that lacks its shader materials or whole nodes. Visibility,
// opacity and sounds still work, and only the writes that need the lost part are left out.
TEST_F(Hud, OverlaysWithoutAShaderMaterialSkipOnlyTheParameterWrites) {
    Ui* hud = add_hud();
    hud->glitch_effect()->set_material(nullptr);
    hud->time_shader()->set_material(nullptr);
    hud->update_sprout_ui(20.0);
    EXPECT_TRUE(hud->glitch_effect()->is_visible());
    EXPECT_NEAR(opacity_of(hud->glitch_effect()), 0.65f, 1e-6f);
    hud->play_time_tunnel_effect();
    // Lets the tunnel's fade run for several frames, so that its repeated parameter writes meet
    // the missing material too, not just the first one.
    h_.seconds(0.2);
    EXPECT_EQ(hud->time_shader()->material(), nullptr);
    EXPECT_EQ(cues_.count("time_switch_ok"), 1u);

    // Without its gauge and tunnel the HUD still drives the glitch.
    Ui* bare = add_hud();
    bare->get_node("RoundProgressBar")->queue_free();
    bare->get_node("TimeJumpShader")->queue_free();
    // queue_free() only marks the nodes. A frame must pass before they are gone, otherwise the
    // calls below would still find them.
    h_.frames(1);
    bare->update_sprout_ui(10.0);
    bare->play_time_tunnel_effect();
    bare->display_lepeshka_screen();
    EXPECT_TRUE(bare->death_screen()->is_visible());
    for (const auto& line : h_.log().lines()) {
        EXPECT_NE(line.level, rw::LogLevel::Error) << line.text;
    }
}

TEST_F(Hud, TheTunnelFlaresAtOnceAndFadesOverSevenTenths) {
    Ui* hud = add_hud();
    hud->play_time_tunnel_effect();
    EXPECT_EQ(shader_param(hud->time_shader(), "effect_power"), 1.0f);
    EXPECT_EQ(CueLog::volume_of(cues_.last("time_switch_ok")), -8.0);
    h_.seconds(0.35);
    const float half = shader_param(hud->time_shader(), "effect_power");
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.7f);
    // A second switch mid-fade flares again; the newer fade decides.
    hud->play_time_tunnel_effect();
    EXPECT_EQ(shader_param(hud->time_shader(), "effect_power"), 1.0f);
    // The first fade began 0.35 s before the second, so it would have reached zero 0.35 s after
    // the new flare. At 0.5 s the strength is still above 0.1, so the older fade no longer
    // decides. Another 0.3 s makes 0.8 s, past the newer fade's 0.7 s.
    h_.seconds(0.5);
    EXPECT_GT(shader_param(hud->time_shader(), "effect_power"), 0.1f);
    h_.seconds(0.3);
    EXPECT_EQ(shader_param(hud->time_shader(), "effect_power"), 0.0f);
}

// A threshold of 25, 50 or 75 counts as crossed when previous is below it and current is at or
// above it. From 20 to 55 both 25 and 50 are crossed and the lower one wins; from 75 to 100
// nothing is, since 75 was already reached. A fall gives a null key.
TEST(HudMilestones, TheLowestThresholdCrossedUpwardsNamesTheNotice) {
    struct Case {
        double previous, current;
        const char* key;
    };
    const Case cases[] = {
        {0, 24.99, nullptr},
        {0, 25, "HUD_ENV_RECOVERING"},
        {20, 55, "HUD_ENV_RECOVERING"},
        {0, 100, "HUD_ENV_RECOVERING"},
        {25, 49.9, nullptr},
        {30, 50, "HUD_FUTURE_STABILIZED"},
        {49, 80, "HUD_FUTURE_STABILIZED"},
        {74.99, 75, "HUD_FUTURE_BLOOMING"},
        {75, 100, nullptr},
        {60, 20, nullptr},
        {20, 25, "HUD_ENV_RECOVERING"}, // fell below and rose again
    };
    for (const Case& c : cases) {
        const char* got = restoration_milestone(c.previous, c.current);
        // Null, meaning no milestone, becomes "none" on both sides, so a mismatch prints a
        // readable word.
        EXPECT_STREQ(got ? got : "none", c.key ? c.key : "none")
            << c.previous << " -> " << c.current;
    }
}

// Negative halves move away from zero as well, so -0.5 gives -1 and not 0. NaN has no rounded
// value of its own and is reported as 0.
TEST(HudNumbers, PercentagesRoundHalvesAwayFromZero) {
    EXPECT_EQ(round_percent(12.5), 13);
    EXPECT_EQ(round_percent(12.49), 12);
    EXPECT_EQ(round_percent(66.6666), 67);
    EXPECT_EQ(round_percent(0.5), 1);
    EXPECT_EQ(round_percent(-0.5), -1);
    EXPECT_EQ(round_percent(100.0), 100);
    EXPECT_EQ(round_percent(std::nan("")), 0);
}

TEST_F(Hud, TheLedgerFillsThePanelAndEachMilestoneShowsOnceWithAFlash) {
    Ui* hud = add_hud();
    // Eight spots of equal weight make each cleanup worth 12.5 %, so the thresholds are met
    // exactly: 25 % after two spots, 50 % after four and 75 % after six.
    for (int i = 0; i < 8; ++i) {
        eco_->register_eco_object("spot_" + std::to_string(i), 10, 1.0);
    }
    hud->connect_eco_manager(eco_);
    hud->connect_eco_manager(eco_); // connecting twice is harmless
    auto notice_shown = [&] { return opacity_of(hud->future_notice()) > 0.0f; };
    auto let_notices_fade = [&] { h_.seconds(1.5); };

    // One spot of eight: 12.5 % shows as 13, no milestone, but the future changed.
    ASSERT_TRUE(eco_->clean_eco_object("spot_0"));
    EXPECT_EQ(hud->eco_points_label()->text(), tr("HUD_ECO", 10));
    EXPECT_EQ(hud->restoration_label()->text(), tr("HUD_RESTORATION", 13));
    EXPECT_EQ(hud->future_notice()->text(), tr("HUD_FUTURE_CHANGED"));
    EXPECT_TRUE(notice_shown());
    EXPECT_NEAR(hud->future_flash()->color().a, 0.18f, 1e-6f);
    let_notices_fade();
    EXPECT_FALSE(notice_shown());
    EXPECT_EQ(hud->future_flash()->color().a, 0.0f);

    // The restoration report comes before the changed future, so the
    // milestone's own text is replaced within the same cleanup: watch the
    // restoration signal alone for the milestones.
    std::vector<std::string> milestones;
    // This listener has to run after the HUD's own handler, so it is connected later than the HUD.
    // It then sees the notice that the restoration report itself raised, if there was one.
    eco_->restoration_changed.connect_fn(&cues_, [&](double, double, double) {
        if (notice_shown()) {
            milestones.push_back(hud->future_notice()->text());
        }
    });
    for (int i = 1; i < 8; ++i) {
        ASSERT_TRUE(eco_->clean_eco_object("spot_" + std::to_string(i)));
        // Each notice must be gone before the next cleanup. Otherwise the leftover text about the
        // changed future would still be visible when the next report arrives, and would be
        // recorded as a milestone.
        let_notices_fade();
    }
    EXPECT_EQ(milestones,
              (std::vector<std::string>{tr("HUD_ENV_RECOVERING"), tr("HUD_FUTURE_STABILIZED"),
                                        tr("HUD_FUTURE_BLOOMING")}));
    EXPECT_EQ(hud->restoration_label()->text(), tr("HUD_RESTORATION", 100));
    EXPECT_DOUBLE_EQ(hud->last_restoration_percent(), 100.0);
}

TEST_F(Hud, ANoticeHoldsThenFadesAndAReportWithoutAMilestoneShowsNothing) {
    Ui* hud = add_hud();
    hud->connect_eco_manager(eco_);
    // Emitting the signal directly leaves out the change report that a real cleanup would add, so
    // the milestone's text stays. A fresh HUD counts from 0, so 30 crosses 25.
    eco_->restoration_changed.emit(30.0, 3.0, 10.0);
    EXPECT_EQ(hud->future_notice()->text(), tr("HUD_ENV_RECOVERING"));
    // The checks fall at 0.75 s, 1.05 s and 1.35 s after the report: still full, part way through
    // the fade, and gone.
    h_.seconds(0.75);
    EXPECT_EQ(opacity_of(hud->future_notice()), 1.0f);
    h_.seconds(0.3);
    EXPECT_GT(opacity_of(hud->future_notice()), 0.0f);
    EXPECT_LT(opacity_of(hud->future_notice()), 1.0f);
    h_.seconds(0.3);
    EXPECT_EQ(opacity_of(hud->future_notice()), 0.0f);

    // From 30 to 45 no threshold is crossed, so the notice stays dark, yet the percentage label
    // must still follow.
    eco_->restoration_changed.emit(45.0, 4.5, 10.0);
    h_.frames(1);
    EXPECT_EQ(opacity_of(hud->future_notice()), 0.0f);
    EXPECT_EQ(hud->restoration_label()->text(), tr("HUD_RESTORATION", 45));
}

// The last percentage lives in the HUD, not in the ledger. A new HUD therefore sees a jump from 0
// to 75, and the lowest threshold crossed is 25, whatever an earlier HUD has already shown.
TEST_F(Hud, ALevelThatStartsPastAThresholdShowsTheFirstNoticeAgainOnEveryStart) {
    for (int i = 0; i < 4; ++i) {
        eco_->register_eco_object("spot_" + std::to_string(i), 5, 1.0);
    }
    eco_->clean_eco_object("spot_0");
    eco_->clean_eco_object("spot_1");
    eco_->clean_eco_object("spot_2"); // 75 %
    start_level_with_hud();
    Ui* hud = level_hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->eco_points_label()->text(), tr("HUD_ECO", 15));
    EXPECT_EQ(hud->restoration_label()->text(), tr("HUD_RESTORATION", 75));
    // The level's first world update replays the ledger, which reports the
    // same percentage again: still the one notice, the lowest.
    EXPECT_EQ(hud->future_notice()->text(), tr("HUD_ENV_RECOVERING"));
    EXPECT_EQ(opacity_of(hud->future_notice()), 1.0f);

    level()->restart_level_safe();
    // The level waits 2.0 s before it reloads; the extra tenth carries the test past that point.
    // The old HUD goes with the old scene, so the pointer is fetched anew below.
    h_.seconds(2.1);
    ASSERT_EQ(h_.tree().reload_count(), 1);
    hud = level_hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->future_notice()->text(), tr("HUD_ENV_RECOVERING"));
    EXPECT_EQ(opacity_of(hud->future_notice()), 1.0f);
}

TEST_F(Hud, EcoObjectsShowAndHideThePromptThroughTheGroup) {
    Ui* hud = add_hud();
    // Calls go through the group, as an eco object would make them, so this also covers the HUD's
    // membership and its EcoUi interface.
    auto call = [&](auto fn) { h_.tree().call_group<EcoUi>(groups::kEcoUi, fn); };
    call([](EcoUi& ui) { ui.show_interaction_prompt("Press G to clean up"); });
    EXPECT_EQ(hud->interaction_prompt()->text(), "Press G to clean up");
    EXPECT_EQ(hud->interaction_prompt()->shown_text(), "Press G to clean up");
    EXPECT_EQ(opacity_of(hud->interaction_prompt()), 1.0f);
    EXPECT_TRUE(hud->interaction_prompt()->is_visible());
    call([](EcoUi& ui) { ui.hide_interaction_prompt(); });
    EXPECT_EQ(opacity_of(hud->interaction_prompt()), 0.0f);
    EXPECT_TRUE(hud->interaction_prompt()->is_visible()) << "hidden by opacity only";
    EXPECT_EQ(hud->interaction_prompt()->text(), "Press G to clean up");
}

TEST_F(Hud, APopupRisesFromTheSpotOnScreenFadesAndFreesItself) {
    // A camera at (300, 200) with zoom 2: world (350, 230) is on screen at
    // the centre plus (100, 60).
    auto* eye = h_.add<rw::CanvasItem2D>("Eye");
    eye->set_position({300, 200});
    auto* cam = eye->add_new<rw::Camera2D>("Camera");
    cam->set_zoom({2, 2});
    Ui* hud = add_hud();
    h_.frames(1);
    const size_t before = hud->child_count();
    h_.tree().call_group<EcoUi>(groups::kEcoUi, [](EcoUi& ui) {
        ui.show_eco_popup({350, 230}, 25);
    });
    ASSERT_EQ(hud->child_count(), before + 1);
    auto* popup = dynamic_cast<rw::Label*>(hud->child(before));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->text(), tr("HUD_ECO_POPUP", 25));
    EXPECT_EQ(popup->font_size(), 18);
    EXPECT_EQ(popup->mouse_filter(), rw::MouseFilter::Ignore);
    // Worked out by hand: (350 - 300, 230 - 200) * 2 = (100, 60), added to the centre (640, 360)
    // gives (740, 420).
    const rw::Vec2 start = rw::View::of(h_.tree()).world_to_screen({350, 230});
    EXPECT_NEAR(start.x, 740, 0.5f);
    EXPECT_NEAR(start.y, 420, 0.5f);
    EXPECT_EQ(popup->position(), start);
    EXPECT_EQ(CueLog::volume_of(cues_.last("eco_coin")), -10.0);

    // The camera moves; the popup keeps its own path.
    eye->set_position({600, 200});
    // The popup frees itself, so the raw pointer may dangle. The reference turns false once the
    // node is gone, and it is checked before the pointer is used again.
    rw::NodeRef<rw::Label> ref(popup);
    h_.seconds(0.4);
    ASSERT_TRUE(ref);
    EXPECT_NEAR(popup->position().x, start.x, 0.01f);
    EXPECT_LT(popup->position().y, start.y - 10);
    EXPECT_GT(opacity_of(popup), 0.2f);
    EXPECT_LT(opacity_of(popup), 0.8f);
    h_.seconds(0.4);
    EXPECT_FALSE(ref) << "freed when its rise ends";
    EXPECT_EQ(hud->child_count(), before);
}

// Two restart requests overlap here: the level's own at the crush and the HUD's when its 0.5 s
// fade ends. They must lead to a single reload.
TEST_F(Hud, TheCrushedScreenFadesInAndTheLevelReloadsOnce) {
    start_level_with_hud();
    Ui* hud = level_hud();
    ASSERT_NE(hud, nullptr);
    hud->update_sprout_ui(10.0);
    ASSERT_TRUE(hud->glitch_effect()->is_visible());
    cues_.clear();

    level()->show_game_over();
    EXPECT_EQ(CueLog::volume_of(cues_.last("death")), -3.0);
    EXPECT_FALSE(hud->glitch_effect()->is_visible());
    EXPECT_FALSE(hud->time_shader()->is_visible());
    EXPECT_TRUE(hud->death_screen()->is_visible());
    auto* text = hud->death_screen()->get_node_as<rw::CanvasItem>("LepeshkaText");
    auto* background = hud->death_screen()->get_node_as<rw::CanvasItem>("Background");
    EXPECT_TRUE(text->is_visible_in_tree());
    h_.seconds(0.25);
    EXPECT_NEAR(opacity_of(background), 0.5f, 0.05f);
    h_.seconds(0.3);
    EXPECT_EQ(opacity_of(background), 1.0f);
    // The HUD has asked again; the level's own request, 2.0 s after the
    // crush, is the one reload.
    h_.seconds(1.4);
    EXPECT_EQ(h_.tree().reload_count(), 0);
    h_.seconds(0.15);
    EXPECT_EQ(h_.tree().reload_count(), 1);
    h_.seconds(1.0);
    EXPECT_EQ(h_.tree().reload_count(), 1);
    ASSERT_NE(level_hud(), nullptr);
    EXPECT_FALSE(level_hud()->death_screen()->is_visible()) << "a fresh HUD";
}

TEST_F(Hud, TheCrushedScreenAloneAsksItsLevelForTheRestart) {
    start_level_with_hud();
    level_hud()->display_lepeshka_screen();
    // Only the HUD is told here, so the waits follow one another: 0.5 s + 2.0 s = 2.5 s. The
    // checks at 2.4 s and 2.6 s lie on either side.
    h_.seconds(2.4);
    EXPECT_EQ(h_.tree().reload_count(), 0);
    h_.seconds(0.2);
    EXPECT_EQ(h_.tree().reload_count(), 1) << "0.5 s fade, then the level's 2.0 s wait";

    // Outside a level nobody is asked, and nothing complains.
    Ui* loose = add_hud();
    loose->display_lepeshka_screen();
    // Long enough for the 0.5 s fade to end, which is the moment when the HUD looks for a level to
    // ask.
    h_.seconds(1.0);
    for (const auto& line : h_.log().lines()) {
        EXPECT_NE(line.level, rw::LogLevel::Error) << line.text;
    }
}

TEST_F(Hud, ALanguageChangeRedrawsEveryComposedText) {
    Ui* hud = add_hud();
    eco_->register_eco_object("spot_a", 7, 1.0);
    // The second spot weighs twice as much, so cleaning the first restores 1 of 3 parts, 33.3 %,
    // shown as 33. Points are counted apart from weight and come to 7.
    eco_->register_eco_object("spot_b", 7, 2.0);
    hud->connect_eco_manager(eco_);
    eco_->clean_eco_object("spot_a"); // 33.3 %
    // The literal text is replaced at the first language change: a visible prompt is composed
    // again from the catalogue and the current key of the interact action, not kept as the caller
    // passed it.
    hud->show_interaction_prompt("Press F to clean up");

    for (const char* code : {"ru", "kk", "en"}) {
        locale_->set_locale(code);
        EXPECT_EQ(hud->eco_points_label()->text(), tr("HUD_ECO", 7)) << code;
        EXPECT_EQ(hud->restoration_label()->text(), tr("HUD_RESTORATION", 33)) << code;
        EXPECT_EQ(hud->future_notice()->text(), tr("HUD_FUTURE_CHANGED")) << code;
        EXPECT_EQ(hud->interaction_prompt()->text(),
                  tr("HUD_CLEAN_POLLUTION", bindings_->get_binding_text("interact")))
            << code;
    }
    locale_->set_locale("ru");
    // The loop compares translated text with translated text, which would also match if all
    // languages fell back to English. Comparing with a fixed English string rules that out.
    EXPECT_NE(hud->eco_points_label()->text(), "Eco: 7") << "the Russian catalogue is in use";

    // A hidden prompt keeps the text it had.
    hud->hide_interaction_prompt();
    const std::string before = hud->interaction_prompt()->text();
    locale_->set_locale("kk");
    EXPECT_EQ(hud->interaction_prompt()->text(), before);
}

TEST_F(Hud, ButtonsInTheHudSoundOnHoverAndClick) {
    auto scene = make_hud();
    // The button joins the scene before the HUD enters the tree, so it is already there when the
    // HUD becomes ready. The pointer stays valid because the scene owns the button and moves into
    // the tree whole.
    auto* button = scene->add_new<rw::Button>("Pause", "Pause");
    Ui* hud = static_cast<Ui*>(h_.scene()->add_child(std::move(scene)));
    ASSERT_NE(hud, nullptr);
    // The signals are emitted by hand, so the sounds are tested without any mouse position or
    // layout.
    button->mouse_entered.emit();
    button->pressed.emit();
    EXPECT_EQ(cues_.count("ui_hover"), 1u);
    EXPECT_EQ(cues_.count("ui_click"), 1u);
}

} // namespace
} // namespace rewild::test
