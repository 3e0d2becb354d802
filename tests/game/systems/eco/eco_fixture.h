#pragma once
// Small levels for the spot and future-effect tests, built in code: a ledger
// (optional) at the top of a headless tree, a HUD stand-in in `eco_ui` that
// writes down every call, a robot body named `Player`, and spots with a
// square shape, a `DirtyVisual` holding one polygon and a `CleanVisual`.

#include "engine/physics/character_body_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/polygon_2d.h"
#include "game/services/groups.h"
#include "game/systems/eco/eco_future_effect.h"
#include "game/systems/eco/eco_manager.h"
#include "game/systems/eco/eco_object.h"
#include "game/systems/eco/eco_ui.h"
#include "tests/support/harness.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rewild::test {

using Calls = std::vector<std::string>;

class HudStandIn : public rw::Node, public EcoUi {
public:
    HudStandIn() : rw::Node("UI") {}
    void show_interaction_prompt(const std::string& text) override {
        calls.push_back("prompt " + text);
    }
    void hide_interaction_prompt() override { calls.push_back("hide"); }
    void show_eco_popup(rw::Vec2 at, int64_t points) override {
        calls.push_back(fmt::format("popup {},{} {}", at.x, at.y, points));
    }
    Calls take() { return std::exchange(calls, {}); }
    Calls calls;
};

inline constexpr float kSpotSize = 32.0f;

inline std::unique_ptr<EcoObject> make_spot(const std::string& name, const std::string& eco_id,
                                            rw::Vec2 at, CleanupMode mode = CleanupMode::OnTouch) {
    auto spot = std::make_unique<EcoObject>();
    spot->set_name(name);
    spot->set_eco_id(eco_id);
    spot->set_cleanup_mode(mode);
    spot->set_position(at);
    spot->add_new<rw::CollisionShape2D>("CollisionShape2D")->set_size({kSpotSize, kSpotSize});
    auto* dirty = spot->add_new<rw::CanvasItem2D>("DirtyVisual");
    dirty->add_new<rw::Polygon2D>("Blob")->set_polygon({{-8, 0}, {8, 0}, {0, -8}});
    spot->add_new<rw::CanvasItem2D>("CleanVisual");
    return spot;
}

// The harness with a level node `Level` (a 2D node) as the scene, a HUD
// stand-in, a robot far from everything and, unless asked otherwise, a ledger.
class EcoFixture : public ::testing::Test {
protected:
    void SetUp() override { build(true); }

    void build(bool with_ledger) {
        if (with_ledger && !eco_) {
            eco_ = h_.tree().root()->add_new<EcoManager>();
        }
        auto level = std::make_unique<rw::CanvasItem2D>("Level");
        hud_ = level->add_new<HudStandIn>();
        hud_->add_to_group(groups::kEcoUi);
        h_.set_scene(std::move(level));
    }
    rw::Node2D* level() { return dynamic_cast<rw::Node2D*>(h_.scene()); }
    EcoObject* add_spot(const std::string& name, const std::string& eco_id, rw::Vec2 at,
                        CleanupMode mode = CleanupMode::OnTouch) {
        return dynamic_cast<EcoObject*>(level()->add_child(make_spot(name, eco_id, at, mode)));
    }
    rw::CharacterBody2D* add_robot(rw::Vec2 at = {-500, -500}) {
        auto* robot = level()->add_new<rw::CharacterBody2D>("Player");
        robot->add_to_group("player");
        robot->add_new<rw::CollisionShape2D>("Shape")->set_size({12, 20});
        robot->set_global_position(at);
        return robot;
    }
    // Puts the body there and runs one frame (one physics step).
    void move(rw::Node2D* body, rw::Vec2 to) {
        body->set_global_position(to);
        h_.frames(1);
    }
    static bool shape_disabled(EcoObject* spot) {
        return spot->get_node_as<rw::CollisionShapeBase>("CollisionShape2D")->is_disabled();
    }

    rw::test::Harness h_;
    EcoManager* eco_ = nullptr;
    HudStandIn* hud_ = nullptr;
};

} // namespace rewild::test
