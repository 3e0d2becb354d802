#pragma once
// Registers the physics node types with a class registry: what scene files
// may create and set on bodies, areas and collision shapes.

namespace rw {

class ClassRegistry;

// Needs the 2D node types registered first (the physics types derive from Node2D).
void register_physics_types(ClassRegistry& registry);

} // namespace rw
