#include "game/scenes/maps/level_1_garbage_spawner.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "engine/resources/class_registry.h"
#include "engine/scene/scene_tree.h"
#include "game/scenes/objects/garbage/garbage_collectible.h"

#include <algorithm>

namespace rewild {

void Level1GarbageSpawner::register_type(rw::ClassRegistry& registry) {
    registry.add<Level1GarbageSpawner>("level_1_garbage_spawner", "Node2D");
}

rw::Vec2 Level1GarbageSpawner::resting_place(rw::Vec2 local) {
    const rw::Transform2D to_world = get_global_transform();
    const rw::Vec2 at = to_world.xform(local);
    const float reach = float(2.0 * kSpreadRadius) + kRestHalfHeight;
    if (auto floor = tree()->system<rw::PhysicsWorld>().tile_floor_below(at, reach)) {
        rw::Vec2 rest = to_world.affine_inverse().xform({at.x, *floor - kRestHalfHeight});
        // Still within the scatter's square.
        rest.y = std::min(rest.y, kSpawnCenter.y + float(kSpreadRadius));
        return rest;
    }
    return local;
}

void Level1GarbageSpawner::_ready() {
    rw::SceneTree* scene_tree = tree();
    if (!scene_tree->scene_loader()) {
        rw::log::error("level_1_garbage_spawner: no scene loader for '{}'", kGarbageScene);
        return;
    }
    // A generator of its own, seeded from the tree's: the game seeds that one
    // from the clock, so each start of the level scatters differently, while
    // the headless runner and tests, with fixed seeds, see the same scatter.
    rw::Random random(scene_tree->random().next_u64());
    const int64_t count = random.randi_range(kGarbageCountMin, kGarbageCountMax);
    for (int64_t i = 0; i < count; ++i) {
        rw::Vec2 offset{static_cast<float>(random.randf_range(-kSpreadRadius, kSpreadRadius)),
                        static_cast<float>(random.randf_range(-kSpreadRadius, kSpreadRadius))};
        std::unique_ptr<rw::Node> node = scene_tree->scene_loader()(kGarbageScene);
        auto* piece = dynamic_cast<GarbageCollectible*>(node.get());
        if (!piece) {
            // A failed load has named its fault already.
            if (node) {
                rw::log::error("level_1_garbage_spawner: '{}' is not a garbage piece",
                               kGarbageScene);
            }
            return;
        }
        // Placed before it joins the tree: relative to the spawner. It rests
        // on the ground below its drawn spot, when there is ground in reach.
        piece->set_position(resting_place(kSpawnCenter + offset));
        add_child(std::move(node));
        // Its kinds are known once its sprite sheet has loaded, in the tree.
        std::vector<std::string> kinds = piece->kinds();
        if (!kinds.empty()) {
            piece->set_kind(kinds[static_cast<size_t>(
                random.randi_range(0, static_cast<int64_t>(kinds.size()) - 1))]);
        }
    }
}

} // namespace rewild
