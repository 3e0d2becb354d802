/*
 * Runs a level that exists in two eras, past and future, and moves the robot between them.
 * `_ready` binds the scene's nodes, creates the director and the era peek, and brings everything
 * in line with the first era. After that `is_future_` is the one state the rest follows: a switch
 * by the player, a forced return or the final sequence sets it and then calls
 * `update_world_state`, which passes it on to tiles, robot, sound, backgrounds and time objects. A
 * crush reloads the scene after a delay, and the final sequence fades to black and hands over to
 * the next level.
 */
#include "game/scenes/maps/level_base.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/canvas_modulate.h"
#include "engine/render/tile_layer.h"
#include "engine/resources/class_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/color_rect.h"
#include "game/datas/SceneChanger/level_changer.h"
#include "game/datas/audio/audio_cue.h"
#include "game/datas/audio/audio_manager.h"
#include "game/scenes/maps/era_peek.h"
#include "game/scenes/maps/level_hud.h"
#include "game/scenes/player/player.h"
#include "game/services/game_service.h"
#include "game/services/groups.h"
#include "game/systems/eco/eco_manager.h"
#include "game/systems/era/time_state_receiver.h"
#include "game/systems/presentation/eco_polish_director.h"
#include "game/systems/presentation/level_director.h"

namespace rewild {

// The level writes nothing to the error log: each service it asks for with find_service is skipped
// without a word when it is missing.

namespace {

const rw::Color kPastTint{1.0f, 1.0f, 1.0f, 1.0f};
const rw::Color kFutureTint{0.3f, 0.3f, 0.35f, 1.0f};

// Multiplies the camera's zoom at the start of the sequence: 2.0 becomes 2.5.
constexpr float kFinalZoomFactor = 1.25f;
constexpr double kFinalCameraTime = 0.75;
// The share of the way from the robot to the trigger that the camera leans: 100 pixels away gives
// an offset of 18.
constexpr float kFinalCameraLean = 0.18f;
// The veil starts to darken while the camera is still moving (0.55 against 0.75 s) and is fully
// black at 0.55 + 0.85 = 1.4 s.
constexpr double kFinalFadeDelay = 0.55;
constexpr double kFinalFadeTime = 0.85;
constexpr int kFinalFadeLayer = 100;

// Showing and enabling go together, so a layer is not left visible but disabled, or the reverse. A
// null layer is passed over.
void set_layer_state(rw::TileLayer* layer, bool on) {
    if (layer) {
        layer->set_shown(on);
        layer->set_enabled(on);
    }
}

void set_layer_updates(rw::TileLayer* layer, bool on) {
    if (layer) {
        layer->set_process_mode(on ? rw::ProcessMode::Inherit : rw::ProcessMode::Disabled);
    }
}

void set_opacity(rw::CanvasItem* item, float alpha) {
    if (item) {
        // Only alpha changes; a tint the item already has is kept.
        item->set_modulate(item->modulate().with_alpha(alpha));
    }
}

// Adds an opacity fade of `item` to `tween`, starting from wherever the
// item's opacity stands when the tween first runs.
void tween_opacity(rw::Tween& tween, rw::CanvasItem* item, float target, double duration) {
    if (!item) {
        return;
    }
    // Reads and writes the opacity through the item's modulate colour, so the red, green and blue
    // parts stay as they are during the fade.
    tween.tween_property<float>([item] { return item->modulate().a; },
                                [item](float a) { set_opacity(item, a); }, target, duration, item);
}

} // namespace

LevelBase::LevelBase() : rw::Node("Level") {}

void LevelBase::register_type(rw::ClassRegistry& registry) {
    registry.add<LevelBase>("level_base", "Node")
        .handler("show_game_over", &LevelBase::show_game_over)
        .handler("restart_level_safe", &LevelBase::restart_level_safe)
        .contract(scene_contract());
}

const rw::SceneContract& LevelBase::scene_contract() {
    // Built once and shared by all levels: it holds paths and member pointers, not nodes, and
    // `_ready` binds it to the particular level. The UI alone is optional, which is why the code
    // below checks for a HUD before each use.
    static const rw::SceneContract contract =
        rw::SceneContract()
            .required(kWorldPath, &LevelBase::world_)
            .required(kNatureLayerPath, &LevelBase::nature_layer_)
            .required(kTrashLayerPath, &LevelBase::trash_layer_)
            .required(kNatureBackgroundPath, &LevelBase::nature_background_)
            .required(kTrashBackgroundPath, &LevelBase::trash_background_)
            .required(kCanvasModulatePath, &LevelBase::canvas_modulate_)
            .required(kPlayerPath, &LevelBase::player_)
            .optional(kUiPath, &LevelBase::ui_);
    return contract;
}

std::string LevelBase::level_id() const {
    // A level that was not loaded from a scene file goes by its node name instead.
    return scene_file_path().empty() ? name() : scene_file_path();
}

Player* LevelBase::player() const {
    return player_.get();
}

LevelHud* LevelBase::find_hud() const {
    // Gives nullptr both when there is no UI and when the UI is some other kind of node.
    return dynamic_cast<LevelHud*>(ui_.get());
}

void LevelBase::_enter_tree() {
    // Before any child is ready, so the ledger knows this level before its
    // eco objects register. A restart of the same level keeps nothing apart.
    auto* eco = find_service<EcoManager>(*this);
    if (!eco) {
        return;
    }
    const std::string id = level_id();
    const std::string current = eco->get_current_level_id();
    // True only on arrival from a different level. With "a" current, entering "b" keeps the state,
    // while entering "a" again or starting with no current level does not.
    const bool keep_existing_state = !current.empty() && current != id;
    eco->begin_level(id, keep_existing_state);
}

void LevelBase::_ready() {
    scene_contract().bind(*this);
    // Checked before anything is connected or created, so a refused level is left without a
    // director or a peek.
    if (std::string broken = unreadable_map(); !broken.empty()) {
        refuse_to_start(broken);
        return;
    }

    // Both backgrounds stay shown from here on; which era is seen depends on their opacity alone,
    // so that they can be cross-faded.
    for (rw::CanvasItem* bg : {nature_background_.get(), trash_background_.get()}) {
        if (bg) {
            bg->show();
        }
    }
    set_opacity(nature_background_.get(), 1.0f);
    set_opacity(trash_background_.get(), 0.0f);

    Player* robot = player();
    rw::Node* ui = ui_.get();
    // The zero test keeps a second `_ready` from connecting again. The captured `hud` is the same
    // node as `ui`, to which the connection is bound.
    if (LevelHud* hud = find_hud(); robot && hud && hud_health_connection_ == 0) {
        hud_health_connection_ = robot->health_changed.connect_fn(
            ui, [hud](double value) { hud->update_sprout_ui(value); });
    }
    if (robot) {
        set_fall_limit(*robot);
    }
    if (robot && !robot->player_crushed.is_connected(this, &LevelBase::show_game_over)) {
        robot->player_crushed.connect(this, &LevelBase::show_game_over);
    }
    if (LevelHud* hud = find_hud()) {
        hud->connect_eco_manager(find_service<EcoManager>(*this));
    }
    // The director has to exist before `update_world_state`, which tells it the era; otherwise it
    // would hear of it only at the first switch.
    create_director();
    create_era_peek();
    update_world_state();
    if (auto* eco = find_service<EcoManager>(*this)) {
        eco->apply_registered_states();
    }
    if (auto* audio = find_service<AudioManager>(*this)) {
        audio->set_time_era(false);
    }
}

void LevelBase::set_fall_limit(Player& robot) const {
    // A robot below the map's bottom edge has left the level for good: it
    // dies as if crushed, so the level reloads.
    rw::TileLayer* layer = nature_layer_.get();
    if (!layer || !layer->grid()) {
        return;
    }
    // The rectangle is in the layer's own coordinates, so its bottom right corner goes through
    // `to_global` before its y becomes the limit. Without a grid there is no bottom edge to
    // measure and no limit is set.
    rw::Rect2 map = layer->get_draw_rect();
    robot.set_fall_limit(layer->to_global(map.position + map.size).y);
}

// A path without a grid means the map did not load. A layer with no path at all is accepted, as it
// never asked for a map. The first bad path is returned, or an empty string when there is none.
std::string LevelBase::unreadable_map() const {
    for (const rw::TileLayer* layer : {nature_layer_.get(), trash_layer_.get()}) {
        if (layer && !layer->map_path().empty() && !layer->grid()) {
            return layer->map_path();
        }
    }
    return {};
}

void LevelBase::refuse_to_start(const std::string& map_path) {
    // This is the one place here that writes to the error log.
    rw::log::error("Level '{}' is not started: its map '{}' is missing or damaged", level_id(),
                   map_path);
    // Stops the half-prepared level from processing while the change to the menu is under way.
    set_process_mode(rw::ProcessMode::Disabled);
    if (rw::SceneTree* t = tree()) {
        t->change_scene_to_file(kMainMenuScene);
    }
}

void LevelBase::create_director() {
    auto* director = add_new<EcoPolishDirector>();
    eco_polish_director_ = director;
    director->setup(this, world_.get(), player(), canvas_modulate_.get());
}

void LevelBase::create_era_peek() {
    // Created with the tile layers already bound, as `setup` takes them from the contract's
    // members.
    auto* peek = add_new<EraPeek>();
    era_peek_ = peek;
    peek->setup(this, nature_layer_.get(), trash_layer_.get(), player());
}

// Passes the current era on but does not choose it: callers set `is_future_` first. Everything
// here can be repeated with the same era, which `_ready` relies on for the first call.
void LevelBase::update_world_state() {
    rw::TileLayer* nature = nature_layer_.get();
    rw::TileLayer* trash = trash_layer_.get();
    set_layer_state(nature, !is_future_);
    set_layer_state(trash, is_future_);
    // The hidden era's layer also stops processing, and takes its mode from its parent again when
    // its era returns.
    set_layer_updates(nature, !is_future_);
    set_layer_updates(trash, is_future_);

    if (Player* robot = player()) {
        robot->change_time_state(is_future_);
    }
    if (auto* audio = find_service<AudioManager>(*this)) {
        audio->set_time_era(is_future_);
    }
    // The member holds the director as a more general type, so the cast finds the interface that
    // takes the era; a missing director is skipped.
    if (auto* director = dynamic_cast<LevelDirector*>(eco_polish_director_.get())) {
        director->set_future_state(is_future_);
    }
    fade_backgrounds();
    if (auto* tint = canvas_modulate_.get()) {
        tint->set_color(is_future_ ? kFutureTint : kPastTint);
    }
    if (rw::SceneTree* t = tree()) {
        const bool future = is_future_;
        t->call_group<TimeStateReceiver>(
            groups::kTimeObjects, [future](TimeStateReceiver& r) { r.change_time_state(future); });
    }
    // Comes after the time objects have been told of the era, so eco states are applied on top of
    // that change.
    if (auto* eco = find_service<EcoManager>(*this)) {
        eco->apply_registered_states();
    }
}

void LevelBase::fade_backgrounds() {
    rw::Tween* tween = create_tween();
    if (!tween) {
        return;
    }
    // Both fades run at once. One after the other, the first background would be gone before the
    // second began to appear.
    tween->set_parallel(true);
    tween_opacity(*tween, nature_background_.get(), is_future_ ? 0.0f : 1.0f, kBackgroundFadeTime);
    tween_opacity(*tween, trash_background_.get(), is_future_ ? 1.0f : 0.0f, kBackgroundFadeTime);
}

void LevelBase::_process(double delta) {
    Player* robot = player();
    if (robot && robot->is_dying()) {
        // The cooldown stands still too while the robot dies.
        return;
    }
    if (time_cooldown_timer_ > 0.0) {
        time_cooldown_timer_ -= delta;
        // Reached once per cooldown: with 0.010 s left and a step of 0.016 the timer drops to
        // -0.006, the HUD is told, and the outer test fails from then on.
        if (time_cooldown_timer_ <= 0.0) {
            if (LevelHud* hud = find_hud()) {
                hud->show_switch_ready(true);
            }
        }
    }
    // The final sequence ends in the future whatever the charge says.
    if (is_future_ && robot && robot->current_health() <= 0.0 && !final_sequence_started_) {
        // Clears `is_future_`, so the condition above does not hold again on the next frame.
        auto_return_to_past();
    }
}

void LevelBase::auto_return_to_past() {
    // Ignores the cooldown and leaves it as it stands.
    is_future_ = false;
    if (LevelHud* hud = find_hud()) {
        hud->play_time_tunnel_effect();
    }
    update_world_state();
    rw::log::progress("Критический разряд! Возврат в прошлое...");
    play_cue(*this, "time_auto_eject", -5.0);
}

void LevelBase::_input(rw::InputEvent& event) {
    if (final_sequence_started_) {
        return;
    }
    // Before the dying test, so the menu stays reachable while the robot dies.
    if (event.is_action_pressed("ui_cancel")) {
        // Leaving for the menu needs neither a robot nor a finished cooldown.
        if (rw::SceneTree* t = tree()) {
            t->change_scene_to_file(kMainMenuScene);
        }
        return;
    }
    Player* robot = player();
    if (robot && robot->is_dying()) {
        return;
    }
    if (event.is_action_pressed("switch_time")) {
        try_switch_time();
    }
}

void LevelBase::try_switch_time() {
    // Tested before the charge, so a press during the cooldown gives the same denial whatever the
    // charge is.
    if (time_cooldown_timer_ > 0.0) {
        play_cue(*this, "time_switch_denied", -9.0);
        return;
    }
    Player* robot = player();
    // Charge is asked for only on the way to the future; going back is free, so the player can
    // leave at low charge. A charge exactly equal to the minimum is refused.
    if (!is_future_ && robot && robot->current_health() <= kMinSwitchCharge) {
        rw::log::progress("Недостаточно заряда для прыжка!");
        play_cue(*this, "time_switch_denied", -8.0);
        return;
    }
    if (LevelHud* hud = find_hud()) {
        hud->play_time_tunnel_effect();
    }
    // The era flips before `update_world_state`, which reads it. The cooldown starts only here, so
    // a refused press costs no time.
    is_future_ = !is_future_;
    time_cooldown_timer_ = kTimeCooldownDuration;
    if (LevelHud* hud = find_hud()) {
        hud->show_switch_ready(false);
    }
    update_world_state();
    play_cue(*this, "time_switch_ok", -4.0);
}

void LevelBase::show_game_over() {
    if (LevelHud* hud = find_hud()) {
        hud->display_lepeshka_screen();
    }
    restart_level_safe();
}

void LevelBase::restart_level_safe() {
    // The task reloads through the tree, so a level outside it starts none.
    if (is_inside_tree()) {
        rw::start_task(this, restart_after_delay());
    }
}

rw::Task LevelBase::restart_after_delay() {
    // Bound to this level: a level freed during the wait never reloads. The
    // wait counts physics steps, as the crush that asked for it came from one.
    co_await rw::wait(kRestartDelay, true);
    // As behind the loading screen: a key still held from the crush does not
    // move the new robot until it is pressed again.
    if (tree()->reload_current_scene()) {
        rw::Input::of(*tree()).hold_back_held_actions();
    }
}

rw::TaskHandle LevelBase::play_final_sequence(std::string target_scene_path,
                                              rw::Vec2 trigger_position) {
    // A second trigger gets an empty handle and leaves the running sequence alone.
    if (final_sequence_started_ || !is_inside_tree()) {
        return {};
    }
    return rw::start_task(this, final_sequence(std::move(target_scene_path), trigger_position));
}

// The path is taken by value so that it lives in the task itself: it is used after the wait, when
// the caller's string may be gone.
rw::Task LevelBase::final_sequence(std::string target_scene_path, rw::Vec2 trigger_position) {
    // Set before the era is forced below, as this flag is what keeps `_process` from sending a
    // robot without charge back to the past. It also ends an era peek.
    final_sequence_started_ = true;
    set_process_input(false);
    if (Player* robot = player()) {
        // Physics is stopped and the speed cleared, so the robot stays where the camera's lean is
        // measured from.
        robot->set_physics_process(false);
        robot->set_velocity({});
    }
    // Set directly, past the cooldown and the charge test of `try_switch_time`. If the level is in
    // the future already, this only repeats the update.
    is_future_ = true;
    update_world_state();
    play_cue(*this, "future_changed", -3.0, 0.85);

    Player* robot = player();
    // Without a robot or its camera the lean is left out and the fade still runs.
    if (rw::Camera2D* cam = robot ? robot->camera() : nullptr) {
        rw::Tween* lean = create_tween();
        lean->set_parallel(true);
        // Both targets are worked out once, now, from the present zoom and the robot's present
        // distance to the trigger.
        lean->tween_property(cam, &rw::Camera2D::zoom, &rw::Camera2D::set_zoom,
                             cam->zoom() * kFinalZoomFactor, kFinalCameraTime);
        lean->tween_property(cam, &rw::Camera2D::offset, &rw::Camera2D::set_offset,
                             (trigger_position - robot->global_position()) * kFinalCameraLean,
                             kFinalCameraTime);
    }

    // A black veil over the whole screen that lets the pointer through.
    auto layer = std::make_unique<rw::CanvasLayer>("FinalSequenceFade");
    layer->set_layer(kFinalFadeLayer);
    auto* fade = layer->add_new<rw::ColorRect>("Fade", rw::Color(0.0f, 0.0f, 0.0f, 0.0f));
    fade->set_anchors_and_offsets_preset(rw::LayoutPreset::FullRect);
    fade->set_mouse_filter(rw::MouseFilter::Ignore);
    // The level owns the veil, so it goes when the level does. `fade` stays usable after the move
    // because the node itself is not copied.
    add_child(std::move(layer));

    // A tween of its own, run step by step: in the parallel `lean` the delay would not hold back
    // the fade.
    rw::Tween* blackout = create_tween();
    blackout->tween_interval(kFinalFadeDelay);
    blackout->tween_property(fade, &rw::ColorRect::color, &rw::ColorRect::set_color,
                             rw::Color(0.0f, 0.0f, 0.0f, 1.0f), kFinalFadeTime);
    // Waiting for the blackout is enough, as it outlasts the camera's movement; the level changes
    // only once the screen is black.
    co_await rw::wait_tween(blackout);

    if (auto* changer = find_service<LevelChanger>(*this)) {
        changer->change_level(target_scene_path);
    }
}

} // namespace rewild
