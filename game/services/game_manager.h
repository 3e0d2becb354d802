#pragma once
// The pause service ("GameManager" at the top of the tree): a paused flag
// that follows the tree's global pause, announced on the EventBus. Pausing
// or resuming twice announces once; ending always pauses and always
// announces.

#include "engine/scene/node.h"
#include "game/services/game_service.h"

#include <string>

namespace rewild {

class GameManager : public rw::Node {
public:
    static constexpr const char* kServiceName = "GameManager";

    GameManager() : rw::Node(kServiceName) {}
    const char* type_name() const override { return "GameManager"; }

    bool is_paused() const { return is_paused_; }

    // Clears the flag and emits game_started; leaves the global pause alone.
    void start_game();
    void pause_game();
    void resume_game();
    // Pauses and emits game_ended(reason), also when already paused.
    void end_game(const std::string& reason);

private:
    void set_paused(bool paused);

    bool is_paused_ = false;
    ServiceEntry<GameManager> service_entry_{*this};
};

} // namespace rewild
