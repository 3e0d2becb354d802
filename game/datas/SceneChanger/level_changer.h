#pragma once
// The scene changer's one operation the level needs: leaving for another
// scene behind the loading screen. The level finds it as the service
// `SceneChanger`; when the service is absent the level's last step is skipped.

#include <string>

namespace rewild {

class LevelChanger {
public:
    static constexpr const char* kServiceName = "SceneChanger";
    virtual ~LevelChanger() = default;
    virtual void change_level(const std::string& target_scene_path) = 0;
};

} // namespace rewild
