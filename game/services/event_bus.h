#pragma once
// The game-wide signal hub ("EventBus" at the top of the tree): signals any
// class may emit or connect to without knowing who is on the other side. It
// holds no state and never emits on its own.

#include "engine/core/signal.h"
#include "engine/scene/node.h"
#include "game/services/game_service.h"
#include "game/services/shared_record.h"

#include <cstdint>
#include <string>

namespace rewild {

class EventBus : public rw::Node {
public:
    static constexpr const char* kServiceName = "EventBus";

    EventBus() : rw::Node(kServiceName) {}
    const char* type_name() const override { return "EventBus"; }

    // From GameManager.
    rw::Signal<> game_started;
    rw::Signal<> game_paused;
    rw::Signal<> game_resumed;
    rw::Signal<std::string> game_ended; // reason
    // Offered to the robot and the ecology; nothing emits them yet.
    rw::Signal<int64_t> player_damaged;         // amount
    rw::Signal<std::string> player_died;        // reason
    rw::Signal<SharedRecord> ecosystem_changed; // new_state
    // From SaveManager, with the slot number.
    rw::Signal<int64_t> game_saved;
    rw::Signal<int64_t> game_loaded;
    // From each garbage piece as it is picked up.
    rw::Signal<> garbage_collected;

private:
    ServiceEntry<EventBus> service_entry_{*this};
};

} // namespace rewild
