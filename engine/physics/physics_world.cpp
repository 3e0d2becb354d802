// PhysicsWorld's bookkeeping: which bodies, areas and tile layers it
// tracks, their places read once a step, and the spatial hash. Motion
// queries are in physics_world_queries.cpp, area reports and the deferred
// switch-offs in physics_world_areas.cpp.

#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/character_body_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_world_hash.h"
#include "engine/resources/tile_collider.h"

namespace rw {

using physics::cell_of;
using physics::is_finite;

namespace {

// Objects covering more cells than this live in one list checked by every query.
constexpr int kMaxCellsPerObject = 256;

} // namespace

// Both signals are hooked before the walk, so later joins and leaves are covered, and the walk
// picks up nodes already in the tree. Reporting a node twice does no harm, because track skips
// what it already holds.
PhysicsWorld::PhysicsWorld(SceneTree& tree) : tree_(tree) {
    added_id_ = tree.node_added.connect_fn(nullptr, [this](Node* n) { track(n); });
    removed_id_ = tree.node_removed.connect_fn(nullptr, [this](Node* n) { untrack(n); });
    track_subtree(tree.root());
}

// The slots capture this, so they are cut first. The world does not own its objects. Clearing
// their back pointers keeps them from reaching a world that is gone.
PhysicsWorld::~PhysicsWorld() {
    tree_.node_added.disconnect_id(added_id_);
    tree_.node_removed.disconnect_id(removed_id_);
    for (CollisionObject2D* obj : objects_) {
        obj->world_ = nullptr;
    }
}

void PhysicsWorld::track_subtree(Node* node) {
    if (!node || !node->is_inside_tree()) {
        return;
    }
    track(node);
    for (const auto& child : node->children()) {
        track_subtree(child.get());
    }
}

// A shape joins its owner's list only if this world already tracks the owner. Otherwise it is
// passed over here and add_object collects it from the owner's children, so either order of
// arrival lists the shape once.
void PhysicsWorld::track(Node* node) {
    if (auto* obj = dynamic_cast<CollisionObject2D*>(node)) {
        add_object(obj);
    } else if (auto* shape = dynamic_cast<CollisionShapeBase*>(node)) {
        CollisionObject2D* owner = shape->collision_object();
        if (owner && owner->world_ == this) {
            auto& list = owner->shape_nodes_;
            if (std::find(list.begin(), list.end(), shape) == list.end()) {
                list.push_back(shape);
                shapes_changed(*owner);
            }
        }
    } else if (auto* layer = dynamic_cast<TileCollider*>(node)) {
        for (const auto& e : tile_layers_) {
            if (e.layer == layer) {
                return;
            }
        }
        tile_layers_.push_back({layer, {}, {}, false});
        // The new entry still has a zero cell size, which tile walks skip. Forgetting the synced
        // frame makes the next ensure_synced fill it in, even in the middle of a step that was
        // already synced.
        synced_frame_ = UINT64_MAX;
    }
}

void PhysicsWorld::untrack(Node* node) {
    if (auto* obj = dynamic_cast<CollisionObject2D*>(node)) {
        remove_object(obj);
    } else if (auto* shape = dynamic_cast<CollisionShapeBase*>(node)) {
        CollisionObject2D* owner = shape->collision_object();
        if (owner && owner->world_ == this) {
            std::erase(owner->shape_nodes_, shape);
            shapes_changed(*owner);
        }
    } else if (auto* layer = dynamic_cast<TileCollider*>(node)) {
        std::erase_if(tile_layers_, [layer](const TileLayerEntry& e) { return e.layer == layer; });
    }
}

void PhysicsWorld::add_object(CollisionObject2D* obj) {
    if (obj->world_ == this) {
        return;
    }
    obj->world_ = this;
    obj->capture_ancestors();
    obj->invalidate_pieces();
    // The list is rebuilt from the direct children that are in the tree, so nothing from an
    // earlier stay in a world can linger or appear twice.
    obj->shape_nodes_.clear();
    for (const auto& child : obj->children()) {
        auto* shape = dynamic_cast<CollisionShapeBase*>(child.get());
        if (shape && shape->is_inside_tree()) {
            obj->shape_nodes_.push_back(shape);
        }
    }
    objects_.push_back(obj);
    if (auto* area = dynamic_cast<Area2D*>(obj)) {
        // Must be set before the refresh below, because hash_update reads it to keep areas out of
        // the cells.
        obj->is_area_ = true;
        areas_.push_back(area);
    } else if (auto* body = dynamic_cast<PhysicsBody2D*>(obj)) {
        bodies_.push_back(body);
    }
    refresh(*obj);
}

void PhysicsWorld::remove_object(CollisionObject2D* obj) {
    if (obj->world_ != this) {
        return;
    }
    // Taken out of the hash while the stored cell range still tells where it sits. A pointer left
    // in a cell would dangle once the node is freed.
    hash_remove(*obj);
    std::erase(objects_, obj);
    if (auto* area = dynamic_cast<Area2D*>(obj)) {
        std::erase(areas_, area);
        area->inside_.clear();
        area->areas_inside_.clear();
        // Areas that held it hear of it now, like those a body was in.
        std::vector<NodeRef<Area2D>> holders;
        // Holders are gathered as refs before anything is emitted, since a handler may free an
        // area or change areas_ during the walk. A freed holder then reads as null and is skipped.
        for (Area2D* a : areas_) {
            if (a->overlaps_area(area)) {
                holders.emplace_back(a);
            }
        }
        for (auto& ref : holders) {
            Area2D* a = ref.get();
            if (!a) {
                continue;
            }
            // Dropped from the holder's list before the signal goes out, so a handler no longer
            // finds the leaving area among those inside.
            std::erase_if(a->areas_inside_,
                          [area](const NodeRef<Area2D>& r) { return r.get() == area; });
            if (a->detecting_ && a->is_inside_tree()) {
                a->area_exited.emit(area);
            }
        }
    } else if (auto* body = dynamic_cast<PhysicsBody2D*>(obj)) {
        std::erase(bodies_, body);
        // Areas it was in hear of it now, while the body still exists.
        std::vector<NodeRef<Area2D>> holders;
        for (Area2D* a : areas_) {
            if (a->overlaps_body(body)) {
                holders.emplace_back(a);
            }
        }
        for (auto& ref : holders) {
            Area2D* a = ref.get();
            if (!a) {
                continue;
            }
            std::erase_if(a->inside_,
                          [body](const NodeRef<PhysicsBody2D>& r) { return r.get() == body; });
            if (a->detecting_ && a->is_inside_tree()) {
                a->body_exited.emit(body);
            }
        }
    }
    obj->shape_nodes_.clear();
    obj->pieces_.clear();
    obj->points_.clear();
    obj->world_ = nullptr;
}

// Within a step only the first call does the work: a call in step 120 stores 120, and the next one
// in that step returns at once. Outside a step UINT64_MAX is stored, so each call there reads
// again, as does the first call of the next step.
void PhysicsWorld::ensure_synced() {
    bool in_step = tree_.is_in_physics_step();
    if (in_step && synced_frame_ == tree_.physics_frames()) {
        return;
    }
    synced_frame_ = in_step ? tree_.physics_frames() : UINT64_MAX;
    for (CollisionObject2D* obj : objects_) {
        refresh(*obj);
    }
    for (TileLayerEntry& e : tile_layers_) {
        Transform2D t = e.layer->collision_transform();
        Vec2 ts = e.layer->collision_cell_size();
        bool plain = std::fabs(t.x.y) < 1e-6f && std::fabs(t.y.x) < 1e-6f && t.x.x > 0 && t.y.y > 0;
        if (!plain && !e.warned) {
            e.warned = true;
            log::warning("TileLayer '{}' is rotated or mirrored; it collides as if it were not",
                         e.layer->collider_node().name());
        }
        e.origin = t.origin;
        // The size takes the layer's scale without its sign: a 16 pixel tile is 32 wide at a scale
        // of 2 and also at -2.
        e.cell = {ts.x * std::fabs(t.x.x), ts.y * std::fabs(t.y.y)};
    }
}

// The hash is touched only when update_pieces returns true, so it has to return true whenever the
// bounds change, or queries would search the old cells.
void PhysicsWorld::refresh(CollisionObject2D& obj) {
    if (obj.update_pieces()) {
        hash_update(obj);
    }
}

void PhysicsWorld::shapes_changed(CollisionObject2D& obj) {
    obj.invalidate_pieces();
    refresh(obj);
}

// Walks the cell range stored at insertion, not the current bounds, which have often moved on by
// the time this runs.
void PhysicsWorld::hash_remove(CollisionObject2D& obj) {
    if (!obj.in_hash_) {
        return;
    }
    if (obj.hash_large_) {
        std::erase(large_, &obj);
    } else {
        for (int y = obj.cell_y0_; y <= obj.cell_y1_; ++y) {
            for (int x = obj.cell_x0_; x <= obj.cell_x1_; ++x) {
                if (auto* v = cells_.find(x, y)) {
                    auto pos = std::find(v->begin(), v->end(), &obj);
                    // The last entry fills the gap, which avoids shifting the list. Cell lists
                    // therefore have no fixed order.
                    if (pos != v->end()) {
                        *pos = v->back();
                        v->pop_back();
                    }
                }
            }
        }
    }
    obj.in_hash_ = false;
}

void PhysicsWorld::hash_update(CollisionObject2D& obj) {
    // Only bodies are looked up by region; areas are visited one by one.
    if (obj.pieces_.empty() || obj.is_area_ || !is_finite(obj.bounds_)) {
        hash_remove(obj);
        return;
    }
    const Rect2& b = obj.bounds_;
    int x0 = cell_of(b.position.x), y0 = cell_of(b.position.y);
    int x1 = cell_of(b.end().x), y1 = cell_of(b.end().y);
    // The cells hold only pointers and queries read the current bounds, so a move within the same
    // cells needs no work. Bounds from x 70 to 100 moved to 80 to 110 stay in column 1.
    if (obj.in_hash_ && !obj.hash_large_ && x0 == obj.cell_x0_ && y0 == obj.cell_y0_ &&
        x1 == obj.cell_x1_ && y1 == obj.cell_y1_) {
        return;
    }
    // At the origin a 1000 pixel square spans cells 0 to 15 each way, 256 in all, and still goes
    // into cells. A 1024 pixel one reaches cell 16, making 289, and goes to large_. The 64-bit
    // product cannot overflow, since cell_of clamps its result.
    bool large = static_cast<int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerObject;
    if (obj.in_hash_ && obj.hash_large_ && large) {
        return;
    }
    // Has to come before the new range is stored, or the old cells could no longer be found.
    hash_remove(obj);
    obj.cell_x0_ = x0;
    obj.cell_y0_ = y0;
    obj.cell_x1_ = x1;
    obj.cell_y1_ = y1;
    obj.hash_large_ = large;
    obj.in_hash_ = true;
    if (large) {
        large_.push_back(&obj);
        return;
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            cells_.get(x, y).push_back(&obj);
        }
    }
}

// Areas report first, so a shape or area switched off during the step still counts in that step's
// reports.
void PhysicsWorld::after_physics_step(double) {
    report_areas();
    apply_deferred();
}

void PhysicsWorld::after_process(double) {
    // Picks up switch-offs put off since the last physics step, so they need not wait for the next
    // one.
    apply_deferred();
}

float default_gravity(const Node& node) {
    if (SceneTree* tree = node.tree()) {
        return tree->system<PhysicsWorld>().gravity();
    }
    return PhysicsWorld::kDefaultGravity;
}

} // namespace rw
