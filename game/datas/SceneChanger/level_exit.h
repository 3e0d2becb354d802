#pragma once
// A level exit (`level_exit`): a trigger area that leads the robot on. The
// first body of the group `player` to enter it spends it for good (it stops
// detecting at the end of the step); the exit clicks, stores its target as
// the continue point with the ledger's record beside it (unless
// `save_continue_on_exit` is off) and leads on:
// through its level's final sequence when it is a direct child of the level
// and leads to the ending, otherwise straight through the scene changer.
// The target is `next_level_path`, or `ending_scene_path` when that is empty.

#include "engine/physics/area_2d.h"
#include "engine/scene/task.h"

#include <string>

namespace rw {
class ClassRegistry;
}

namespace rewild {

class LevelExit : public rw::Area2D {
public:
    static constexpr const char* kDefaultEndingScene = "scenes/ui/ending_screen";

    LevelExit();
    const char* type_name() const override { return "level_exit"; }
    static void register_type(rw::ClassRegistry& registry);

    std::string next_level_path;
    std::string ending_scene_path = kDefaultEndingScene;
    bool save_continue_on_exit = true;

    void set_next_level_path(const std::string& path) { next_level_path = path; }
    void set_ending_scene_path(const std::string& path) { ending_scene_path = path; }
    void set_save_continue_on_exit(bool on) { save_continue_on_exit = on; }

protected:
    void _ready() override;

private:
    void _on_body_entered(rw::Node* body);
    rw::Task lead_on(std::string target);
};

} // namespace rewild
