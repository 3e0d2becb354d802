#pragma once
// The folder of the game's resources (the built assets folder) and the rules
// for naming things in it.
//
// A resource path is relative and '/'-separated: "maps/tutorial.tmj",
// "audio/music/past_theme.ogg". A scene identifier names a scene file without
// its suffix: "scenes/ui/main_menu" is "<root>/scenes/ui/main_menu.scene.json".
// "id://<id>" references resolve through the ids that scene files declare.
//
// Paths may come from outside the game (a per-user file, a save), so every
// path is confined to the root: absolute paths, ".." segments, backslashes,
// drive letters, NUL bytes and empty segments resolve to "no such resource".

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

inline constexpr std::string_view kSceneSuffix = ".scene.json";
inline constexpr std::string_view kIdScheme = "id://";

class ResourceRoot {
public:
    ResourceRoot() = default;
    explicit ResourceRoot(std::filesystem::path dir);

    const std::filesystem::path& dir() const { return dir_; }

    // The resource folder of a program in `exe_dir`, found relative to it so a
    // moved install still finds its data: "<exe_dir>/../assets" in a build
    // tree, else "<exe_dir>/../share/<data_name>" in an install's bin/ and
    // share/ layout. The build tree's path when neither is a folder (or
    // `data_name` is empty or not one plain folder name).
    static std::filesystem::path find_beside(const std::filesystem::path& exe_dir,
                                             std::string_view data_name);

    // Whether a resource path stays inside the root (see above). "" and "."
    // name the root itself.
    static bool is_confined(std::string_view path);
    // The file for a resource path, or nullopt for a path outside the root.
    std::optional<std::filesystem::path> resolve(std::string_view path) const;

    // A path written relative to a resource's folder (as Tiled writes
    // "../tilesets/nature.tsj"), as a resource path: "maps" + "../a/b.tsj" ->
    // "a/b.tsj". nullopt when the result would leave the root.
    static std::optional<std::string> join(std::string_view base_dir, std::string_view relative);
    // The folder part of a resource path: "maps/tutorial.tmj" -> "maps".
    static std::string dir_of(std::string_view path);

    // "scenes/ui/main_menu" -> "scenes/ui/main_menu.scene.json". A path that
    // already ends in the suffix is kept; "id://x" is resolved first.
    std::string scene_path(std::string_view scene_id) const;
    static bool is_scene_path(std::string_view path);
    // "scenes/ui/main_menu.scene.json" -> "scenes/ui/main_menu".
    static std::string scene_id_of(std::string_view scene_path);
    // One spelling for one resource: "." segments go ("./a/./b" -> "a/b",
    // "." -> ""). Anything else is kept as it is, confined or not.
    static std::string without_dot_segments(std::string_view path);
    // The one identifier of a scene however it is spelled: no "." segments,
    // no suffix ("./scenes/a.scene.json" -> "scenes/a"). "id://" references
    // are kept as they are.
    static std::string plain_scene_id(std::string_view scene_id);

    // A regular file or folder exists at the resource path.
    bool exists(std::string_view path) const;
    bool scene_exists(std::string_view scene_id) const;
    // Entries directly in a folder: file names, and folder names with a
    // trailing '/', in byte order; hidden entries included. Empty when the
    // folder is missing or outside the root.
    std::vector<std::string> list(std::string_view folder) const;
    // Every file below a folder, as resource paths, sorted.
    std::vector<std::string> list_recursive(std::string_view folder) const;

    // Scans every scene file below the root once for its "id" and remembers
    // it. Duplicate ids keep the first file (in path order) with a warning.
    void index_ids();
    // "id://abc" -> the scene identifier that declared it; empty if unknown.
    // Any other text is returned as it is.
    std::string resolve_id(std::string_view reference) const;
    void add_id(std::string id, std::string scene_id);
    const std::map<std::string, std::string, std::less<>>& ids() const { return ids_; }

private:
    std::filesystem::path dir_;
    std::map<std::string, std::string, std::less<>> ids_;
};

} // namespace rw
