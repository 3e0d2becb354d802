#pragma once
// Reaching the global services from a node of the level, and the one-line
// audio cues of the level, the robot and the props. A missing service is
// skipped without a word.

#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

#include <optional>
#include <string>

namespace rewild {

// The service `T` at the top of the node's tree, or nullptr.
template <class T> T* find_service(const rw::Node& from) {
    rw::SceneTree* tree = from.tree();
    return tree ? dynamic_cast<T*>(tree->service(T::kServiceName)) : nullptr;
}

// AudioManager.play_event(event_name, options) when the service exists,
// with the options `volume_db` and `pitch` only when given.
void play_cue(const rw::Node& from, const std::string& event_name,
              std::optional<double> volume_db = std::nullopt,
              std::optional<double> pitch = std::nullopt);

} // namespace rewild
