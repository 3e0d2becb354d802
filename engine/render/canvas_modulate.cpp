/*
 * Registers the canvas tint as a kind of Node2D whose one added setting is its colour.
 */
#include "engine/render/canvas_modulate.h"

#include "engine/resources/class_registry.h"

namespace rw {

void CanvasModulate::register_type(ClassRegistry& r) {
    r.add<CanvasModulate>("CanvasModulate", "Node2D").setting("color", &CanvasModulate::set_color);
}

} // namespace rw
