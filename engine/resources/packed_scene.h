#pragma once
// A scene file read into memory, ready to be instanced (see
// docs/scene-format.md). Parsing checks the file's shape only; types,
// settings and instanced scenes are checked when it is instanced. Safe to
// parse on the loader thread.

#include "engine/core/variant.h"
#include "engine/resources/resource.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

struct SceneNodeData {
    std::string name;
    std::string type;     // registered type of a new node
    std::string instance; // or: the scene it instances (identifier or id://)
    Dictionary settings;  // values as the file has them, in file order
    std::vector<std::string> groups;
    bool unique = false;
    std::vector<SceneNodeData> children;
    std::string path; // within the file, for messages: "." for the root, "World/Player"
};

struct SceneConnection {
    std::string from; // node path from the scene root ("." is the root)
    std::string signal;
    std::string to;      // node path from the scene root
    std::string handler; // registered handler of the target's type
};

class PackedScene : public Resource {
public:
    const char* resource_kind() const override { return "PackedScene"; }

    std::string scene_id; // "scenes/ui/main_menu"
    std::string id;       // the file's own "id", may be empty
    SceneNodeData root;
    std::vector<SceneConnection> connections;

    // The file name used in messages: "scenes/ui/main_menu.scene.json".
    std::string file() const;
    // Every scene this one instances directly (as written, possibly id://).
    std::vector<std::string> instanced_scenes() const;
    // Every text setting value, anywhere in the tree (for preloading).
    std::vector<std::string> text_settings() const;

    // nullptr and one error line naming the file (and node) when the text is
    // not a scene file.
    static std::shared_ptr<PackedScene> parse(std::string_view text, std::string_view scene_id);
};

// Scene files larger than this are refused: the largest level is about 40 KB,
// and a hostile file of small values takes some 40 bytes of memory per byte
// once parsed.
inline constexpr size_t kMaxSceneFileBytes = size_t{2} << 20;

} // namespace rw
