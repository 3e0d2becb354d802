#include "engine/physics/physics_world.h"

#include "engine/core/index_cast.h"
#include "engine/core/log.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/character_body_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/resources/tile_collider.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rw {

namespace {

// Objects covering more cells than this live in one list checked by every query.
constexpr int kMaxCellsPerObject = 256;
// A body whose bottom is this close below a one-way platform's top still
// lands on it (rounding of positions).
constexpr float kOneWayTolerance = 0.01f;
// Overlap deeper than this is inside; anything shallower is touching.
constexpr float kInsideDepth = 0.01f;

// Queries spanning more cells than this walk the bodies instead.
constexpr int64_t kMaxQueryCells = 1024;

int cell_of(float v) {
    float c = std::floor(v / PhysicsWorld::kCellSize);
    return std::isfinite(c) ? static_cast<int>(std::clamp(c, -1e8f, 1e8f)) : 0;
}

bool is_finite(const Rect2& r) {
    return std::isfinite(r.position.x) && std::isfinite(r.position.y) && std::isfinite(r.size.x) &&
           std::isfinite(r.size.y);
}

// Hits at the same moment (within `tie_t`, a fraction of the motion) go to
// the most head-on one, then to the first object made.
bool better(float t, float along, uint64_t order, float tie_t, float best_t, float best_along,
            uint64_t best_order) {
    constexpr float kTie = 1e-6f;
    if (t < best_t - tie_t) {
        return true;
    }
    if (t > best_t + tie_t) {
        return false;
    }
    if (along < best_along - kTie) {
        return true;
    }
    if (along > best_along + kTie) {
        return false;
    }
    return order < best_order;
}

} // namespace

PhysicsWorld::PhysicsWorld(SceneTree& tree) : tree_(tree) {
    added_id_ = tree.node_added.connect_fn(nullptr, [this](Node* n) { track(n); });
    removed_id_ = tree.node_removed.connect_fn(nullptr, [this](Node* n) { untrack(n); });
    track_subtree(tree.root());
}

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
    obj->shape_nodes_.clear();
    for (const auto& child : obj->children()) {
        auto* shape = dynamic_cast<CollisionShapeBase*>(child.get());
        if (shape && shape->is_inside_tree()) {
            obj->shape_nodes_.push_back(shape);
        }
    }
    objects_.push_back(obj);
    if (auto* area = dynamic_cast<Area2D*>(obj)) {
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
    hash_remove(*obj);
    std::erase(objects_, obj);
    if (auto* area = dynamic_cast<Area2D*>(obj)) {
        std::erase(areas_, area);
        area->inside_.clear();
        area->areas_inside_.clear();
        // Areas that held it hear of it now, like those a body was in.
        std::vector<NodeRef<Area2D>> holders;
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
        e.cell = {ts.x * std::fabs(t.x.x), ts.y * std::fabs(t.y.y)};
    }
}

void PhysicsWorld::refresh(CollisionObject2D& obj) {
    if (obj.update_pieces()) {
        hash_update(obj);
    }
}

void PhysicsWorld::shapes_changed(CollisionObject2D& obj) {
    obj.invalidate_pieces();
    refresh(obj);
}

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
    if (obj.in_hash_ && !obj.hash_large_ && x0 == obj.cell_x0_ && y0 == obj.cell_y0_ &&
        x1 == obj.cell_x1_ && y1 == obj.cell_y1_) {
        return;
    }
    bool large = static_cast<int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerObject;
    if (obj.in_hash_ && obj.hash_large_ && large) {
        return;
    }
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

template <class F> void PhysicsWorld::hash_query(Rect2 region, F&& fn) {
    if (++stamp_ == 0) {
        for (CollisionObject2D* obj : objects_) {
            obj->query_stamp_ = 0;
        }
        stamp_ = 1;
    }
    auto visit = [&](CollisionObject2D* obj) {
        if (obj->query_stamp_ != stamp_) {
            obj->query_stamp_ = stamp_;
            if (obj->bounds_.intersects(region)) {
                fn(*obj);
            }
        }
    };
    for (CollisionObject2D* obj : large_) {
        visit(obj);
    }
    int x0 = cell_of(region.position.x), y0 = cell_of(region.position.y);
    int x1 = cell_of(region.end().x), y1 = cell_of(region.end().y);
    if (static_cast<int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > kMaxQueryCells) {
        for (PhysicsBody2D* body : bodies_) {
            if (body->in_hash_) {
                visit(body);
            }
        }
        return;
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // The callbacks never change the hash, so the list can be walked as it is.
            if (const auto* list = cells_.find(x, y)) {
                for (CollisionObject2D* obj : *list) {
                    visit(obj);
                }
            }
        }
    }
}

