/*
 * Runs a whole level through its era changes: the switch with its cooldown and charge rule, the
 * return to the past on an empty charge, crushes, falls, reloads and the final sequence. Tests
 * build a LevelPlan, start it through the fixture, then step frames or physics and read the level,
 * the robot, the recorded cues and the printed lines. A fake HUD, added on request, records what
 * the level tells it. Many checks count frames at 60 per second, so the order of presses, steps
 * and readings matters.
 */
#include "engine/input/keys.h"
#include "engine/ui/color_rect.h"
#include "game/scenes/maps/level_hud.h"
#include "tests/game/datas/SceneChanger/recording_changer.h"
#include "tests/game/scenes/scene_fixture.h"

#include <cmath>

namespace rewild::test {
namespace {

const std::vector<std::string>& kNature = kBlockedFutureNature;
const std::vector<std::string>& kTrash = kBlockedFutureTrash;
constexpr float kFloorTop = 64.0f;
constexpr float kSafeX = 100.0f;
// 21 * 16 + 8 = 344, the middle of the block that spans x 320 to 368 in the future.
constexpr float kInsideFutureBlockX = 21.0f * kTile + 8.0f;

const char* kLowChargeLine = "Недостаточно заряда для прыжка!";
const char* kEjectLine = "Критический разряд! Возврат в прошлое...";

// Stands in for the HUD and keeps what each call brought, so tests can check order and number as
// well as the last value. Its node name "UI" is the path by which hud() finds it.
class FakeHud : public rw::Node, public LevelHud {
public:
    FakeHud() : rw::Node("UI") {}
    void update_sprout_ui(double health_value) override { health.push_back(health_value); }
    void connect_eco_manager(EcoManager* eco_manager) override {
        ledger = eco_manager;
        ++ledger_calls;
    }
    void play_time_tunnel_effect() override { ++tunnels; }
    void display_lepeshka_screen() override { ++crushed_screens; }
    void show_switch_ready(bool can_switch) override { switch_ready.push_back(can_switch); }

