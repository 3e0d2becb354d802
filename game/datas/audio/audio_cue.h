#pragma once
// The one-line audio cues of the level, the robot, the props and the HUD:
// AudioManager.play_event when the service is there. A missing audio service
// is skipped without a word, as every caller of the catalogue expects.

#include "engine/scene/node.h"

#include <optional>
#include <string>

namespace rewild {

// AudioManager.play_event(event_name, options) when the service exists,
// with the options `volume_db` and `pitch` only when given.
void play_cue(const rw::Node& from, const std::string& event_name,
              std::optional<double> volume_db = std::nullopt,
              std::optional<double> pitch = std::nullopt);

} // namespace rewild
