#include "engine/app/engine_types.h"

#include "engine/audio/audio_stream_player.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/character_body_2d.h"
#include "engine/physics/physics_types.h"
#include "engine/render/canvas_item_2d.h"
#include "engine/render/render_types.h"
#include "engine/resources/class_registry.h"
#include "engine/ui/ui_types.h"

namespace rw {

void register_engine_types(ClassRegistry& registry) {
    if (registry.has("Node")) {
        return;
    }
    register_scene_types(registry);
    register_render_types(registry);
    register_ui_types(registry);
    register_physics_types(registry);
    // Bodies and areas in scene files are drawn too: they show, hide and tint
    // their sprites like any 2D canvas node.
    registry.set_factory<Drawn2D<StaticBody2D>>("StaticBody2D");
    registry.set_factory<Drawn2D<CharacterBody2D>>("CharacterBody2D");
    registry.set_factory<Drawn2D<Area2D>>("Area2D");
    register_audio_types(registry);
}

} // namespace rw
