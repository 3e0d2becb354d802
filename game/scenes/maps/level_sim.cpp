/*
 * Connects the game to the simulation runner at two moments. The setup hook fills the class
 * registry of the app's tree and installs the services there. The summary provider keeps nothing
 * between calls and looks up the level and the robot afresh in the tree it is given.
 */
#include "game/scenes/maps/level_sim.h"

#include "engine/app/sim_runner.h"
#include "engine/resources/class_registry.h"
#include "game/scenes/maps/era_peek.h"
#include "game/scenes/maps/level_base.h"
#include "game/scenes/player/player.h"
#include "game/scenes/register_game_types.h"
#include "game/services/groups.h"

namespace rewild {

namespace {

rw::json::Json player_summary(const Player& robot) {
    rw::json::Json p = rw::json::Json::object();
    rw::Vec2 at = robot.global_position();
    p["x"] = at.x;
    p["y"] = at.y;
    p["health"] = robot.current_health();
    p["is_in_future"] = robot.is_in_future();
    p["is_dying"] = robot.is_dying();
    p["on_floor"] = robot.is_on_floor();
    return p;
}

} // namespace

void register_level_sim(rw::SimRegistry& registry) {
    registry.add_setup_hook([](rw::App& app) {
        register_game_types(rw::ClassRegistry::of(app.tree()));
        install_game_services(app.tree());
    });
    registry.add_summary_provider([](rw::App& app, rw::json::Json& summary) {
        rw::SceneTree& tree = app.tree();
        auto* level = dynamic_cast<LevelBase*>(tree.current_scene());
        // Found by group rather than through the level, so the robot is reported even when the
        // current scene is not a `LevelBase`.
        auto* robot = dynamic_cast<Player*>(tree.get_first_node_in_group(groups::kPlayer));
        summary["player"] = robot ? player_summary(*robot) : rw::json::Json();
        if (!level) {
            summary["level"] = rw::json::Json();
            // Without a level the `peek` key is left out altogether, while `level` is present as
            // null.
            return;
        }
        rw::json::Json l = rw::json::Json::object();
        l["id"] = level->level_id();
        l["is_future"] = level->is_future();
        l["reloads"] = tree.reload_count();
        summary["level"] = std::move(l);
        rw::json::Json peek = rw::json::Json::object();
        const EraPeek* era_peek = level->era_peek();
        // A level without an `EraPeek` reports both flags as false.
        peek["active"] = era_peek && era_peek->is_active();
        peek["would_crush"] = era_peek && era_peek->would_crush();
        summary["peek"] = std::move(peek);
    });
}

} // namespace rewild
