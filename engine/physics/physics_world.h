#pragma once
// The physics of one scene tree (tree.system<PhysicsWorld>()): it tracks the
// bodies, areas and tile layers in the tree, answers the bodies' motion and
// overlap queries, makes the area reports after every physics step and then
// applies the switch-offs that were put off to the end of the step.
//
// Bodies and areas sit in a spatial hash, so a query costs what is near it;
// tiles are looked up by cell. Positions are read from the nodes once per
// physics step (and by each body when it moves itself); a body that game code
// moves by hand in the middle of a step is seen at its new place from the next
// step on.
//
// Tile colliders (tile_collider.h, such as enabled TileLayers) collide: each
// cell whose tile's collision kind is Full is a solid square of the tile
// size; OneWay cells stop only bodies moving down whose bottom was at or
// above the cell's top. Tile layers may be moved and
// scaled, not rotated or mirrored (such a layer collides as if it were not).

#include "engine/physics/cell_table.h"
#include "engine/physics/character_body_2d.h"
#include "engine/physics/narrowphase.h"
#include "engine/scene/scene_tree.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rw {

class Area2D;
class CharacterBody2D;
class CollisionObject2D;
class CollisionShapeBase;
class PhysicsBody2D;
class TileCollider;

class PhysicsWorld : public TreeSystem {
public:
    static constexpr float kDefaultGravity = 980.0f;
    // Spatial hash cell, pixels.
    static constexpr float kCellSize = 64.0f;

    explicit PhysicsWorld(SceneTree& tree);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Project-wide gravity in pixels per second squared, pulling down (+y).
    // Bodies read it when they become ready.
    float gravity() const { return gravity_; }
    void set_gravity(float g) { gravity_ = g; }
    Vec2 gravity_vector() const { return {0.0f, gravity_}; }

    // The layer bits tiles sit on (a body collides with tiles when its mask
    // shares one of them). Default: layer 1.
    uint32_t tile_collision_layer() const { return tile_layer_bits_; }
    void set_tile_collision_layer(uint32_t bits) { tile_layer_bits_ = bits; }

    size_t body_count() const { return bodies_.size(); }
    size_t area_count() const { return areas_.size(); }
    size_t tile_layer_count() const { return tile_layers_.size(); }

    // The top of the first solid tile (full or one-way) straight below
    // `point`, within `reach`, among the enabled tile layers; none if there
    // is no such tile. Props use it to rest on the ground.
    std::optional<float> tile_floor_below(Vec2 point, float reach);

    void after_physics_step(double dt) override;
    void after_process(double delta) override;

private:
    friend class CollisionObject2D;
    friend class CollisionShapeBase;
    friend class CharacterBody2D;
    friend class Area2D;

    struct Hit {
        float t = 2.0f;
        Vec2 normal;
        Vec2 position;
        Node* collider = nullptr;
        uint64_t order = 0; // ties: smaller first
        bool is_tile = false;
        int tile_x = 0, tile_y = 0;
        float along = 0.0f; // motion . normal, more negative is more head-on
    };
    struct TileLayerEntry {
        TileCollider* layer = nullptr;
        Vec2 origin;
        Vec2 cell;
        bool warned = false;
    };

    void track(Node* node);
    void untrack(Node* node);
    void track_subtree(Node* node);
    void add_object(CollisionObject2D* obj);
    void remove_object(CollisionObject2D* obj);

    // Reads every object's and tile layer's place from the nodes once per
    // physics step (every time outside a step).
    void ensure_synced();
    void refresh(CollisionObject2D& obj);
    void shapes_changed(CollisionObject2D& obj);
    void hash_update(CollisionObject2D& obj);
    void hash_remove(CollisionObject2D& obj);
    template <class F> void hash_query(Rect2 region, F&& fn);

    // First collision of `body` moved by `motion` from its current place
    // shifted by `start`.
    std::optional<Hit> cast(const CharacterBody2D& body, Vec2 start, Vec2 motion, float margin);
    bool inside_solid(const CollisionObject2D& body, Vec2 offset);
    void move_body(CharacterBody2D& body, Vec2 delta);
    static KinematicCollision2D to_collision(const Hit& hit, Vec2 travel, Vec2 remainder);
    template <class F> void for_each_solid_tile(Rect2 region, uint32_t mask, F&& fn);

    void report_areas();
    bool overlaps(const CollisionObject2D& a, const CollisionObject2D& b) const;
    void defer_shape_off(CollisionShapeBase* shape);
    void defer_area_off(Area2D* area);
    void apply_deferred();

    SceneTree& tree_;
    float gravity_ = kDefaultGravity;
    uint32_t tile_layer_bits_ = 1;
    uint64_t added_id_ = 0;
    uint64_t removed_id_ = 0;

    std::vector<CollisionObject2D*> objects_; // bodies and areas, in joining order
    std::vector<PhysicsBody2D*> bodies_;
    std::vector<Area2D*> areas_;
    std::vector<TileLayerEntry> tile_layers_;

    physics::CellTable<CollisionObject2D> cells_;
    std::vector<CollisionObject2D*> large_; // too big for cells
    uint32_t stamp_ = 0;
    uint64_t synced_frame_ = UINT64_MAX;

    std::vector<NodeRef<CollisionShapeBase>> shapes_off_;
    std::vector<NodeRef<Area2D>> areas_off_;
};

// The gravity a body should read when ready: its tree's world setting, or the
// default outside a tree.
float default_gravity(const Node& node);

} // namespace rw
