#pragma once
// Small worlds for the level, robot and box tests, built in code: tile layers
// from text rows ('#' solid, '.' empty), a robot with the children its scene
// gives it, boxes, a level around them, and the audio and ledger services with
// every played cue recorded.

#include "engine/physics/character_body_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/animated_sprite_2d.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_item_2d.h"
#include "engine/render/canvas_modulate.h"
#include "engine/render/parallax_background.h"
#include "engine/render/sprite_frames.h"
#include "engine/render/tile_layer.h"
#include "game/datas/audio/audio_manager.h"
#include "game/scenes/maps/level_base.h"
#include "game/scenes/objects/time_object.h"
#include "game/scenes/player/player.h"
#include "game/systems/eco/eco_manager.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rewild::test {

inline constexpr float kTile = 16.0f;
// The robot's shape: 12 x 20, its bottom 12 px below the body's origin.
inline constexpr rw::Vec2 kRobotShape{12.0f, 20.0f};
inline constexpr rw::Vec2 kRobotShapeOffset{0.0f, 2.0f};
inline constexpr float kRobotFeet = 12.0f;

// Every cue the audio service was asked for, in order.
class CueLog : public rw::Object {
public:
    struct Cue {
        std::string name;
        rw::Dictionary options;
        uint64_t physics_step = 0;
    };

    void listen(AudioManager& audio, const rw::SceneTree& tree) {
        audio.event_played.connect_fn(this, [this, &tree](std::string name, rw::Dictionary o) {
            cues.push_back({std::move(name), std::move(o), tree.physics_frames()});
        });
    }
    size_t count(const std::string& name) const {
        size_t n = 0;
        for (const Cue& c : cues) {
            n += c.name == name ? 1 : 0;
        }
        return n;
    }
    const Cue* last(const std::string& name) const {
        for (auto it = cues.rbegin(); it != cues.rend(); ++it) {
            if (it->name == name) {
                return &*it;
            }
        }
        return nullptr;
    }
    std::vector<uint64_t> steps_of(const std::string& name) const {
        std::vector<uint64_t> steps;
        for (const Cue& c : cues) {
            if (c.name == name) {
                steps.push_back(c.physics_step);
            }
        }
        return steps;
    }
    static std::optional<double> volume_of(const Cue* cue) {
        if (!cue || !cue->options.has("volume_db")) {
            return std::nullopt;
        }
        return cue->options.find("volume_db")->as_real();
    }
    void clear() { cues.clear(); }

    std::vector<Cue> cues;
};

// Both eras share the floor (top at y = 64); the future has a block over
// cells 20 to 22, rows 2 and 3, where the past is open.
inline const std::vector<std::string> kBlockedFutureNature = {
    "#......................................#", "#......................................#",
    "#......................................#", "#......................................#",
    "########################################",
};
inline const std::vector<std::string> kBlockedFutureTrash = {
    "#......................................#", "#......................................#",
    "#...................###................#", "#...................###................#",
    "########################################",
};

inline std::shared_ptr<rw::TileGrid> grid_from_rows(const std::vector<std::string>& rows) {
    auto grid = std::make_shared<rw::TileGrid>();
    grid->resize(static_cast<int>(rows.empty() ? 0 : rows[0].size()),
                 static_cast<int>(rows.size()));
    grid->tileset.tile_width = grid->tileset.tile_height = static_cast<int>(kTile);
    grid->tileset.collision = {rw::TileCollision::Full};
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            grid->set(int(x), int(y), rows[y][x] == '#' ? 1u : 0u);
        }
    }
    return grid;
}

inline std::unique_ptr<rw::TileLayer> make_tiles(const std::string& name,
                                                 const std::vector<std::string>& rows) {
    auto layer = std::make_unique<rw::TileLayer>(name);
    layer->set_grid(grid_from_rows(rows));
    return layer;
}

inline std::shared_ptr<rw::SpriteFrames> robot_frames() {
    auto frames = std::make_shared<rw::SpriteFrames>();
    frames->add_animation("idle");
    frames->add_animation("walk");
    return frames;
}

// A robot with a body shape, its sprite, camera and explosion, standing with
// its feet at `feet` (the body's origin is kRobotFeet above them).
inline std::unique_ptr<Player> make_player(rw::Vec2 feet, double max_health = 100.0) {
    auto robot = std::make_unique<Player>();
    robot->set_position({feet.x, feet.y - kRobotFeet - 0.05f});
    robot->set_max_health(max_health);
    auto* shape = robot->add_new<rw::CollisionShape2D>("CollisionShape2D");
    shape->set_size(kRobotShape);
    shape->set_position(kRobotShapeOffset);
    auto* sprite = robot->add_new<rw::AnimatedSprite2D>("AnimatedSprite2D");
    sprite->set_sprite_frames(robot_frames());
    sprite->set_animation("idle");
    auto* cam = robot->add_new<rw::Camera2D>("Camera2D");
    cam->set_zoom({2.0f, 2.0f});
    auto* boom = robot->add_new<rw::AnimatedSprite2D>("ExplosionSprite");
    auto boom_frames = std::make_shared<rw::SpriteFrames>();
    boom_frames->add_animation("explode");
    boom_frames->set_animation_loop("explode", false);
    boom->set_sprite_frames(boom_frames);
    boom->set_animation("explode");
    boom->hide();
    return robot;
}

