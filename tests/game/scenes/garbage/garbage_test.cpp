// The first level's litter: the spawner's scatter, drawn from the tree's seed,
// and the pickup of a piece, both with the piece's real scene file.

#include "engine/app/engine_types.h"
#include "engine/physics/character_body_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/animated_sprite_2d.h"
#include "engine/render/render_types.h"
#include "engine/render/tile_layer.h"
#include "engine/resources/resource_services.h"
#include "game/scenes/maps/level_1_garbage_spawner.h"
#include "game/scenes/objects/garbage/garbage_collectible.h"
#include "game/scenes/register_game_types.h"
#include "game/services/event_bus.h"
#include "tests/support/harness.h"
#include "tests/support/signal_spy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rewild {
namespace {

using Spawner = Level1GarbageSpawner;

// The built assets with the game's types, as the tree's scene loader. A scene
// named kLevel (a level holding nothing but a spawner at kSpawnerAt) is built
// here, so a reload starts the spawner afresh.
class GarbageTest : public ::testing::Test {
protected:
    static constexpr const char* kLevel = "scenes/maps/test/Level1";
    static constexpr rw::Vec2 kSpawnerAt{-300.0f, 40.0f};

    static rw::ClassRegistry& registry() {
        static rw::ClassRegistry types = [] {
            rw::ClassRegistry r;
            rw::register_engine_types(r);
            register_game_types(r);
            return r;
        }();
        return types;
    }

    // A fresh tree seeded with `seed`, with the hub and the level current.
    void start(uint64_t seed) {
        h_ = std::make_unique<rw::test::Harness>(seed);
        services_.install(h_->tree()); // sprite frames load through the tree's cache
        bus_ = h_->tree().root()->add_new<EventBus>();
        h_->tree().set_scene_loader([this](const std::string& id) -> std::unique_ptr<rw::Node> {
            if (id != kLevel) {
                return services_.instancer.instance(id);
            }
            auto level = std::make_unique<rw::CanvasItem2D>("Level1");
            level->set_scene_file_path(id);
            if (ground_) {
                level->add_new<rw::TileLayer>("Ground")->set_grid(ground_);
            }
            level->add_new<Spawner>()->set_position(kSpawnerAt);
            return level;
        });
        h_->set_scene(h_->tree().scene_loader()(kLevel));
    }
    Spawner* spawner() const { return h_->scene()->get_node_as<Spawner>("Level1GarbageSpawner"); }
    std::vector<GarbageCollectible*> pieces() const {
        std::vector<GarbageCollectible*> out;
        for (const auto& child : spawner()->children()) {
            out.push_back(dynamic_cast<GarbageCollectible*>(child.get()));
        }
        return out;
    }
    rw::CharacterBody2D* add_body(const std::string& name, rw::Vec2 global_at) {
        auto* body = h_->scene()->add_new<rw::CharacterBody2D>(name);
        body->add_new<rw::CollisionShape2D>("Shape")->set_size({12, 20});
        body->set_global_position(global_at);
        return body;
    }

    void SetUp() override { rw::register_render_resources(services_.cache); }

    rw::ResourceServices services_{REWILD_TEST_ASSET_DIR, registry()};
    std::shared_ptr<rw::TileGrid> ground_; // terrain laid under the spawner, if any
    std::unique_ptr<rw::test::Harness> h_;
    EventBus* bus_ = nullptr;
};

TEST_F(GarbageTest, EverySeedScattersFiveToSevenPiecesInsideTheSquareAroundTheCentre) {
    std::set<size_t> counts;
    std::set<std::string> kinds;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        start(seed);
        std::vector<GarbageCollectible*> scatter = pieces();
        counts.insert(scatter.size());
        for (GarbageCollectible* piece : scatter) {
            ASSERT_TRUE(piece) << "seed " << seed;
            EXPECT_EQ(piece->scene_file_path(), Spawner::kGarbageScene);
            // In the spawner's own coordinates.
            rw::Vec2 offset = piece->position() - Spawner::kSpawnCenter;
            EXPECT_LE(std::abs(offset.x), Spawner::kSpreadRadius) << "seed " << seed;
            EXPECT_LE(std::abs(offset.y), Spawner::kSpreadRadius) << "seed " << seed;
            EXPECT_EQ(piece->global_position(), kSpawnerAt + piece->position());
            kinds.insert(piece->get_node_as<rw::AnimatedSprite2D>("Sprite")->animation());
        }
    }
    EXPECT_EQ(counts, (std::set<size_t>{5, 6, 7}));
    EXPECT_EQ(kinds, (std::set<std::string>{"bag", "battery", "bottle", "can"}));
    EXPECT_EQ(h_->log().count(rw::LogLevel::Error), 0u);
}

