#include "engine/app/engine_types.h"

#include "engine/audio/audio_stream_player.h"
#include "engine/physics/physics_types.h"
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
    register_audio_types(registry);
}

} // namespace rw
