/*
 * Turns the JSON text of a scene file into a tree of SceneNodeData and a list of connections, and
 * lists what such a tree refers to. PackedScene::parse has the JSON read and hands it to a Parser,
 * whose methods fill the scene in place and return false at the first thing wrong. The reason and
 * the node path stay in the Parser; parse turns them into one log line and drops the half-filled
 * scene. The two listing methods share one recursive walk, collect.
 */
#include "engine/resources/packed_scene.h"

#include "engine/core/log.h"
#include "engine/resources/resource_root.h"
#include "engine/storage/json.h"

namespace rw {

namespace {

using json::Json;

// Nodes nested deeper than this are refused (hostile files, runaway tools).
constexpr int kMaxNodeDepth = 64;

struct Parser {
    std::string file;
    std::string error;
    std::string error_path;

    // Returns false so that a caller can record a failure and pass it on in one statement. Only
    // the first reason is kept, because outer checks may call it again: with "from": 5 in a
    // connection, text_field records that "from" must be a text, and the general message of
    // connections() is then dropped.
    bool fail(const std::string& path, std::string why) {
        if (error.empty()) {
            error = std::move(why);
            error_path = path;
        }
        return false;
    }

    // A missing key counts as success and leaves out as it was, so callers that need a value test
    // for an empty text afterwards.
    bool text_field(const Json& obj, const char* key, std::string& out, const std::string& path) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            return true;
        }
        if (!it->is_string()) {
            return fail(path, fmt::format("\"{}\" must be a text", key));
        }
        out = it->get<std::string>();
        return true;
    }

    bool node(const Json& j, SceneNodeData& out, const std::string& path, int depth) {
        out.path = path;
        // The root has depth 0, so depths 0 to 64 pass and a node at 65 is refused. Testing before
        // the children are visited keeps the recursion bounded.
        if (depth > kMaxNodeDepth) {
            return fail(path, "nodes are nested too deeply");
        }
        if (!j.is_object()) {
            return fail(path, "a node must be a JSON object");
        }
        static const char* const kKnown[] = {"type",   "instance", "name",    "settings",
                                             "groups", "unique",   "children"};
        // A misspelt key is an error instead of being silently ignored. A new node key has to be
        // added to kKnown as well as read below.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : kKnown) {
                known = known || it.key() == k;
            }
            if (!known) {
                return fail(path, fmt::format("unknown key \"{}\"", it.key()));
            }
        }
        if (!text_field(j, "type", out.type, path) ||
            !text_field(j, "instance", out.instance, path) ||
            !text_field(j, "name", out.name, path)) {
            return false;
        }
        // A node with neither passes here; only the root is held to having one, at the end of
        // parse.
        if (!out.type.empty() && !out.instance.empty()) {
            return fail(path, "a node has either \"type\" or \"instance\", not both");
        }
        // A '/' in a name would read as two steps in a node path, and "." already stands for the
        // root.
        if (out.name.find('/') != std::string::npos || out.name.find('%') != std::string::npos ||
            out.name == "." || out.name == "..") {
            return fail(path, fmt::format("invalid node name \"{}\"", out.name));
        }
        if (auto it = j.find("settings"); it != j.end()) {
            if (!it->is_object()) {
                return fail(path, "\"settings\" must be an object");
            }
            out.settings = json::to_variant(*it).as_dict();
        }
        if (auto it = j.find("groups"); it != j.end()) {
            if (!it->is_array()) {
                return fail(path, "\"groups\" must be a list of texts");
            }
            for (const Json& g : *it) {
                if (!g.is_string()) {
                    return fail(path, "\"groups\" must be a list of texts");
                }
                out.groups.push_back(g.get<std::string>());
            }
        }
        if (auto it = j.find("unique"); it != j.end()) {
            if (!it->is_boolean()) {
                return fail(path, "\"unique\" must be true or false");
            }
            out.unique = it->get<bool>();
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                return fail(path, "\"children\" must be a list of nodes");
            }
            out.children.reserve(it->size());
            for (const Json& c : *it) {
                SceneNodeData child;
                // The path is needed before the child is parsed, so that errors inside it can be
                // placed. A child without a text name goes by its index: the third one under World
                // is reported as "World/2".
                std::string child_name =
                    c.is_object() && c.contains("name") && c["name"].is_string()
                        ? c["name"].get<std::string>()
                        : std::to_string(out.children.size());
                std::string child_path = path == "." ? child_name : path + "/" + child_name;
                if (!node(c, child, child_path, depth + 1)) {
                    return false;
                }
                // Tested after node(), so an error inside the child is reported ahead of its
                // missing name. The root needs no name.
                if (child.name.empty()) {
                    return fail(child_path, "a child node needs a \"name\"");
                }
                out.children.push_back(std::move(child));
            }
        }
        return true;
    }

    bool connections(const Json& j, std::vector<SceneConnection>& out) {
        if (!j.is_array()) {
            return fail(".", "\"connections\" must be a list");
        }
        for (const Json& c : j) {
            SceneConnection conn;
            if (!c.is_object() || !text_field(c, "from", conn.from, ".") ||
                !text_field(c, "signal", conn.signal, ".") || !text_field(c, "to", conn.to, ".") ||
                !text_field(c, "handler", conn.handler, ".")) {
                return fail(".", "a connection must be an object of texts");
            }
            if (conn.signal.empty() || conn.handler.empty()) {
                return fail(".", "a connection needs \"signal\" and \"handler\"");
            }
            if (conn.from.empty()) {
                conn.from = ".";
            }
            if (conn.to.empty()) {
                conn.to = ".";
            }
            out.push_back(std::move(conn));
        }
        return true;
    }
};

