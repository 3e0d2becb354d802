#pragma once
// The per-user data folder: where the continue point, key bindings, language
// choice and save slots live. Each tree has its own (UserDir::of(tree)): the
// app sets it from its options, by default SDL's pref path for the
// organisation and application names it is given (on Linux
// ~/.local/share/<organisation>/<application>/); the headless runner and tests
// point it at a folder of their own. A tree nobody set one for has no folder.

#include "engine/scene/scene_tree.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class UserDir {
public:
    // No folder: saving fails quietly, loading yields defaults.
    UserDir() = default;
    // SDL's pref path for these names, asked for on first use.
    UserDir(std::string organisation, std::string application);
    // A folder of the caller's (created if missing).
    explicit UserDir(std::filesystem::path dir);

    // The tree's folder (the app sets it; otherwise none).
    static UserDir& of(SceneTree& tree) { return tree.attached<UserDir>(); }

    // The folder, created on first use. Empty when there is none.
    std::filesystem::path path() const;

    // A file or folder inside the per-user folder. `relative` is a '/'-separated
    // path made by the game ("saves/slot_1.json"); absolute paths, ".." segments,
    // backslashes and NUL bytes are refused and give an empty path.
    std::filesystem::path file(std::string_view relative) const;

    // Creates a folder inside the per-user folder; true if it exists afterwards.
    bool make_dir(std::string_view relative) const;

    // Names of the regular files in a folder of the per-user folder, sorted.
    std::vector<std::string> list_files(std::string_view relative) const;

private:
    std::string organisation_, application_;
    // Guards the pref path, asked for once from whichever thread comes first.
    mutable std::mutex mutex_;
    mutable std::filesystem::path dir_;
    mutable bool resolved_ = false;
};

} // namespace rw