// The canvas side of a drawn body (visibility, tint).
inline rw::CanvasItem* drawn(rw::Node* body) { return dynamic_cast<rw::CanvasItem*>(body); }

// A 16 x 16 box resting with its bottom on `floor_y`, centred on `x`.
inline std::unique_ptr<TimeObject> make_box(const std::string& name, float x, float floor_y) {
    auto box = std::make_unique<TimeObject>();
    box->set_name(name);
    box->set_position({x, floor_y - kTile * 0.5f - 0.05f});
    auto* past = box->add_new<rw::Drawn2D<rw::CharacterBody2D>>("PastBox");
    past->add_new<rw::CollisionShape2D>("CollisionShape2D")->set_size({kTile, kTile});
    auto* heap = box->add_new<rw::Drawn2D<rw::StaticBody2D>>("FutureTrash");
    heap->add_new<rw::CollisionShape2D>("CollisionShape2D")->set_size({kTile, kTile});
    return box;
}

struct LevelPlan {
    std::vector<std::string> nature;
    std::vector<std::string> trash;
    rw::Vec2 player_feet;
    // Boxes as (centre x, floor y).
    std::vector<rw::Vec2> boxes;
    std::string name = "TestLevel";
    std::string scene_path = "scenes/maps/test/TestLevel";
    // Adds more children (a HUD, props) to every instance of the level.
    std::function<void(LevelBase&)> extra;
};

// One open room with the same floor (top at y = 64) in both eras, the robot
// standing on it at x = 100.
inline LevelPlan open_room_plan() {
    LevelPlan plan;
    plan.nature = {"#..............................#", "#..............................#",
                   "#..............................#", "#..............................#",
                   "################################"};
    plan.trash = plan.nature;
    plan.player_feet = {100.0f, 64.0f};
    return plan;
}

inline std::unique_ptr<LevelBase> make_level(const LevelPlan& plan) {
    auto level = std::make_unique<LevelBase>();
    level->set_name(plan.name);
    level->set_scene_file_path(plan.scene_path);
    auto* world = level->add_new<rw::CanvasItem2D>("World");
    world->add_child(make_tiles("NatureLayer", plan.nature));
    world->add_child(make_tiles("TrashLayer", plan.trash));
    auto* bg = level->add_new<rw::ParallaxBackground>("Background");
    bg->add_new<rw::ParallaxLayer>("NatureBackground");
    bg->add_new<rw::ParallaxLayer>("TrashBackground");
    level->add_new<rw::CanvasModulate>("CanvasModulate");
    level->add_child(make_player(plan.player_feet));
    int n = 0;
    for (rw::Vec2 b : plan.boxes) {
        level->add_child(make_box("Box" + std::to_string(++n), b.x, b.y));
    }
    if (plan.extra) {
        plan.extra(*level);
    }
    return level;
}

class SceneFixture : public ::testing::Test {
protected:
    static constexpr double kStep = rw::test::Harness::kFrame;

    void SetUp() override {
        rw::Node* root = h_.tree().root();
        audio_ = static_cast<AudioManager*>(root->add_child(std::make_unique<AudioManager>()));
        eco_ = static_cast<EcoManager*>(root->add_child(std::make_unique<EcoManager>()));
        cues_.listen(*audio_, h_.tree());
    }

    // The level becomes the current scene; a reload builds it again from the plan.
    LevelBase* start_level(const LevelPlan& plan) {
        h_.tree().set_scene_loader(
            [this, plan](const std::string& id) -> std::unique_ptr<rw::Node> {
                ++loads_;
                if (id == plan.scene_path) {
                    return make_level(plan);
                }
                if (id == LevelBase::kMainMenuScene) {
                    auto menu = std::make_unique<rw::Node>("MainMenu");
                    menu->set_scene_file_path(id);
                    return menu;
                }
                return nullptr;
            });
        h_.set_scene(make_level(plan));
        return level();
    }
    LevelBase* level() { return dynamic_cast<LevelBase*>(h_.tree().current_scene()); }
    Player* player() { return level() ? level()->player() : nullptr; }

    int count_progress(const std::string& line) {
        int n = 0;
        for (const auto& text : h_.log().texts(rw::LogLevel::Progress)) {
            n += text == line ? 1 : 0;
        }
        return n;
    }
    // Steps until `done` holds (at most `limit` steps); the steps taken, or -1.
    int steps_until(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            h_.physics_steps(1);
            if (done()) {
                return i;
            }
        }
        return -1;
    }

    rw::test::Harness h_;
    AudioManager* audio_ = nullptr;
    EcoManager* eco_ = nullptr;
    CueLog cues_;
    int loads_ = 0;
};

} // namespace rewild::test
