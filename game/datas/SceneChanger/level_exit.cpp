/*
 * Turns the player's entry into a change of scene: the body callback picks and stores the target,
 * then starts a task that either awaits the level's final sequence or calls the scene changer
 * directly.
 */
#include "game/datas/SceneChanger/level_exit.h"

#include "engine/core/log.h"
#include "engine/resources/class_registry.h"
#include "game/datas/SceneChanger/final_sequence.h"
#include "game/datas/SceneChanger/journey_progress.h"
#include "game/datas/SceneChanger/level_changer.h"
#include "game/datas/audio/audio_manager.h"
#include "game/services/game_service.h"
#include "game/services/groups.h"

namespace rewild {

LevelExit::LevelExit() : rw::Area2D("LevelExit") {}

void LevelExit::register_type(rw::ClassRegistry& registry) {
    registry.add<LevelExit>("level_exit", "Area2D")
        .setting("next_level_path", &LevelExit::set_next_level_path)
        .setting("ending_scene_path", &LevelExit::set_ending_scene_path)
        .setting("save_continue_on_exit", &LevelExit::set_save_continue_on_exit);
}

void LevelExit::_ready() {
    body_entered.connect(this, &LevelExit::_on_body_entered);
}

void LevelExit::_on_body_entered(rw::Node* body) {
    if (!body || !body->is_in_group(groups::kPlayer)) {
        return;
    }
    set_monitoring(false);
    // Skipped without the audio service, as every caller of it does.
    if (auto* audio = find_service<AudioManager>(*this)) {
        audio->play_ui_click();
    }
    // With next_level_path "a" the target is "a"; with it empty, the ending scene.
    std::string target = next_level_path.empty() ? ending_scene_path : next_level_path;
    // JourneyProgress dereferences the tree in its constructor, hence the tree() test.
    if (save_continue_on_exit && tree()) {
        JourneyProgress(*this).store(target);
    }
    if (target.empty()) {
        rw::log::warning("Предупреждение: Путь к следующему уровню пуст!");
        return;
    }
    rw::start_task(this, lead_on(std::move(target)));
}

// Takes the string by value so that the coroutine owns it while suspended.
rw::Task LevelExit::lead_on(std::string target) {
    auto* level = dynamic_cast<FinalSequence*>(parent());
    // Compares the target itself, so a next_level_path equal to the ending path also plays the
    // final sequence.
    if (level && target == ending_scene_path) {
        // The level hands the target to the scene changer after its fade.
        co_await level->play_final_sequence(target, global_position());
        co_return;
    }
    if (auto* changer = need_service<LevelChanger>(*this, "LevelExit")) {
        changer->change_level(target);
    }
}

} // namespace rewild