    std::vector<double> health;
    EcoManager* ledger = nullptr;
    int ledger_calls = 0;
    int tunnels = 0;
    int crushed_screens = 0;
    std::vector<bool> switch_ready;
};

class LevelBaseTest : public SceneFixture {
protected:
    LevelPlan plan(float player_x = kSafeX, bool with_hud = false) {
        LevelPlan p;
        p.nature = kNature;
        p.trash = kTrash;
        p.player_feet = {player_x, kFloorTop};
        p.boxes = {{200.0f, kFloorTop}};
        if (with_hud) {
            // The level owns the HUD it is given, so tests reach it through hud() and keep no
            // pointer of their own.
            p.extra = [](LevelBase& level) { level.add_child(std::make_unique<FakeHud>()); };
        }
        return p;
    }
    LevelBase* start(float player_x = kSafeX, bool with_hud = false) {
        LevelBase* lvl = start_level(plan(player_x, with_hud));
        h_.physics_steps(3);
        return lvl;
    }
    // Looked up on each call, because a reload replaces the level and its children. It gives null
    // when there is no level.
    FakeHud* hud() { return level() ? level()->get_node_as<FakeHud>("UI") : nullptr; }
    rw::TileLayer* layer(const char* path) { return level()->get_node_as<rw::TileLayer>(path); }
    float opacity(const char* path) {
        return level()->get_node_as<rw::CanvasItem>(path)->modulate().a;
    }
    rw::Color tint() {
        return level()->get_node_as<rw::CanvasModulate>(LevelBase::kCanvasModulatePath)->color();
    }
    // No frame runs between press and release, and tests read the era straight after, so the level
    // has to act on the press itself and not at its next update.
    void switch_time() {
        h_.press("switch_time");
        h_.release("switch_time");
    }
    TimeObject* box() { return level()->get_node_as<TimeObject>("Box1"); }
};

TEST_F(LevelBaseTest, EnteringShowsThePastAndASwitchChangesTheWholeLevel) {
    LevelBase* lvl = start();
    EXPECT_EQ(eco_->get_current_level_id(), "scenes/maps/test/TestLevel");
    EXPECT_FALSE(lvl->is_future());
    EXPECT_FALSE(player()->is_in_future());
    // Being shown, being enabled and processing are separate states of a layer, and the era has to
    // set each of them.
    EXPECT_TRUE(layer(LevelBase::kNatureLayerPath)->is_shown());
    EXPECT_TRUE(layer(LevelBase::kNatureLayerPath)->is_enabled());
    EXPECT_FALSE(layer(LevelBase::kTrashLayerPath)->is_shown());
    EXPECT_FALSE(layer(LevelBase::kTrashLayerPath)->is_enabled());
    EXPECT_EQ(layer(LevelBase::kTrashLayerPath)->process_mode(), rw::ProcessMode::Disabled);
    EXPECT_EQ(tint(), rw::Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(opacity(LevelBase::kNatureBackgroundPath), 1.0f);
    EXPECT_FLOAT_EQ(opacity(LevelBase::kTrashBackgroundPath), 0.0f);
    ASSERT_NE(lvl->eco_polish_director(), nullptr);
    EXPECT_EQ(lvl->eco_polish_director()->name(), "EcoPolishDirector");
    // Each box: once from its own start, once from the level's first update.
    EXPECT_EQ(cues_.count("time_object_ghost"), 2u);

    switch_time();
    EXPECT_TRUE(lvl->is_future());
    EXPECT_TRUE(player()->is_in_future());
    EXPECT_EQ(CueLog::volume_of(cues_.last("time_switch_ok")), -4.0);
    EXPECT_FALSE(layer(LevelBase::kNatureLayerPath)->is_enabled());
    EXPECT_EQ(layer(LevelBase::kNatureLayerPath)->process_mode(), rw::ProcessMode::Disabled);
    EXPECT_TRUE(layer(LevelBase::kTrashLayerPath)->is_shown());
    EXPECT_TRUE(layer(LevelBase::kTrashLayerPath)->is_enabled());
    EXPECT_EQ(layer(LevelBase::kTrashLayerPath)->process_mode(), rw::ProcessMode::Inherit);
    EXPECT_EQ(tint(), rw::Color(0.3f, 0.3f, 0.35f, 1.0f));
    EXPECT_TRUE(box()->current_is_future());
    EXPECT_TRUE(drawn(box()->future_trash())->is_visible());
    // The backgrounds crossfade over 0.5 s.
    h_.frames(15);
    // 15 frames are 0.25 s, half of the fade, so both ends are still away; the 16 after them make
    // 31, one more than the 30 frames it lasts.
    EXPECT_GT(opacity(LevelBase::kNatureBackgroundPath), 0.0f);
    EXPECT_LT(opacity(LevelBase::kNatureBackgroundPath), 1.0f);
    h_.frames(16);
    EXPECT_FLOAT_EQ(opacity(LevelBase::kNatureBackgroundPath), 0.0f);
    EXPECT_FLOAT_EQ(opacity(LevelBase::kTrashBackgroundPath), 1.0f);
}

// A crossfade cut short by the next era change carries on from where the
// opacities stand instead of jumping back to one end.
TEST_F(LevelBaseTest, InterruptedBackgroundFadeContinuesFromWhereItStands) {
    LevelBase* lvl = start();
    switch_time();
    h_.frames(15);
    const float nature = opacity(LevelBase::kNatureBackgroundPath);
    const float trash = opacity(LevelBase::kTrashBackgroundPath);
    // The fade must be near its middle here. Close to 0 or 1, a jump to that end would fit within
    // the 0.1 allowed below and go unnoticed.
    ASSERT_GT(nature, 0.3f);
    ASSERT_LT(nature, 0.7f);
    player()->set_current_health(0.0); // the automatic return, half-way through the fade
    h_.frames(1);
    ASSERT_FALSE(lvl->is_future());
    // The tolerance leaves room for the one frame the new fade has already run.
    EXPECT_NEAR(opacity(LevelBase::kNatureBackgroundPath), nature, 0.1f);
    EXPECT_NEAR(opacity(LevelBase::kTrashBackgroundPath), trash, 0.1f);
    h_.frames(31);
    EXPECT_FLOAT_EQ(opacity(LevelBase::kNatureBackgroundPath), 1.0f);
    EXPECT_FLOAT_EQ(opacity(LevelBase::kTrashBackgroundPath), 0.0f);
}

// The ledger replays its states after everything else has taken the era,
// once per world-state update and once more when the level is ready.
TEST_F(LevelBaseTest, LedgerReplaysLastInEveryUpdate) {
    // Filled with the era the first box is in each time the ledger signals. Connecting before
    // start() is what catches the signals sent while the level is being set up.
    std::vector<bool> box_era_at_replay;
    eco_->restoration_changed.connect_fn(eco_, [this, &box_era_at_replay](double, double, double) {
        auto* b = dynamic_cast<TimeObject*>(h_.tree().get_first_node_in_group("time_objects"));
        if (b) {
            box_era_at_replay.push_back(b->current_is_future());
        }
    });
    start();
    // One entry comes from the first world-state update and one from the level being ready, both
    // in the past.
    EXPECT_EQ(box_era_at_replay, (std::vector<bool>{false, false}));
    switch_time();
    // The switch adds a single entry, and it is already true: the box changed era before the
    // ledger signalled.
    EXPECT_EQ(box_era_at_replay, (std::vector<bool>{false, false, true}));
}

TEST_F(LevelBaseTest, SwitchIsRefusedInsideTheCooldownBeforeTheChargeRule) {
    LevelBase* lvl = start();
    switch_time();
    ASSERT_TRUE(lvl->is_future());
    h_.frames(30);
    // A second press 0.5 s later: refused at -9 dB whatever the charge.
    switch_time();
    // The era holds and the cue is the cooldown's: -9 dB marks a refusal by the cooldown, -8 dB
    // one for lack of charge.
    EXPECT_TRUE(lvl->is_future());
    EXPECT_EQ(CueLog::volume_of(cues_.last("time_switch_denied")), -9.0);
    // With the 30 frames before it this makes 130 frames, about 2.2 s since the accepted switch,
    // enough for the cooldown to run out.
    h_.frames(100);
    switch_time();
    ASSERT_FALSE(lvl->is_future()); // back to the past: no charge needed

    // In the past, inside the cooldown and with too little charge: the
    // cooldown answers, and no line is printed.
    player()->set_current_health(3.0);
    // The earlier refusal left a cue of the same name, so the log is emptied before counting.
    cues_.clear();
    switch_time();
    EXPECT_FALSE(lvl->is_future());
    EXPECT_EQ(cues_.count("time_switch_denied"), 1u);
    EXPECT_EQ(CueLog::volume_of(cues_.last("time_switch_denied")), -9.0);
    EXPECT_EQ(count_progress(kLowChargeLine), 0);
}

TEST_F(LevelBaseTest, TheHudIsToldWhenTheSwitchCoolsDownAndWhenItIsReady) {
    LevelBase* lvl = start(kSafeX, true);
    switch_time();
    // The accepted switch reports false at once, without waiting for a frame.
    EXPECT_EQ(hud()->switch_ready, std::vector<bool>{false});
    h_.frames(30);
    switch_time(); // refused: nothing new to tell
    EXPECT_EQ(hud()->switch_ready, std::vector<bool>{false});
    // The frames are counted from the accepted switch: 30 have gone by and 2 are spare. A refused
    // press that restarted the cooldown would leave the HUD without its true here.
    h_.frames(static_cast<int>(LevelBase::kTimeCooldownDuration * 60.0) - 30 + 2);
    EXPECT_EQ(hud()->switch_ready, (std::vector<bool>{false, true}));
    EXPECT_LE(lvl->time_cooldown_timer(), 0.0);
    h_.frames(10);
    EXPECT_EQ(hud()->switch_ready.size(), 2u) << "said once";
}

TEST_F(LevelBaseTest, ChargeRuleAtFiveAndJustAbove) {
    LevelBase* lvl = start();
    // The limit itself is refused: a charge of 5.0 is too little and 5.01 is enough.
    player()->set_current_health(5.0);
    switch_time();
    EXPECT_FALSE(lvl->is_future());
    EXPECT_EQ(count_progress(kLowChargeLine), 1);
    EXPECT_EQ(CueLog::volume_of(cues_.last("time_switch_denied")), -8.0);
    // A refusal for lack of charge starts no cooldown. The next press, made with no time between,
    // can therefore succeed on its charge alone.
    EXPECT_EQ(lvl->time_cooldown_timer(), 0.0);

    player()->set_current_health(5.01);
    switch_time();
    EXPECT_TRUE(lvl->is_future());
    EXPECT_EQ(cues_.count("time_switch_ok"), 1u);
    EXPECT_EQ(lvl->time_cooldown_timer(), LevelBase::kTimeCooldownDuration);
}

TEST_F(LevelBaseTest, KeyRepeatsDoNotSwitch) {
    LevelBase* lvl = start();
    // A real key is bound here because the test needs to mark the event as an echo, which the
    // press() helper is not given a way to do.
    h_.bind("switch_time", {rw::key::kE});
    h_.key(rw::key::kE, true, /*echo=*/true);
    EXPECT_FALSE(lvl->is_future());
    h_.key(rw::key::kE, true);
    EXPECT_TRUE(lvl->is_future());
}

TEST_F(LevelBaseTest, EmptyChargeReturnsToThePastInsideTheCooldownWithoutResettingIt) {
    LevelBase* lvl = start(kSafeX, /*with_hud=*/true);
    switch_time();
    ASSERT_TRUE(lvl->is_future());
    EXPECT_EQ(hud()->tunnels, 1);
    h_.frames(30);
    // Read just before the charge is emptied, and still above 1.0, so the return to the past
    // happens well inside the cooldown.
    const double cooldown = lvl->time_cooldown_timer();
    ASSERT_GT(cooldown, 1.0);
    player()->set_current_health(0.0);
    player()->change_time_state(false); // keep the robot from refilling before the level looks
    player()->set_physics_process(false);
    h_.frames(1);
    EXPECT_FALSE(lvl->is_future());
    EXPECT_EQ(hud()->tunnels, 2);
    EXPECT_EQ(count_progress(kEjectLine), 1);
    EXPECT_EQ(CueLog::volume_of(cues_.last("time_auto_eject")), -5.0);
    // Exactly one step less than before: the forced return neither waits for the cooldown nor
    // starts it again.
    EXPECT_NEAR(lvl->time_cooldown_timer(), cooldown - kStep, 1e-9);
    h_.frames(1);
    EXPECT_EQ(count_progress(kEjectLine), 1); // once: the past does not eject
}

TEST_F(LevelBaseTest, DyingFreezesTheEraButTheCancelActionStillLeaves) {
    LevelBase* lvl = start();
    switch_time();
    ASSERT_TRUE(lvl->is_future());
    player()->start_death();
    player()->set_current_health(0.0);
    // Compared after the 150 frames below: the cooldown stands still while the robot is dying.
    const double cooldown = lvl->time_cooldown_timer();
    // Long enough for the death sequence to end (1.2 s), short of the
    // reload that follows it 2.0 s later.
    h_.frames(150);
    // 150 frames are 2.5 s, which lies between the end of the death at 1.2 s and the reload at 3.2
    // s.
    ASSERT_EQ(h_.tree().reload_count(), 0);
    switch_time();
    EXPECT_TRUE(lvl->is_future()); // no switch and no automatic return
    // The press is ignored rather than refused, so not even the denied cue is heard.
    EXPECT_EQ(cues_.count("time_switch_denied"), 0u);
    EXPECT_EQ(lvl->time_cooldown_timer(), cooldown);

    h_.press("ui_cancel");
    h_.frames(1);
    ASSERT_NE(h_.tree().current_scene(), nullptr);
    EXPECT_EQ(h_.tree().current_scene()->name(), "MainMenu");
}

// A level whose map cannot be read: one line names it, and the level goes to
// the main menu, or without one stays halted; the robot never falls.
TEST_F(LevelBaseTest, ALevelWithAnUnreadableMapIsNotStarted) {
    for (bool menu_exists : {true, false}) {
        LevelPlan p = plan();
        p.extra = [](LevelBase& level) {
            auto* nature = level.get_node_as<rw::TileLayer>(LevelBase::kNatureLayerPath);
            // The layer loses its ready-made grid and keeps only a path to a map that does not
            // exist.
            nature->set_grid(nullptr);
            nature->set_layer_name("nature");
            nature->set_map_path("maps/missing.tmj");
        };
        h_.log().clear();
        if (menu_exists) {
            start_level(p);
        } else {
            // This loader finds no scene at all, so the main menu cannot be opened and the level
            // has to stay.
            h_.tree().set_scene_loader([](const std::string&) { return nullptr; });
            h_.set_scene(make_level(p));
        }
        // Other errors may be logged along the way; just one line may say the level is not
        // started, and it must name the map.
        size_t refusals = 0;
        for (const std::string& line : h_.log().texts(rw::LogLevel::Error)) {
            if (line.find("is not started") != std::string::npos) {
                ++refusals;
                EXPECT_NE(line.find("maps/missing.tmj"), std::string::npos) << line;
            }
        }
        EXPECT_EQ(refusals, 1u);
        LevelBase* lvl = level();
        ASSERT_NE(lvl, nullptr);
        const rw::Vec2 feet = player()->global_position();
        // Emptied again so that the count after the 600 frames, 10 s, holds only errors logged
        // since the refusal.
        h_.log().clear();
        h_.frames(600);
        if (menu_exists) {
            ASSERT_NE(h_.tree().current_scene(), nullptr);
            EXPECT_EQ(h_.tree().current_scene()->name(), "MainMenu");
            continue;
        }
        ASSERT_EQ(level(), lvl);
        EXPECT_EQ(player()->global_position(), feet) << "the robot does not fall";
        EXPECT_EQ(h_.log().count(rw::LogLevel::Error), 0u) << "nothing is retried";
    }
}

// The future's block appears where the robot stands: it is crushed, and the
// level reloads once, 2.0 s after `player_crushed`, though the HUD asks again.
TEST_F(LevelBaseTest, CrushReloadsTheLevelOnceTwoSecondsAfterPlayerCrushed) {
    start(kInsideFutureBlockX, /*with_hud=*/true);
    switch_time();
    h_.physics_steps(1);
    ASSERT_TRUE(player()->is_dying());
    // The HUD's crushed screen serves as the sign that the wait for the reload has begun.
    int crushed_after = steps_until([&] { return hud()->crushed_screens > 0; }, 120);
    ASSERT_GT(crushed_after, 0);
    const uint64_t crushed_step = h_.tree().physics_frames();
    // Half a second into the wait, so the HUD's request arrives while the first one is still
    // pending.
    h_.physics_steps(30);
    hud()->get_node_as<LevelBase>("..")->restart_level_safe(); // the HUD's own request
    const int loads_before = loads_;
    steps_until([&] { return h_.tree().reload_count() > 0; }, 200);
    // The crush step is the first of the 120 steps of the wait.
    EXPECT_EQ(h_.tree().physics_frames() - crushed_step + 1, 120u);
    EXPECT_EQ(h_.tree().reload_count(), 1);
    EXPECT_EQ(loads_, loads_before + 1);
    // Long enough for a second wait of 2.0 s to run out, had the HUD's request started one.
    h_.seconds(3.0);
    EXPECT_EQ(h_.tree().reload_count(), 1);
    // The new level starts over in the past with a fresh robot.
    EXPECT_FALSE(level()->is_future());
    EXPECT_FALSE(player()->is_dying());
    EXPECT_EQ(eco_->get_current_level_id(), "scenes/maps/test/TestLevel");
}

// Right held down since before the crush: the reloaded level's robot stands
// until the key is let go and pressed again, as after a loading screen.
TEST_F(LevelBaseTest, AKeyHeldThroughTheCrushReloadWaitsForAFreshPress) {
    h_.bind("move_right", {rw::key::kD});
    start(kInsideFutureBlockX);
    // Pressed as a real key after the level has started and never released before the reload, so
    // the new level meets it already down.
    h_.key(rw::key::kD, true);
    switch_time();
    ASSERT_GT(steps_until([&] { return h_.tree().reload_count() > 0; }, 400), 0);
    // Taken after the reload, so it is where the new robot stands, not where the old one was
    // crushed.
    const float spawn = player()->global_position().x;
    h_.physics_steps(30);
    EXPECT_FLOAT_EQ(player()->global_position().x, spawn) << "right is still held";

    h_.key(rw::key::kD, false);
    h_.key(rw::key::kD, true);
    h_.physics_steps(30);
    EXPECT_GT(player()->global_position().x, spawn + 20.0f);
}

// A hole through the floor of both eras: the robot falls out of the map's
// bottom edge, dies as in a crush and the level reloads.
TEST_F(LevelBaseTest, FallingBelowTheMapKillsTheRobotAndReloadsTheLevel) {
    // 11 * 16 + 8 = 184, the middle of cell 11, which is the centre of the three-cell hole cut
    // below in cells 10 to 12.
    LevelPlan p = plan(11.0f * kTile + 8.0f, /*with_hud=*/true);
    for (auto* rows : {&p.nature, &p.trash}) {
        rows->back().replace(10, 3, "...");
    }
    start_level(p);
    // The number of rows times the tile height gives the map's lower edge, which the level must
    // hand to the robot as its fall limit.
    const float map_bottom = float(p.nature.size()) * kTile;
    EXPECT_FLOAT_EQ(player()->fall_limit(), map_bottom);
    ASSERT_GT(steps_until([&] { return player()->is_dying(); }, 120), 0);
    EXPECT_GT(player()->global_position().y, map_bottom);
    // The upper bound shows that the death comes within a tile of the edge and not after a long
    // fall.
    EXPECT_LT(player()->global_position().y, map_bottom + 16.0f);
    ASSERT_GT(steps_until([&] { return hud()->crushed_screens > 0; }, 120), 0);
    ASSERT_GT(steps_until([&] { return h_.tree().reload_count() > 0; }, 200), 0);
    h_.physics_steps(2);
    EXPECT_FALSE(player()->is_dying());
}

TEST_F(LevelBaseTest, LeavingDuringTheRestartWaitDropsTheRestart) {
    start(kInsideFutureBlockX);
    switch_time();
    // The robot's physics going off is used as the sign that its death has run its course; 30
    // frames later the player leaves, inside the 2.0 s wait.
    ASSERT_GT(steps_until([&] { return player()->is_physics_processing() == false; }, 200), 0);
    h_.frames(30);
    h_.press("ui_cancel");
    h_.frames(1);
    ASSERT_EQ(h_.tree().current_scene()->name(), "MainMenu");
    // Outlasts the rest of the wait, so a restart that survived leaving would show up in the
    // reload count.
    h_.seconds(3.0);
    EXPECT_EQ(h_.tree().reload_count(), 0);
    EXPECT_EQ(h_.tree().current_scene()->name(), "MainMenu");
}

TEST_F(LevelBaseTest, HudFollowsTheChargeAndTheLedger) {
    start(kSafeX, /*with_hud=*/true);
    EXPECT_EQ(hud()->ledger, eco_);
    EXPECT_EQ(hud()->ledger_calls, 1);
    player()->set_current_health(50.0);
    // Drops the reports made so far, so the two entries checked next belong to the two steps that
    // follow, one for each.
    hud()->health.clear();
    h_.physics_steps(2);
    ASSERT_EQ(hud()->health.size(), 2u);
    // In the past the charge refills by 20 a second: two steps of 1/60 s add about 0.667, giving
    // 50.667 at the second report.
    EXPECT_NEAR(hud()->health[1], 50.0 + 2 * 20.0 / 60.0, 1e-9);
}

TEST_F(LevelBaseTest, FinalSequenceShowsTheFutureFadesAndHandsOverTheTarget) {
    // The changer hangs on the root and not on the level, and is there before the level starts,
    // ready to record the scene it is asked for.
    auto* changer = static_cast<RecordingChanger*>(
        h_.tree().root()->add_child(std::make_unique<RecordingChanger>()));
    LevelBase* lvl = start();
    rw::Camera2D* cam = player()->camera();
    const rw::Vec2 zoom = cam->zoom();
    const rw::Vec2 robot_at = player()->global_position();
    // Given a speed so that the zero velocity checked below shows the sequence stopping the robot.
    player()->set_velocity({80.0f, 0.0f});
    rw::TaskHandle run =
        lvl->play_final_sequence("scenes/ui/ending_screen", robot_at + rw::Vec2(100, 0));
    // No frame has run since the call, so the checks from here to the fade node cover what the
    // sequence does at once.
    EXPECT_TRUE(run.is_running());
    EXPECT_TRUE(lvl->is_future());
    EXPECT_FALSE(player()->is_physics_processing());
    EXPECT_EQ(player()->velocity(), rw::Vec2());
    const CueLog::Cue* cue = cues_.last("future_changed");
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(CueLog::volume_of(cue), -3.0);
    ASSERT_TRUE(cue->options.has("pitch"));
    EXPECT_DOUBLE_EQ(cue->options.find("pitch")->as_real(), 0.85);
    ASSERT_NE(lvl->get_node("FinalSequenceFade"), nullptr);
    EXPECT_EQ(lvl->child(lvl->child_count() - 1)->name(), "FinalSequenceFade");
    // A second call starts nothing; input is off.
    EXPECT_FALSE(lvl->play_final_sequence("elsewhere", {}).is_running());
    // Both the switch and leaving to the menu are tried, and neither may take effect during the
    // sequence.
    switch_time();
    h_.press("ui_cancel");
    h_.frames(1);
    EXPECT_EQ(h_.tree().current_scene(), lvl);
    EXPECT_EQ(cues_.count("time_switch_ok"), 0u);

    // An empty charge does not throw the last view back to the past.
    player()->set_current_health(0.0);
    h_.seconds(1.0);
    EXPECT_TRUE(lvl->is_future());
    EXPECT_EQ(cues_.count("time_auto_eject"), 0u);
    // After about 1 s the camera has finished its move but the screen is only partly dark, so the
    // next scene must not be asked for yet.
    EXPECT_TRUE(changer->calls.empty());
    EXPECT_EQ(cam->zoom(), zoom * 1.25f);
    // The target lies 100 px to the right of the robot, and the camera shifts 18 px that way with
    // no change in height.
    EXPECT_TRUE(cam->offset().is_equal_approx({18.0f, 0.0f}));
    auto* fade = lvl->get_node_as<rw::ColorRect>("FinalSequenceFade/Fade");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->mouse_filter(), rw::MouseFilter::Ignore);
    EXPECT_GT(fade->color().a, 0.4f);
    EXPECT_LT(fade->color().a, 0.8f);
    h_.seconds(0.5);
    EXPECT_FLOAT_EQ(fade->color().a, 1.0f);
    // One entry, holding the first call's target: the request for "elsewhere" left no trace.
    EXPECT_EQ(changer->calls, std::vector<std::string>{"scenes/ui/ending_screen"});
    EXPECT_TRUE(run.is_completed());
}

} // namespace
} // namespace rewild::test
