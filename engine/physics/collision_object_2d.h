#pragma once
// Base of bodies and areas: a 2D node with collision layer and mask bits and
// the shapes of its CollisionShape2D / CollisionPolygon2D children. A body
// collides with another when its mask has a bit of the other's layer; an area
// detects a body when the area's mask has a bit of the body's layer.

#include "engine/physics/narrowphase.h"
#include "engine/scene/node_2d.h"

#include <cstdint>
#include <vector>

namespace rw {

class CollisionShapeBase;
class PhysicsWorld;

class CollisionObject2D : public Node2D {
public:
    CollisionObject2D();
    explicit CollisionObject2D(std::string name);
    ~CollisionObject2D() override;
    const char* type_name() const override { return "CollisionObject2D"; }

    uint32_t collision_layer() const { return layer_; }
    void set_collision_layer(uint32_t bits) { layer_ = bits; }
    uint32_t collision_mask() const { return mask_; }
    void set_collision_mask(uint32_t bits) { mask_ = bits; }
    // Bits numbered 1 to 32, as in the editor.
    bool get_collision_layer_value(int bit) const;
    void set_collision_layer_value(int bit, bool on);
    bool get_collision_mask_value(int bit) const;
    void set_collision_mask_value(int bit, bool on);

    // The shape children in the order they joined.
    const std::vector<CollisionShapeBase*>& shape_nodes() const { return shape_nodes_; }
    // The tree's physics world, or nullptr outside a tree.
    PhysicsWorld* world() const { return world_; }

protected:
    // The global transform the physics last read from the node.
    const Transform2D& synced_transform() const { return built_for_; }

private:
    friend class PhysicsWorld;
    void ensure_world();

    // The object's pieces in world space, checked against the node transforms
    // once per physics step and moved along with the body in between.
    struct WorldPiece {
        physics::ShapeView view;
        uint32_t first_point = 0;
    };
    struct ShapePose {
        Vec2 position;
        float rotation = 0.0f;
        Vec2 scale;
        bool operator==(const ShapePose&) const = default;
    };
    // Remembers the 2D ancestors whose transforms make up the global one.
    void capture_ancestors();
    Transform2D parent_global_transform() const;
    // Rebuilds the pieces if the object, its shapes or their places changed;
    // true if it did.
    bool update_pieces();
    void invalidate_pieces() { pieces_valid_ = false; }
    void translate_pieces(Vec2 delta);
    // Places the object at a global position without walking the tree.
    void place_at(Vec2 global_origin);

    uint32_t layer_ = 1;
    uint32_t mask_ = 1;
    std::vector<CollisionShapeBase*> shape_nodes_;
    PhysicsWorld* world_ = nullptr;

    std::vector<const Node2D*> ancestors_; // nearest first
    std::vector<WorldPiece> pieces_;
    std::vector<Vec2> points_;
    std::vector<ShapePose> shape_poses_;
    Transform2D built_for_;
    bool pieces_valid_ = false;
    bool is_area_ = false;
    Rect2 bounds_;
    // Spatial hash bookkeeping (cells covered, and a stamp against duplicates).
    int cell_x0_ = 0, cell_y0_ = 0, cell_x1_ = -1, cell_y1_ = -1;
    bool in_hash_ = false;
    bool hash_large_ = false;
    uint32_t query_stamp_ = 0;
};

// Base of the solid objects (static and character bodies).
class PhysicsBody2D : public CollisionObject2D {
public:
    using CollisionObject2D::CollisionObject2D;
    const char* type_name() const override { return "PhysicsBody2D"; }
};

// A body that never moves by itself; moving it by hand is allowed.
class StaticBody2D : public PhysicsBody2D {
public:
    using PhysicsBody2D::PhysicsBody2D;
    const char* type_name() const override { return "StaticBody2D"; }
};

} // namespace rw
