#pragma once
// The game's groups: broadcast channels between nodes that do not know each
// other's classes. Every group name is written here and only here; a class
// that joins one says so in its scene contract.

namespace rewild::groups {

// The robot alone; level exits, eco objects and the sim find it by this.
inline constexpr const char* kPlayer = "player";
// Era-aware props (boxes, eco objects, future effects): change_time_state
// from the level, what-if questions from the era peek.
inline constexpr const char* kTimeObjects = "time_objects";
// Eco objects: apply_eco_state from the ledger, the duplicate-id check.
inline constexpr const char* kEcoObjects = "eco_objects";
// Eco future effects: apply_eco_state from the ledger, the director's clusters.
inline constexpr const char* kEcoFutureEffects = "eco_future_effects";
// The HUD: prompts and popups from eco objects (EcoUi).
inline constexpr const char* kEcoUi = "eco_ui";
// The boxes' past bodies: what the robot stands on and pushes as a box
// (BreakableProp).
inline constexpr const char* kPastBoxes = "past_boxes";

} // namespace rewild::groups