template <class F> void PhysicsWorld::for_each_solid_tile(Rect2 region, uint32_t mask, F&& fn) {
    if ((mask & tile_layer_bits_) == 0 || !is_finite(region)) {
        return;
    }
    for (const TileLayerEntry& e : tile_layers_) {
        TileCollider* layer = e.layer;
        const TileGrid* grid = layer->collision_grid();
        if (!grid || e.cell.x <= 0 || e.cell.y <= 0) {
            continue;
        }
        Vec2 lo = region.position - e.origin, hi = region.end() - e.origin;
        int x0 = std::max(0, floor_to_index(double(lo.x) / e.cell.x));
        int y0 = std::max(0, floor_to_index(double(lo.y) / e.cell.y));
        int x1 = std::min(grid->width - 1, floor_to_index(double(hi.x) / e.cell.x));
        int y1 = std::min(grid->height - 1, floor_to_index(double(hi.y) / e.cell.y));
        for (int y = y0; y <= y1; ++y) {
            const uint32_t* row = grid->cells.data() + static_cast<size_t>(y) * grid->width;
            for (int x = x0; x <= x1; ++x) {
                uint32_t id = row[x];
                if (id == 0) {
                    continue;
                }
                TileCollision kind = grid->tileset.collision_of(id);
                if (kind == TileCollision::None) {
                    continue;
                }
                Rect2 cell(e.origin + Vec2{x * e.cell.x, y * e.cell.y}, e.cell);
                fn(layer, x, y, kind, cell);
            }
        }
    }
}

std::optional<PhysicsWorld::Hit> PhysicsWorld::cast(const CharacterBody2D& body, Vec2 start,
                                                    Vec2 motion, float margin) {
    if (body.pieces_.empty()) {
        return std::nullopt;
    }
    Rect2 from(body.bounds_.position + start, body.bounds_.size);
    Rect2 region = from.merge(Rect2(from.position + motion, from.size)).grow(margin + 0.05f);
    float motion_len = motion.length();
    // A ten-thousandth of a pixel of travel.
    float tie_t = 1e-4f / std::max(motion_len, 1.0f);
    Hit best;

    auto consider = [&](const physics::ShapeView& a, const physics::ShapeView& b, Node* collider,
                        uint64_t order, bool one_way, int tx, int ty) {
        if (one_way) {
            // Solid only from above, for a body moving down that was not below its top.
            if (motion.y <= 0.0f ||
                a.bounds.end().y + start.y > b.bounds.position.y + kOneWayTolerance) {
                return;
            }
        }
        float t;
        Vec2 n;
        physics::Penetration p;
        if (physics::penetration(a, start, b, margin, &p)) {
            n = one_way ? Vec2{0.0f, -1.0f} : p.normal;
            if (p.graze || n.dot(motion) >= -1e-6f * motion_len) {
                return; // beside it, or moving along or away from it
            }
            t = 0.0f;
        } else {
            physics::ShapeView moved = a;
            moved.bounds.position += start;
            moved.center += start;
            std::array<Vec2, physics::kMaxPolygonPoints> pts;
            if (moved.kind == physics::PieceKind::Polygon) {
                for (int i = 0; i < a.count; ++i) {
                    pts[i] = a.points[i] + start;
                }
                moved.points = pts.data();
            }
            auto hit = physics::sweep(moved, motion, b, margin);
            if (!hit || (one_way && hit->normal.y > -0.5f)) {
                return;
            }
            t = hit->t;
            n = hit->normal;
        }
        float along = motion_len > 0 ? n.dot(motion) / motion_len : 0.0f;
        if (!better(t, along, order, tie_t, best.t, best.along, best.order)) {
            return;
        }
        best.t = t;
        best.normal = n;
        best.along = along;
        best.order = order;
        best.collider = collider;
        best.is_tile = tx >= 0;
        best.tile_x = tx;
        best.tile_y = ty;
        best.position = physics::contact_point(a, start + motion * t, n);
    };

    hash_query(region, [&](CollisionObject2D& other) {
        if (&other == &body || (body.mask_ & other.layer_) == 0) {
            return;
        }
        for (const auto& pb : other.pieces_) {
            if (!pb.view.bounds.intersects(region)) {
                continue;
            }
            for (const auto& pa : body.pieces_) {
                consider(pa.view, pb.view, &other, other.object_id(), false, -1, -1);
            }
        }
    });
    for_each_solid_tile(region, body.mask_,
                        [&](TileCollider* layer, int x, int y, TileCollision kind, Rect2 cell) {
                            physics::ShapeView tile = physics::ShapeView::box(cell);
                            for (const auto& pa : body.pieces_) {
                                consider(pa.view, tile, &layer->collider_node(),
                                         layer->collider_node().object_id(),
                                         kind == TileCollision::OneWay, x, y);
                            }
                        });
    if (best.t > 1.0f) {
        return std::nullopt;
    }
    return best;
}