// Visits a node before its children, in file order, and keeps duplicates. A null list means the
// caller does not want that kind.
void collect(const SceneNodeData& n, std::vector<std::string>* instances,
             std::vector<std::string>* texts) {
    if (instances && !n.instance.empty()) {
        instances->push_back(n.instance);
    }
    if (texts) {
        // Only values that are texts themselves are taken; nothing is looked for inside a list or
        // nested dictionary.
        for (const auto& [key, value] : n.settings) {
            if (value.is_text()) {
                texts->push_back(value.as_text());
            }
        }
    }
    for (const auto& c : n.children) {
        collect(c, instances, texts);
    }
}

} // namespace

std::string PackedScene::file() const {
    return scene_id + std::string(kSceneSuffix);
}

std::vector<std::string> PackedScene::instanced_scenes() const {
    std::vector<std::string> out;
    collect(root, &out, nullptr);
    return out;
}

std::vector<std::string> PackedScene::text_settings() const {
    std::vector<std::string> out;
    collect(root, nullptr, &out);
    return out;
}

std::shared_ptr<PackedScene> PackedScene::parse(std::string_view text, std::string_view scene_id) {
    auto scene = std::make_shared<PackedScene>();
    // A path with the suffix, as the cache passes, and a bare identifier give the same scene_id.
    // It must be set before file() is used below.
    scene->scene_id = ResourceRoot::scene_id_of(scene_id);
    scene->set_resource_path(scene->file());
    json::ParseError error = json::ParseError::None;
    auto j = json::parse_file_text(text, scene->file(), {.max_bytes = kMaxSceneFileBytes}, &error);
    if (!j) {
        if (error == json::ParseError::Syntax) {
            log::error("Scene '{}': the file is not valid JSON", scene->file());
        }
        return nullptr;
    }
    if (!j->is_object() || !j->contains("root")) {
        log::error("Scene '{}': the file needs an object with a \"root\" node", scene->file());
        return nullptr;
    }
    Parser p{scene->file(), {}, {}};
    bool ok = p.text_field(*j, "id", scene->id, ".") && p.node((*j)["root"], scene->root, ".", 0);
    if (ok && j->contains("connections")) {
        ok = p.connections((*j)["connections"], scene->connections);
    }
    // Runs only while ok holds, so no earlier error can hide this one.
    if (ok && scene->root.type.empty() && scene->root.instance.empty()) {
        ok = p.fail(".", "the root node needs a \"type\" or an \"instance\"");
    }
    if (!ok) {
        log::error("Scene '{}', node '{}': {}", scene->file(), p.error_path, p.error);
        return nullptr;
    }
    return scene;
}

} // namespace rw
