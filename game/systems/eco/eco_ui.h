#pragma once
// What eco objects ask of the HUD, through a broadcast to the group `eco_ui`
// (groups::kEcoUi):
// the interaction prompt of a manual spot and the floating points popup of a
// cleanup. Members that do not implement it are skipped, so a level without a
// HUD plays on without prompts or popups.

#include "engine/core/math.h"

#include <cstdint>
#include <string>

namespace rewild {

class EcoUi {
public:
    virtual ~EcoUi() = default;
    virtual void show_interaction_prompt(const std::string& text) = 0;
    virtual void hide_interaction_prompt() = 0;
    // `world_position` in level pixels; `points` as the spot's reward.
    virtual void show_eco_popup(rw::Vec2 world_position, int64_t points) = 0;
};

} // namespace rewild
