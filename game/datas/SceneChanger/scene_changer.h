#pragma once
// The global scene changer ("SceneChanger" at the top of the tree, for the
// whole run). Every change of scene behind the loading screen goes through
// change_level, which runs on its own and tells its caller nothing:
//   loading start cue -> check the path -> a fresh loading screen as the
//   root's last child -> its bar and backdrop fade in (0.3 s) -> the scene is
//   loaded on the engine's loader thread while the bar, once per frame, shows
//   the smaller of the real progress and a smooth 1.5 s time curve -> the
//   loaded scene replaces the current one -> the screen fades out (0.3 s)
//   over it -> loading end cue -> the screen is freed.
// A change therefore lasts at least 2.1 s. Each failure logs one line, frees
// the screen at once and leaves the current scene; a level whose final
// sequence has already faded to black cannot go on, so it is replaced by
// the main menu instead of staying black.
//
// From the moment a change has found its scene until that scene is in, the
// scene being replaced (and whatever else lies under the loading screen)
// gets no input events, and another change asked for meanwhile is refused
// with one warning: nothing the player did can have asked for it, so it
// cannot overtake the change under way. The new scene takes no action held
// from before it came: a key held through the loading screen counts again
// once it is pressed again. A change asked for once the new scene is in (as
// the screen fades out over it) runs its own screen and load.
//
// The service keeps nothing between calls but whether one is replacing the
// scene; each call owns its screen.

#include "engine/scene/node.h"
#include "engine/scene/task.h"
#include "game/datas/SceneChanger/level_changer.h"
#include "game/services/game_service.h"

#include <memory>
#include <string>

namespace rw {
class CanvasItem;
class PackedScene;
class Range;
class ResourceServices;
class SceneTree;
} // namespace rw

namespace rewild {

class SceneChanger : public rw::Node, public LevelChanger {
public:
    static constexpr double kFadeDuration = 0.3;
    static constexpr double kMinDuration = 1.5;
    static constexpr const char* kLoadingScreen = "scenes/datas/SceneChanger/LoadingScreen";
    // The name every loading screen instance carries below the root.
    static constexpr const char* kLoadingScreenName = "LoadingScreen";
    static constexpr const char* kBarName = "LoadingBar";
    static constexpr const char* kBackgroundName = "Background";

    // Loads the loading screen once from `resources`, which must outlive the
    // service; without resources every path reads as missing.
    explicit SceneChanger(rw::ResourceServices* resources);
    const char* type_name() const override { return "SceneChanger"; }

    // The service at the top of `tree`, made there if absent.
    static SceneChanger* install(rw::SceneTree& tree, rw::ResourceServices* resources);

    // A scene identifier or an "id://" reference (resolved to its path).
    void change_level(const std::string& target_scene_path) override;

    // The time curve: 0 to 1 over MIN_DURATION seconds of the loading clock.
    static double curve(double loading_clock);

private:
    struct Screen;
    rw::Task change(std::string target_scene_path);
    // The loading screen put up over the scene, with its input shield; its
    // bar and background empty when they are missing.
    Screen open_screen();
    // The loaded scene in place of the current one, let hear input; false
    // (logged) when it cannot be made.
    bool replace_scene(const std::shared_ptr<rw::PackedScene>& packed, Screen& screen);
    // A failed change: the screen goes at once, a blacked-out level goes to
    // the main menu.
    void abandon(Screen& screen);
    void recover_stuck_level();
    // The scene under the screen is gone (or stays, on a failure): input and
    // other changes are let through again.
    void scene_replaced(Screen& screen);

    rw::ResourceServices* resources_;
    bool replacing_ = false;
    std::shared_ptr<rw::PackedScene> loading_screen_;
    ServiceEntry<SceneChanger, LevelChanger> service_entry_{*this};
};

} // namespace rewild