bool PhysicsWorld::inside_solid(const CollisionObject2D& body, Vec2 offset) {
    if (body.pieces_.empty()) {
        return false;
    }
    Rect2 region(body.bounds_.position + offset, body.bounds_.size);
    bool inside = false;
    auto test = [&](const physics::ShapeView& b) {
        for (const auto& pa : body.pieces_) {
            physics::Penetration p;
            if (physics::penetration(pa.view, offset, b, 0.0f, &p) && p.depth > kInsideDepth) {
                inside = true;
                return;
            }
        }
    };
    hash_query(region, [&](CollisionObject2D& other) {
        if (inside || &other == &body || (body.mask_ & other.layer_) == 0) {
            return;
        }
        for (const auto& pb : other.pieces_) {
            test(pb.view);
        }
    });
    if (!inside) {
        for_each_solid_tile(region, body.mask_,
                            [&](TileCollider*, int, int, TileCollision kind, Rect2 cell) {
                                if (!inside && kind == TileCollision::Full) {
                                    test(physics::ShapeView::box(cell));
                                }
                            });
    }
    return inside;
}

void PhysicsWorld::move_body(CharacterBody2D& body, Vec2 delta) {
    if (delta.x == 0.0f && delta.y == 0.0f) {
        return;
    }
    body.place_at(body.built_for_.origin + delta);
    body.translate_pieces(delta);
    hash_update(body);
}

KinematicCollision2D PhysicsWorld::to_collision(const Hit& hit, Vec2 travel, Vec2 remainder) {
    KinematicCollision2D c;
    c.collider = NodeRef<Node>(hit.collider);
    c.normal = hit.normal;
    c.position = hit.position;
    c.travel = travel;
    c.remainder = remainder;
    c.is_tile = hit.is_tile;
    c.tile_x = hit.tile_x;
    c.tile_y = hit.tile_y;
    return c;
}

bool PhysicsWorld::overlaps(const CollisionObject2D& a, const CollisionObject2D& b) const {
    if (!a.bounds_.intersects(b.bounds_)) {
        return false;
    }
    for (const auto& pa : a.pieces_) {
        for (const auto& pb : b.pieces_) {
            if (pa.view.bounds.intersects(pb.view.bounds) &&
                physics::penetration(pa.view, {}, pb.view, 0.0f, nullptr)) {
                return true;
            }
        }
    }
    return false;
}

namespace {

bool by_creation(const CollisionObject2D* a, const CollisionObject2D* b) {
    return a->object_id() < b->object_id();
}

// Makes `inside` what `now` (sorted by creation) holds and reports the
// difference: those that left, then those that entered, while `area` lives.
template <class T>
void report_difference(const NodeRef<Area2D>& area, std::vector<NodeRef<T>>& inside,
                       const std::vector<T*>& now, Signal<Node*>& exited, Signal<Node*>& entered) {
    std::vector<NodeRef<T>> left, arrived;
    for (const auto& r : inside) {
        T* o = r.get();
        if (o && !std::binary_search(now.begin(), now.end(), o, by_creation)) {
            left.push_back(r);
        }
    }
    for (T* o : now) {
        bool known = std::any_of(inside.begin(), inside.end(),
                                 [o](const NodeRef<T>& r) { return r.get() == o; });
        if (!known) {
            arrived.emplace_back(o);
        }
    }
    if (left.empty() && arrived.empty()) {
        return;
    }
    inside.assign(now.begin(), now.end());
    for (auto& r : left) {
        if (T* o = r.get(); o && area) {
            exited.emit(o);
        }
    }
    for (auto& r : arrived) {
        if (T* o = r.get(); o && area) {
            entered.emit(o);
        }
    }
}

} // namespace

