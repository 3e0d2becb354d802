#pragma once
// Turns scene files into node trees on the main thread (format in
// docs/scene-format.md). Per scene: nodes are created and their value
// settings applied in file order; then, once the whole scene exists, node
// path settings are resolved and the connections made. Every node of a scene
// is owned by its root (so %Name works) and the root carries the scene
// identifier as its scene file path.
//
// Any error (unknown type, setting, handler or signal; a value of the wrong
// type; a missing or cyclic instanced scene; a damaged file) writes one error
// line naming the file and the node path, and the whole instance fails.
//
// Once a scene is built whole, every node is checked against the scene
// contracts of its class (engine/scene/scene_contract.h): each required child
// that is missing, and each declared child of another class, writes one error
// line naming the file and the node. The instance still succeeds, and the
// node runs without that child (a level without its HUD, say), so a bad file
// costs a feature, loudly, and never the game.

#include "engine/resources/class_registry.h"
#include "engine/resources/packed_scene.h"
#include "engine/resources/resource_cache.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class SceneTree;

class SceneInstancer {
public:
    SceneInstancer(ResourceCache& cache, const ClassRegistry& registry);

    // nullptr on failure (one error line).
    std::unique_ptr<Node> instance(std::string_view scene_id);
    std::unique_ptr<Node> instance(const PackedScene& scene);

    // Applies settings to a node that is already built, as a scene file's
    // "settings" would (node paths resolved at once, relative to `node`).
    // `where` begins the error line ("Map 'maps/a.tmj', object 7"). False on
    // the first error.
    bool apply_settings(Node& node, const Dictionary& settings, std::string_view where);

    ResourceCache& cache() { return cache_; }
    const ClassRegistry& registry() const { return registry_; }

private:
    struct Build;
    std::unique_ptr<Node> instance_scene(const PackedScene& scene, std::vector<std::string>& stack);
    std::unique_ptr<Node> build_node(const SceneNodeData& data, Build& b, Node* owner);
    bool override_node(Node& node, const SceneNodeData& data, Build& b, Node* owner);
    // Children of an instance (or of an override): overrides of existing nodes
    // and new nodes.
    bool merge_children(Node& node, const std::vector<SceneNodeData>& children, Build& b,
                        Node* owner);
    bool apply_common(Node& node, std::string_view type, const SceneNodeData& data, Build& b,
                      bool is_root);
    bool set_one(Node& node, std::string_view type, const std::string& key, const Variant& value,
                 Build& b, const std::string& node_path);
    bool resolve_node_paths(Build& b);
    bool connect_all(const PackedScene& scene, Node& root, Build& b);
    void check_contracts(Node& root, const PackedScene& scene) const;

    ResourceCache& cache_;
    const ClassRegistry& registry_;
};

// Makes the tree's change_scene_to_file and reload_current_scene instance
// scene files through `instancer`, which must outlive the tree's use of it.
void install_scene_loader(SceneTree& tree, SceneInstancer& instancer);

} // namespace rw
