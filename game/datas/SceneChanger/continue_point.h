#pragma once
// The continue point: the scene to continue from, kept in the per-user file
// `eco_continue.cfg` as section `continue`, key `scene` (text, exactly as its
// writer had it: a scene identifier or an "id://" reference). Level exits and
// the main menu's Start store it; the main menu's Continue loads it.
//
// Every store writes the file anew with only that key; a write that fails is
// silent. Loading falls back to the first level when the file is missing or
// damaged (the file store names a damaged file in one line), the key is
// missing, or the stored value names no scene of the journey: a level (a
// scene whose root is the level controller) or an ending (whose root is the
// ending screen), or a scene that extends one of them. Any other scene of the game (the HUD, the robot, a prop,
// the loading screen, the menu) would open with nothing to leave it by, and
// nothing outside the game's resources can be named at all. A stored path
// comes back in its plain spelling (no "." segments, no file suffix), so one
// level keeps one id.

#include <filesystem>
#include <optional>
#include <string>

namespace rw {
class ResourceRoot;
class UserDir;
} // namespace rw

namespace rewild {

class ContinuePoint {
public:
    static constexpr const char* kFileName = "eco_continue.cfg";
    static constexpr const char* kSection = "continue";
    static constexpr const char* kKey = "scene";
    static constexpr const char* kFirstLevel = "scenes/maps/tutorial/TutorialLevel";

    // The file in this per-user folder.
    explicit ContinuePoint(const rw::UserDir& user);
    explicit ContinuePoint(std::filesystem::path file);

    // The root types of the scenes Continue may open.
    static constexpr const char* kLevelRootType = "level_base";
    static constexpr const char* kEndingRootType = "ending_screen";

    void store(const std::string& scene) const;
    // The scene to start from, checked against `resources`.
    std::string load(const rw::ResourceRoot& resources) const;
    // The stored scene when it passes the checks above, else nothing.
    std::optional<std::string> stored_scene(const rw::ResourceRoot& resources) const;
    // Whether `scene_id` (a path or an "id://" reference) is a level or an
    // ending among `resources`.
    static bool is_journey_scene(const rw::ResourceRoot& resources, const std::string& scene_id);
    // Whether the file is there (the main menu enables Continue by it).
    bool exists() const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

} // namespace rewild
