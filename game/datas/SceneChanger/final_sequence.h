#pragma once
// The level's last act as the level exit and the scene changer know it (the
// level controller implements it): the final sequence that ends by handing
// its target to the scene changer. The exit waits for it; when a change of
// scene fails, the changer sends a level stuck in it to the main menu.

#include "engine/core/math.h"
#include "engine/scene/task.h"

#include <string>

namespace rewild {

class FinalSequence {
public:
    static constexpr const char* kMainMenuScene = "scenes/ui/main_menu";

    virtual ~FinalSequence() = default;
    // Completes once the target has been handed to the scene changer.
    virtual rw::TaskHandle play_final_sequence(std::string target_scene_path,
                                               rw::Vec2 trigger_position) = 0;
    virtual bool final_sequence_started() const = 0;
};

} // namespace rewild
