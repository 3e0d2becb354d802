#pragma once
// What eco objects ask of the HUD. The HUD joins the group `eco_ui` and
// implements this; an object reaches it only through a group call, so a
// level without a HUD simply has nobody listening.

#include "engine/core/math.h"

#include <cstdint>
#include <string>

namespace rewild {

class EcoUi {
public:
    static constexpr const char* kGroup = "eco_ui";

    virtual ~EcoUi() = default;
    // The robot stands beside a spot it can clean with the interact key now.
    virtual void show_interaction_prompt(const std::string& text) = 0;
    // It left, the spot is clean, or the era forbids cleaning.
    virtual void hide_interaction_prompt() = 0;
    // A cleanup earned `points` at `world_position` (world coordinates).
    virtual void show_eco_popup(rw::Vec2 world_position, int64_t points) = 0;
};

} // namespace rewild
