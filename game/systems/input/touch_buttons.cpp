/*
 * Searches the nodes below a scene depth first, in child order, and returns the first touch
 * controls met; the scene node itself is not tested.
 */
#include "game/systems/input/touch_buttons.h"

#include "engine/scene/node.h"

namespace rewild {

const TouchButtons* TouchButtons::find_in(const rw::Node& scene) {
    for (size_t i = 0; i < scene.child_count(); ++i) {
        const rw::Node* child = scene.child(i);
        if (auto* controls = dynamic_cast<const TouchButtons*>(child)) {
            return controls;
        }
        if (const TouchButtons* controls = find_in(*child)) {
            return controls;
        }
    }
    return nullptr;
}

} // namespace rewild
