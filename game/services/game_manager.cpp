/*
 * Keeps the paused flag, mirrors it to the scene tree and announces each change on the event bus.
 * The state is set before the signal goes out, so listeners already see the new one; without a bus
 * the change still holds and only the announcement is lost.
 */
#include "game/services/game_manager.h"

#include "engine/scene/scene_tree.h"
#include "game/services/event_bus.h"
#include "game/services/game_service.h"

namespace rewild {

void GameManager::start_game() {
    is_paused_ = false;
    if (EventBus* bus = need_service<EventBus>(*this, "GameManager")) {
        bus->game_started.emit();
    }
}

void GameManager::pause_game() {
    if (is_paused_) {
        return;
    }
    set_paused(true);
    if (auto* bus = need_service<EventBus>(*this, "GameManager")) {
        bus->game_paused.emit();
    }
}

void GameManager::resume_game() {
    if (!is_paused_) {
        return;
    }
    set_paused(false);
    if (auto* bus = need_service<EventBus>(*this, "GameManager")) {
        bus->game_resumed.emit();
    }
}

void GameManager::end_game(const std::string& reason) {
    set_paused(true);
    if (auto* bus = need_service<EventBus>(*this, "GameManager")) {
        bus->game_ended.emit(reason);
    }
}

void GameManager::set_paused(bool paused) {
    is_paused_ = paused;
    // Outside a tree only the flag changes.
    if (rw::SceneTree* scene_tree = tree()) {
        scene_tree->set_paused(paused);
    }
}

} // namespace rewild
