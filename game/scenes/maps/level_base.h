#pragma once
// The level controller (`level_base`) on the root of every level scene. It
// owns the level's era and is the only place that changes it: the switch
// action with its cooldown and charge rule, the automatic return to the past
// when the charge runs out, the robot's crush turned into the crushed screen
// and a reload (a robot that falls below the map dies the same way), and the
// final sequence towards the ending.
//
// Children it needs (its scene contract), by these paths: `World` with the tile layers
// `World/NatureLayer` and `World/TrashLayer`; the scrolling `Background` with
// the layers `Background/NatureBackground` and `Background/TrashBackground`;
// `CanvasModulate`; the robot `Player`; optionally the HUD `UI`.

#include "engine/core/math.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_contract.h"
#include "engine/scene/task.h"
#include "game/datas/SceneChanger/final_sequence.h"

#include <string>

namespace rw {
class CanvasItem;
class CanvasModulate;
class ClassRegistry;
class Node2D;
class TileLayer;
} // namespace rw

namespace rewild {

class EraPeek;
class LevelHud;
class Player;

class LevelBase : public rw::Node, public FinalSequence {
public:
    static constexpr double kTimeCooldownDuration = 2.0;
    // A switch from the past needs more charge than this.
    static constexpr double kMinSwitchCharge = 5.0;
    static constexpr double kRestartDelay = 2.0;
    static constexpr double kBackgroundFadeTime = 0.5;
    // A level whose ground cannot be read is not played: one error line names
    // the map and the game goes back to the main menu; without one, the level
    // stays halted on the error (nothing falls, nothing is retried).

    static constexpr const char* kWorldPath = "World";
    static constexpr const char* kNatureLayerPath = "World/NatureLayer";
    static constexpr const char* kTrashLayerPath = "World/TrashLayer";
    static constexpr const char* kNatureBackgroundPath = "Background/NatureBackground";
    static constexpr const char* kTrashBackgroundPath = "Background/TrashBackground";
    static constexpr const char* kCanvasModulatePath = "CanvasModulate";
    static constexpr const char* kPlayerPath = "Player";
    static constexpr const char* kUiPath = "UI";

    LevelBase();
    const char* type_name() const override { return "level_base"; }
    static void register_type(rw::ClassRegistry& registry);
    static const rw::SceneContract& scene_contract();

    // Applies `is_future` to tiles, robot, audio, director, backgrounds,
    // tint, props and ledger, in that order.
    void update_world_state();
    // The robot's `player_crushed`: the crushed screen, then a restart.
    void show_game_over();
    // Reloads the level 2.0 s from now, unless this level is gone by then;
    // what is held then reads as released until pressed again.
    void restart_level_safe();
    // Stops the robot, shows the future, leans the camera towards the exit,
    // fades to black and hands `target_scene_path` to the scene changer. A
    // second call returns at once (an empty handle).
    rw::TaskHandle play_final_sequence(std::string target_scene_path,
                                       rw::Vec2 trigger_position) override;

    // The level id announced to the ledger: the scene this level was
    // instanced from, or the node's name.
    std::string level_id() const;

    bool is_future() const { return is_future_; }
    rw::Node* eco_polish_director() const { return eco_polish_director_.get(); }
    EraPeek* era_peek() const { return era_peek_.get(); }
    double time_cooldown_timer() const { return time_cooldown_timer_; }

    bool final_sequence_started() const override { return final_sequence_started_; }
    Player* player() const;

protected:
    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) override;
    void _input(rw::InputEvent& event) override;

private:
    // The map a tile layer could not read, or empty when both eras' ground is there.
    std::string unreadable_map() const;
    void refuse_to_start(const std::string& map_path);
    void try_switch_time();
    void auto_return_to_past();
    void create_director();
    void create_era_peek();
    void set_fall_limit(Player& robot) const;
    void fade_backgrounds();
    LevelHud* find_hud() const;
    rw::Task restart_after_delay();
    rw::Task final_sequence(std::string target_scene_path, rw::Vec2 trigger_position);

    bool is_future_ = false;
    rw::NodeRef<rw::Node> eco_polish_director_;
    rw::NodeRef<EraPeek> era_peek_;
    double time_cooldown_timer_ = 0.0;
    bool final_sequence_started_ = false;
    uint64_t hud_health_connection_ = 0;
    rw::NodeRef<rw::Node2D> world_;
    rw::NodeRef<rw::TileLayer> nature_layer_;
    rw::NodeRef<rw::TileLayer> trash_layer_;
    rw::NodeRef<rw::CanvasItem> nature_background_;
    rw::NodeRef<rw::CanvasItem> trash_background_;
    rw::NodeRef<rw::CanvasModulate> canvas_modulate_;
    rw::NodeRef<Player> player_;
    // Anything may stand in for the HUD; it is used through LevelHud.
    rw::NodeRef<rw::Node> ui_;
};

} // namespace rewild
