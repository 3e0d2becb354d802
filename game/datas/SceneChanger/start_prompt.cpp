/*
 * Turns an accept press into the start of the journey: the handler claims the event, then start()
 * stores the first level and asks the scene changer for it.
 */
#include "game/datas/SceneChanger/start_prompt.h"

#include "engine/input/input_event.h"
#include "engine/resources/class_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/storage/user_dir.h"
#include "game/datas/SceneChanger/continue_point.h"
#include "game/scenes/maps/level_changer.h"
#include "game/scenes/maps/service_lookup.h"

namespace rewild {

void StartPrompt::register_type(rw::ClassRegistry& registry) {
    registry.add<StartPrompt>("start_prompt", "Node");
}

void StartPrompt::start() {
    // Storing comes first and does not depend on the changer, so the continue point is written
    // even when no such service is found.
    if (rw::SceneTree* t = tree()) {
        ContinuePoint(rw::UserDir::of(*t)).store(ContinuePoint::FIRST_LEVEL);
    }
    if (auto* changer = find_service<LevelChanger>(*this)) {
        changer->change_level(ContinuePoint::FIRST_LEVEL);
    }
}

void StartPrompt::_unhandled_input(rw::InputEvent& event) {
    if (event.is_action_pressed("ui_accept")) {
        tree()->set_input_as_handled();
        start();
    }
}

} // namespace rewild
