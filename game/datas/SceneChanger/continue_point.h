#pragma once
// The continue point: the scene to continue from, kept in the per-user file
// `eco_continue.cfg` as section `continue`, key `scene` (text, exactly as its
// writer had it: a scene identifier or an "id://" reference). Level exits and
// the main menu's Start store it; the main menu's Continue loads it.
//
// Every store writes the file anew with only that key; a write that fails is
// silent. Loading falls back to the first level when the file is missing or
// damaged (the file store names a damaged file in one line), the key is
// missing, or no scene of the game's resources exists at the stored value
// (which cannot name anything outside them).

#include <filesystem>
#include <string>

namespace rw {
class ResourceRoot;
class UserDir;
}

namespace rewild {

class ContinuePoint {
public:
    static constexpr const char* FILE_NAME = "eco_continue.cfg";
    static constexpr const char* SECTION = "continue";
    static constexpr const char* KEY = "scene";
    static constexpr const char* FIRST_LEVEL = "scenes/maps/tutorial/TutorialLevel";

    // The file in this per-user folder.
    explicit ContinuePoint(const rw::UserDir& user);
    explicit ContinuePoint(std::filesystem::path file);

    void store(const std::string& scene) const;
    // The scene to start from, checked against `resources`.
    std::string load(const rw::ResourceRoot& resources) const;
    // Whether the file is there (the main menu enables Continue by it).
    bool exists() const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

} // namespace rewild
