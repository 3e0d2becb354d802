#pragma once
// Stands in for the scene changer: enlists as the tree's LevelChanger and
// remembers every target it was asked for.

#include "engine/scene/node.h"
#include "game/datas/SceneChanger/level_changer.h"
#include "game/services/game_service.h"

#include <string>
#include <vector>

namespace rewild::test {

class RecordingChanger : public rw::Node, public LevelChanger {
public:
    RecordingChanger() : rw::Node(kServiceName) {}
    void change_level(const std::string& target) override { calls.push_back(target); }
    std::vector<std::string> calls;

private:
    ServiceEntry<LevelChanger> service_entry_{*this};
};

} // namespace rewild::test
