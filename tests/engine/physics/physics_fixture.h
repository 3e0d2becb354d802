/*
 * Builds a tiny scene for each test and drives it one physics step at a time. SetUp puts an empty
 * root node into the tree, and the helpers hang tiles, boxes and hooks below it. Ownership moves
 * to the tree, so the raw pointers handed back are good only while their nodes live there. Bodies
 * slide inside the tree's physics step: step() fills a list, and a hook node reads that list when
 * the tree calls it.
 */
#pragma once
// A small level for physics tests: a scene root, tile layers made from text
// rows ('#' solid, '=' one-way, '.' empty) and helpers for bodies and areas.

#include "engine/physics/area_2d.h"
#include "engine/physics/character_body_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/tile_layer.h"
#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rw::test {

// Runs a callback in its physics step, so tests can act mid-step as game code does.
class StepHook : public Node {
public:
    using Node::Node;
    std::function<void()> fn;

protected:
    void _physics_process(double) override {
        if (fn) {
            fn();
        }
    }
};

class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float kTile = 16.0f;
    // At this step length a velocity of 300 moves a body 300 / 60 = 5 px per step.
    static constexpr double kStep = 1.0 / 60.0;

    void SetUp() override {
        auto scene = std::make_unique<Node2D>("Level");
        // The raw pointer has to be taken first, because the move in the next statement empties
        // the unique_ptr.
        level_ = scene.get();
        tree_.set_current_scene(std::move(scene));
        world_ = &tree_.system<PhysicsWorld>();
    }

    // The first row sets the grid width, so all rows should have the same length. {"...", "###"}
    // gives a 3x2 grid whose solid row starts 16 px down.
    TileLayer* add_tiles(const std::vector<std::string>& rows, const std::string& name = "Tiles") {
        auto grid = std::make_shared<TileGrid>();
        grid->resize(static_cast<int>(rows.empty() ? 0 : rows[0].size()),
                     static_cast<int>(rows.size()));
        grid->tileset.tile_width = grid->tileset.tile_height = static_cast<int>(kTile);
        // Tile 1 is solid, tile 2 a one-way platform.
        grid->tileset.collision = {TileCollision::Full, TileCollision::OneWay};
        for (size_t y = 0; y < rows.size(); ++y) {
            for (size_t x = 0; x < rows[y].size(); ++x) {
                char c = rows[y][x];
                // Cell values count from 1 because 0 means empty, so tile 1 uses collision entry
                // 0. Characters other than '#' and '=' also become empty cells.
                grid->set(int(x), int(y), c == '#' ? 1u : c == '=' ? 2u : 0u);
            }
        }
        auto* layer = level_->add_new<TileLayer>(name);
        layer->set_grid(grid);
        return layer;
    }

    // The shape is added before the object joins its parent, so the object enters the tree
    // complete. The position is relative to that parent, or to the level root when none is given.
    template <class T>
    T* add_box_object(const std::string& name, Vec2 pos, Vec2 size, Node* parent = nullptr) {
        auto obj = std::make_unique<T>(name);
        obj->set_position(pos);
        obj->template add_new<CollisionShape2D>("Shape")->set_size(size);
        return dynamic_cast<T*>((parent ? parent : level_)->add_child(std::move(obj)));
    }
    CharacterBody2D* add_body(const std::string& name, Vec2 pos, Vec2 size = {12, 16}) {
        return add_box_object<CharacterBody2D>(name, pos, size);
    }
    StaticBody2D* add_wall(const std::string& name, Vec2 pos, Vec2 size) {
        return add_box_object<StaticBody2D>(name, pos, size);
    }
    Area2D* add_area(const std::string& name, Vec2 pos, Vec2 size) {
        return add_box_object<Area2D>(name, pos, size);
    }
    StepHook* add_hook(std::function<void()> fn) {
        auto* hook = level_->add_new<StepHook>("Hook");
        hook->fn = std::move(fn);
        return hook;
    }

    // One physics step in which `bodies` move and slide, in order.
    void step(std::initializer_list<CharacterBody2D*> bodies) {
        movers_.assign(bodies.begin(), bodies.end());
        // The hook is made on the first call and reused. It reads movers_ when it runs, so each
        // call can name other bodies.
        if (!mover_hook_) {
            mover_hook_ = add_hook([this] {
                for (auto* b : movers_) {
                    b->move_and_slide();
                }
            });
        }
        tree_.step_frame(kStep, 1);
        // Without this, a later step_frame called directly by a test would move the same bodies
        // again.
        movers_.clear();
    }

    SceneTree tree_;
    Node2D* level_ = nullptr;
    PhysicsWorld* world_ = nullptr;

private:
    std::vector<CharacterBody2D*> movers_;
    StepHook* mover_hook_ = nullptr;
};

// Records every report of an area as "+Name" / "-Name".
// The connections end with the log.
struct AreaLog : Object {
    std::vector<std::string> events;
    // Areas get an "area" prefix, so a body and an area of the same name stay distinct. Several
    // watched areas share one list, in order of arrival.
    void watch(Area2D& area) {
        area.body_entered.connect_fn(this, [this](Node* n) { events.push_back("+" + n->name()); });
        area.body_exited.connect_fn(this, [this](Node* n) { events.push_back("-" + n->name()); });
        area.area_entered.connect_fn(this,
                                     [this](Node* n) { events.push_back("area+" + n->name()); });
        area.area_exited.connect_fn(this,
                                    [this](Node* n) { events.push_back("area-" + n->name()); });
    }
    // Hands over the events and leaves the list empty, so the next check sees only newer reports.
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

} // namespace rw::test