TEST_F(GarbageTest, AReloadScattersAFreshSet) {
    start(7);
    std::vector<rw::Vec2> before;
    for (GarbageCollectible* piece : pieces()) {
        before.push_back(piece->position());
    }
    ASSERT_TRUE(h_->tree().reload_current_scene());
    h_->frames(1);
    ASSERT_EQ(h_->tree().reload_count(), 1);
    std::vector<rw::Vec2> after;
    for (GarbageCollectible* piece : pieces()) {
        after.push_back(piece->position());
    }
    EXPECT_NE(before, after);
}

TEST_F(GarbageTest, ABodyPicksAPieceUpOnceAndItIsGoneByTheEndOfTheFrame) {
    start(3);
    std::vector<GarbageCollectible*> scatter = pieces();
    rw::NodeRef<GarbageCollectible> taken(scatter[0]);
    rw::test::SignalSpy<> collected(bus_->garbage_collected);
    h_->frames(1);
    ASSERT_EQ(collected.count(), 0u);

    // Two bodies arrive in the same step: still one pickup.
    add_body("Robot", taken->global_position());
    add_body("Crate", taken->global_position() + rw::Vec2{3, 0});
    h_->frames(1);
    EXPECT_FALSE(taken.get());
    EXPECT_EQ(collected.count(), 1u);
    EXPECT_EQ(pieces().size(), scatter.size() - 1);
    h_->frames(3);
    EXPECT_EQ(collected.count(), 1u);
}

TEST_F(GarbageTest, WithoutTheHubPiecesStillVanishAndOneLineSaysWhoAsked) {
    start(3);
    bus_->queue_free();
    h_->frames(1);
    rw::NodeRef<GarbageCollectible> first(pieces()[0]);
    rw::NodeRef<GarbageCollectible> second(pieces()[1]);
    add_body("Robot", first->global_position());
    add_body("Other", second->global_position());
    h_->frames(1);
    EXPECT_FALSE(first.get());
    EXPECT_FALSE(second.get());
    EXPECT_EQ(h_->log().texts(rw::LogLevel::Error),
              std::vector<std::string>{"GarbageCollectible: the service EventBus is missing"});
}

// Litter rests on the ground: each piece drops from its drawn spot onto the
// first floor below it, a one-way ledge or the ground under the square.
TEST_F(GarbageTest, PiecesRestOnTheGroundOrALedgeBelowTheirSpot) {
    ground_ = std::make_shared<rw::TileGrid>();
    ground_->resize(100, 70);
    ground_->tileset.collision = {rw::TileCollision::Full, rw::TileCollision::OneWay};
    for (int x = 0; x < 100; ++x) {
        ground_->set(x, 60, 1); // y 960: the square's bottom edge
    }
    for (int x = 66; x < 74; ++x) {
        ground_->set(x, 50, 2); // y 800, x 1056 to 1184: a ledge through the square
    }
    std::set<float> rests;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        start(seed);
        for (GarbageCollectible* piece : pieces()) {
            ASSERT_TRUE(piece);
            const rw::Vec2 at = piece->global_position();
            const float bottom = at.y + Spawner::kRestHalfHeight;
            EXPECT_TRUE(bottom == 960.0f || (bottom == 800.0f && at.x >= 1056 && at.x < 1184))
                << "seed " << seed << ": a piece at " << at.x << "," << at.y;
            rests.insert(bottom);
        }
    }
    EXPECT_EQ(rests, (std::set<float>{800.0f, 960.0f}));
}

} // namespace
} // namespace rewild
