/*
 * Describes the physics node types to the class registry, so that they can be set up by name. An
 * entry pairs a type with its name, the name of its base, and any setters and signals of its own.
 * Values go through the same setters that code uses, so their checks and world notifications apply
 * here too.
 */
#include "engine/physics/physics_types.h"

#include "engine/physics/area_2d.h"
#include "engine/physics/character_body_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/resources/class_registry.h"

namespace rw {

// Bases defined by the physics come before the types that name them; keep that order when adding a
// type.
void register_physics_types(ClassRegistry& registry) {
    registry.add<CollisionObject2D>("CollisionObject2D", "Node2D")
        .setting("collision_layer", &CollisionObject2D::set_collision_layer)
        .setting("collision_mask", &CollisionObject2D::set_collision_mask);
    // The two body types add no settings of their own and only name their base.
    registry.add<PhysicsBody2D>("PhysicsBody2D", "CollisionObject2D");
    registry.add<StaticBody2D>("StaticBody2D", "PhysicsBody2D");
    registry.add<CharacterBody2D>("CharacterBody2D", "PhysicsBody2D")
        .setting("velocity", &CharacterBody2D::set_velocity)
        .setting("max_slides", &CharacterBody2D::set_max_slides)
        .setting("safe_margin", &CharacterBody2D::set_safe_margin)
        .setting("floor_max_angle", &CharacterBody2D::set_floor_max_angle)
        .setting("floor_snap_length", &CharacterBody2D::set_floor_snap_length)
        .setting("up_direction", &CharacterBody2D::set_up_direction);
    registry.add<Area2D>("Area2D", "CollisionObject2D")
        .setting("monitoring", &Area2D::set_monitoring)
        .setting("monitorable", &Area2D::set_monitorable)
        .signal("body_entered", &Area2D::body_entered)
        .signal("body_exited", &Area2D::body_exited)
        .signal("area_entered", &Area2D::area_entered)
        .signal("area_exited", &Area2D::area_exited);

    // Uses set_disabled, so a change made during a physics step follows the same deferral rule.
    registry.add<CollisionShapeBase>("CollisionShapeBase", "Node2D")
        .setting("disabled", &CollisionShapeBase::set_disabled);
    // A shape is a rectangle (size), a circle (radius) or a convex polygon
    // (points, [[x, y], ...]); the last of these a scene sets wins.
    registry.add<CollisionShape2D>("CollisionShape2D", "CollisionShapeBase")
        .setting("size", &CollisionShape2D::set_size)
        .setting("radius", &CollisionShape2D::set_radius)
        .setting("points", &CollisionShape2D::set_points);
    // Takes a list of points, not the text form. A refused outline logs an error and leaves the
    // polygon as it was.
    registry.add<CollisionPolygon2D>("CollisionPolygon2D", "CollisionShapeBase")
        .setting("polygon", &CollisionPolygon2D::set_polygon);
}

} // namespace rw