std::optional<float> PhysicsWorld::tile_floor_below(Vec2 point, float reach) {
    ensure_synced();
    std::optional<float> top;
    for_each_solid_tile(Rect2(point, {0.0f, reach}), ~0u,
                        [&](TileCollider*, int, int, TileCollision, Rect2 cell) {
                            if (cell.position.y >= point.y && (!top || cell.position.y < *top)) {
                                top = cell.position.y;
                            }
                        });
    return top;
}

void PhysicsWorld::report_areas() {
    ensure_synced();
    std::vector<NodeRef<Area2D>> areas(areas_.begin(), areas_.end());
    // The areas others may see, by left edge: each detecting area looks only
    // at those whose left edge is within the widest one's width of its own.
    struct Detectable {
        float left;
        NodeRef<Area2D> area;
    };
    std::vector<Detectable> detectable;
    float widest = 0.0f;
    for (Area2D* a : areas_) {
        if (a->monitorable_ && a->is_inside_tree() && !a->pieces_.empty() &&
            is_finite(a->bounds_)) {
            detectable.push_back({a->bounds_.position.x, NodeRef<Area2D>(a)});
            widest = std::max(widest, a->bounds_.size.x);
        }
    }
    std::sort(detectable.begin(), detectable.end(),
              [](const Detectable& x, const Detectable& y) { return x.left < y.left; });
    std::vector<PhysicsBody2D*> bodies_now;
    std::vector<Area2D*> areas_now;
    for (auto& ref : areas) {
        Area2D* area = ref.get();
        if (!area || !area->detecting_ || !area->is_inside_tree() || area->world_ != this) {
            continue;
        }
        bodies_now.clear();
        if (!area->pieces_.empty()) {
            hash_query(area->bounds_, [&](CollisionObject2D& other) {
                if ((area->mask_ & other.layer_) != 0 && overlaps(*area, other)) {
                    bodies_now.push_back(static_cast<PhysicsBody2D*>(&other));
                }
            });
        }
        std::sort(bodies_now.begin(), bodies_now.end(), by_creation);
        report_difference(ref, area->inside_, bodies_now, area->body_exited, area->body_entered);
        if (!ref || !area->detecting_) {
            continue;
        }
        areas_now.clear();
        if (!area->pieces_.empty() && is_finite(area->bounds_)) {
            const float from = area->bounds_.position.x - widest;
            const float to = area->bounds_.end().x;
            auto it = std::lower_bound(detectable.begin(), detectable.end(), from,
                                       [](const Detectable& d, float x) { return d.left < x; });
            for (; it != detectable.end() && it->left < to; ++it) {
                // Handlers may have freed it, taken it out or hidden it since.
                Area2D* other = it->area.get();
                if (other && other != area && other->world_ == this && other->monitorable_ &&
                    other->is_inside_tree() && (area->mask_ & other->layer_) != 0 &&
                    overlaps(*area, *other)) {
                    areas_now.push_back(other);
                }
            }
        }
        std::sort(areas_now.begin(), areas_now.end(), by_creation);
        report_difference(ref, area->areas_inside_, areas_now, area->area_exited,
                          area->area_entered);
    }
}

void PhysicsWorld::defer_shape_off(CollisionShapeBase* shape) {
    shapes_off_.emplace_back(shape);
}

void PhysicsWorld::defer_area_off(Area2D* area) {
    areas_off_.emplace_back(area);
}

void PhysicsWorld::apply_deferred() {
    // Exits reported here may switch more things off; those go in this round too.
    for (int round = 0; round < 16 && (!shapes_off_.empty() || !areas_off_.empty()); ++round) {
        auto shapes = std::move(shapes_off_);
        shapes_off_.clear();
        for (auto& ref : shapes) {
            CollisionShapeBase* shape = ref.get();
            if (!shape || !shape->off_pending_) {
                continue;
            }
            shape->off_pending_ = false;
            shape->active_ = false;
            CollisionObject2D* obj = shape->collision_object();
            if (obj && obj->world_ == this) {
                shapes_changed(*obj);
            }
        }
        auto areas = std::move(areas_off_);
        areas_off_.clear();
        for (auto& ref : areas) {
            Area2D* area = ref.get();
            if (area && area->off_pending_) {
                area->off_pending_ = false;
                area->stop_detecting();
            }
        }
    }
}

void PhysicsWorld::after_physics_step(double) {
    report_areas();
    apply_deferred();
}

void PhysicsWorld::after_process(double) {
    apply_deferred();
}

float default_gravity(const Node& node) {
    if (SceneTree* tree = node.tree()) {
        return tree->system<PhysicsWorld>().gravity();
    }
    return PhysicsWorld::kDefaultGravity;
}

} // namespace rw
