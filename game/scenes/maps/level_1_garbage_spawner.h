#pragma once
// The first level's litter (`level_1_garbage_spawner`): when it becomes ready
// it scatters 5 to 7 garbage pieces as its own children, each within
// SPREAD_RADIUS of SPAWN_CENTER on both axes (a square, in the spawner's
// coordinates). Every start of the level draws a fresh scatter; it has no
// operations of its own.

#include "engine/core/math.h"
#include "engine/render/canvas_item_2d.h"

#include <cstdint>

namespace rw {
class ClassRegistry;
}

namespace rewild {

class Level1GarbageSpawner : public rw::CanvasItem2D {
public:
    static constexpr int64_t kGarbageCountMin = 5;
    static constexpr int64_t kGarbageCountMax = 7; // inclusive
    static constexpr rw::Vec2 kSpawnCenter{1500.0f, 800.0f};
    static constexpr double kSpreadRadius = 120.0;
    static constexpr const char* kGarbageScene = "scenes/objects/garbage/garbage_collectible";

    Level1GarbageSpawner() : rw::CanvasItem2D("Level1GarbageSpawner") {}
    const char* type_name() const override { return "level_1_garbage_spawner"; }
    static void register_type(rw::ClassRegistry& registry);

    // Half the height of a piece: how far above the ground its centre rests.
    static constexpr float kRestHalfHeight = 6.0f;

protected:
    void _ready() override;

private:
    // Straight down from `local` onto the ground in reach, in the spawner's
    // coordinates; `local` itself where there is none.
    rw::Vec2 resting_place(rw::Vec2 local);
};

} // namespace rewild
