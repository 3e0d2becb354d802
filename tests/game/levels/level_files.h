#pragma once
// Reading level scene files straight from the source tree: the JSON itself,
// a walk over its nodes, their settings and the list of level scenes.

#include "engine/core/math.h"
#include "engine/storage/json.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace rewild::test {

inline const std::filesystem::path kLevelAssets = REWILD_SOURCE_DIR "/assets";

inline rw::json::Json read_json_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return rw::json::Json::parse(text.str(), nullptr, false);
}

// Every node of a scene file's tree, depth first.
inline void each_node(const rw::json::Json& node,
                      const std::function<void(const rw::json::Json&)>& fn) {
    fn(node);
    if (auto it = node.find("children"); it != node.end() && it->is_array()) {
        for (const rw::json::Json& child : *it) {
            each_node(child, fn);
        }
    }
}

inline std::string type_of(const rw::json::Json& node) {
    return node.value("type", "");
}

inline rw::json::Json setting(const rw::json::Json& node, const char* key) {
    auto s = node.find("settings");
    if (s == node.end() || !s->contains(key)) {
        return nullptr;
    }
    return (*s)[key];
}

inline rw::Vec2 vec_setting(const rw::json::Json& node, const char* key, rw::Vec2 fallback = {}) {
    rw::json::Json v = setting(node, key);
    return v.is_array() && v.size() == 2 ? rw::Vec2{v[0].get<float>(), v[1].get<float>()}
                                         : fallback;
}

// Every level scene file under assets/scenes/maps/, by identifier.
inline std::vector<std::string> level_ids() {
    namespace fs = std::filesystem;
    std::vector<std::string> ids;
    for (const auto& entry : fs::recursive_directory_iterator(kLevelAssets / "scenes/maps")) {
        const std::string name = entry.path().filename().string();
        const std::string suffix = ".scene.json";
        if (entry.is_regular_file() && name.size() > suffix.size() && name.ends_with(suffix)) {
            std::string rel = fs::relative(entry.path(), kLevelAssets).generic_string();
            ids.push_back(rel.substr(0, rel.size() - suffix.size()));
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace rewild::test
