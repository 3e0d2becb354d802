/*
 * Builds a live node tree from parsed scene data, one Build per scene file, and yields nullptr if
 * a build step fails. instance_scene runs the steps: build_node creates nodes recursively and
 * applies plain settings at once, node path settings wait in the Build's pending list until the
 * tree stands, and connections come last. A node that instances another scene re-enters
 * instance_scene with the shared stack of open scene ids, then merge_children lays overrides and
 * new nodes over the finished result. Contracts are checked once, on the outermost tree, and
 * merely reported. apply_settings reuses the setting steps for a node that already exists.
 */
#include "engine/resources/scene_instancer.h"

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

#include <algorithm>

namespace rw {

namespace {
// Instancing deeper than this is taken for a runaway chain of scenes.
constexpr size_t kMaxInstanceDepth = 32;
} // namespace

// Working state for one scene file. A nested instance gets a Build of its own, so its pending
// paths and connections are settled inside its own file, while `stack` is shared by reference
// across the nesting to detect cycles.
struct SceneInstancer::Build {
    std::string source; // "Scene 'scenes/x.scene.json'", for error lines
    std::vector<std::string>& stack;
    Node* root = nullptr;
    // A node path setting, already converted but not yet looked up. `info` points at the
    // registry's own entry, so that entry has to stay in place until resolve_node_paths has run.
    struct PendingPath {
        NodeRef<Node> node;
        const SettingInfo* info;
        Variant value;
        std::string node_path;
    };
    std::vector<PendingPath> pending;
    bool failed = false;

    // Logs the first failure of this Build and swallows later ones, which keeps it to one error
    // line. The constant false lets bool callers write `return b.fail(...)`.
    bool fail(const std::string& node_path, const std::string& why) {
        if (!failed) {
            failed = true;
            log::error("{}, node '{}': {}", source, node_path, why);
        }
        return false;
    }
};

SceneInstancer::SceneInstancer(ResourceCache& cache, const ClassRegistry& registry)
    : cache_(cache), registry_(registry) {}

std::unique_ptr<Node> SceneInstancer::instance(std::string_view scene_id) {
    // The shared pointer held here keeps the parsed scene alive while the tree is built from it.
    auto scene = cache_.load_scene(scene_id);
    if (!scene) {
        return nullptr; // already reported
    }
    return instance(*scene);
}

std::unique_ptr<Node> SceneInstancer::instance(const PackedScene& scene) {
    // The stack starts empty for the outermost scene. Nested scenes enter through instance_scene
    // instead, so their nodes are not checked against contracts a second time.
    std::vector<std::string> stack;
    std::unique_ptr<Node> root = instance_scene(scene, stack);
    if (root) {
        check_contracts(*root, scene);
    }
    return root;
}

namespace {
// A node's path from the scene root, as scene files and messages write it.
std::string path_from(const Node& root, const Node& node) {
    // Climbs from the node to the root, putting each parent's name in front: for B under A under
    // the root the path grows from "B" to "A/B". The root adds no name, so for the root itself the
    // result is ".".
    std::string path;
    for (const Node* n = &node; n && n != &root; n = n->parent()) {
        path = path.empty() ? n->name() : n->name() + "/" + path;
    }
    return path.empty() ? "." : path;
}
} // namespace

void SceneInstancer::check_contracts(Node& root, const PackedScene& scene) const {
    // The whole scene, instanced parts and overrides included, exists now: a
    // child an outer file adds to an instanced node counts.
    std::vector<Node*> stack{&root};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        for (const SceneContract* contract : registry_.contracts(node->type_name())) {
            for (const ChildDeclaration& child : contract->children()) {
                const ChildLookup found = child.bind(*node);
                // Optional excuses a missing child but not one of the wrong class, which is still
                // reported.
                if (found == ChildLookup::Found ||
                    (found == ChildLookup::Missing && child.need == ChildNeed::Optional)) {
                    continue;
                }
                // The second message may dereference get_node's result because it is formatted
                // just when the lookup was neither Found nor Missing, so a node does exist at that
                // path.
                const std::string why =
                    found == ChildLookup::Missing
                        ? fmt::format("required child '{}' ({}) is missing", child.path, child.kind)
                        : fmt::format("child '{}' is a {}, not a {}", child.path,
                                      node->get_node(child.path)->type_name(), child.kind);
                // An instance's children come from its own scene: say which.
                const std::string& own = node->scene_file_path();
                log::error("Scene '{}', node '{}'{}: {}", scene.file(), path_from(root, *node),
                           node == &root || own.empty() ? "" : " (" + own + ")", why);
            }
        }
        // Pushed in reverse so the first child is popped first; errors then come out in tree
        // order, parents before children.
        for (auto it = node->children().rbegin(); it != node->children().rend(); ++it) {
            stack.push_back(it->get());
        }
    }
}

std::unique_ptr<Node> SceneInstancer::instance_scene(const PackedScene& scene,
                                                     std::vector<std::string>& stack) {
    Build b{fmt::format("Scene '{}'", scene.file()), stack, nullptr, {}, false};
    if (std::find(stack.begin(), stack.end(), scene.scene_id) != stack.end()) {
        std::string chain;
        for (const auto& s : stack) {
            chain += s + " -> ";
        }
        b.fail(".", "instance cycle: " + chain + scene.scene_id);
        return nullptr;
    }
    // The stack holds the scenes already open around this one. With a limit of 32, the 32nd nested
    // scene sees a size of 31 and is built, and the 33rd sees 32 and fails.
    if (stack.size() >= kMaxInstanceDepth) {
        b.fail(".", "scenes are instanced too deeply");
        return nullptr;
    }
    // The id stays on the stack just while this scene is being built. Nothing returns between push
    // and pop, so two sibling nodes can instance the same scene without it counting as a cycle.
    stack.push_back(scene.scene_id);
    std::unique_ptr<Node> root = build_node(scene.root, b, nullptr);
    // The order matters: node paths and connections may name any node of the scene, so the tree
    // must be complete first. The first step to fail skips the rest, and the partial tree is
    // destroyed.
    if (root && resolve_node_paths(b) && connect_all(scene, *root, b)) {
        root->set_scene_file_path(scene.scene_id);
    } else {
        root.reset();
    }
    stack.pop_back();
    return root;
}

// Builds one node with its subtree, not yet attached to a parent. A null `owner` marks the scene's
// root, which then becomes the owner of the nodes built below it; otherwise the owner is passed
// down unchanged.
std::unique_ptr<Node> SceneInstancer::build_node(const SceneNodeData& data, Build& b, Node* owner) {
    std::unique_ptr<Node> node;
    std::string type;
    if (!data.instance.empty()) {
        std::string target = cache_.root().scene_path(data.instance);
        std::shared_ptr<PackedScene> sub;
        if (target.empty() || !cache_.root().exists(target)) {
            b.fail(data.path, fmt::format("instanced scene '{}' does not exist", data.instance));
            return nullptr;
        }
        std::string sub_id = ResourceRoot::scene_id_of(target);
        // Tested before the sub-scene is loaded, so the error names the node that closes the loop.
        // If a instances b and b instances a, the stack is {a, b} when a turns up again.
        if (std::find(b.stack.begin(), b.stack.end(), sub_id) != b.stack.end()) {
            b.fail(data.path, fmt::format("instance cycle through '{}'", sub_id));
            return nullptr;
        }
        sub = cache_.load_scene(target);
        if (!sub) {
            b.failed = true; // the sub-scene's own line says why
            return nullptr;
        }
        node = instance_scene(*sub, b.stack);
        if (!node) {
            b.failed = true;
            return nullptr;
        }
        // Settings are looked up by the class the sub-scene's root really has; the node data's own
        // type is not consulted for an instance.
        type = node->type_name();
        if (!b.root) {
            b.root = node.get();
        }
        // The instanced scene keeps its own nodes; only its root joins this scene.
        if (owner) {
            node->set_owner(owner);
        }
        // Without a name of its own, the instance keeps the name its scene gave the root.
        if (!data.name.empty()) {
            node->set_name(data.name);
        }
        if (!apply_common(*node, type, data, b, owner == nullptr)) {
            return nullptr;
        }
        if (!merge_children(*node, data.children, b, owner ? owner : node.get())) {
            return nullptr;
        }
        return node;
    }

    type = data.type;
    node = registry_.create(type);
    if (!node) {
        b.fail(data.path, registry_.has(type) ? fmt::format("type '{}' cannot be created", type)
                                              : fmt::format("unknown type '{}'", type));
        return nullptr;
    }
    node->set_name(data.name.empty() ? type : data.name);
    if (!b.root) {
        b.root = node.get();
    }
    if (owner) {
        node->set_owner(owner);
    }
    if (!apply_common(*node, type, data, b, owner == nullptr)) {
        return nullptr;
    }
    Node* child_owner = owner ? owner : node.get();
    for (const SceneNodeData& child : data.children) {
        // A child with neither field is an override, which has meaning just below an instance,
        // where merge_children handles it. Here the parent is freshly created and has nothing to
        // override.
        if (child.type.empty() && child.instance.empty()) {
            b.fail(child.path, "a node needs a \"type\" or an \"instance\"");
            return nullptr;
        }
        // The child is built with its settings and whole subtree before it joins its parent, so a
        // path out of that subtree cannot be followed yet.
        auto made = build_node(child, b, child_owner);
        if (!made) {
            return nullptr;
        }
        Node* added = node->add_child(std::move(made));
        // A name that differs after insertion is taken as a clash with a sibling. It fails the
        // scene, since paths and connections in the file would otherwise reach the wrong node.
        if (added->name() != child.name && !child.name.empty()) {
            b.fail(child.path, "two children share this name");
            return nullptr;
        }
    }
    return node;
}

// Changes a node the sub-scene already made: its class, name and owner stay as they are, while
// settings, groups and the unique flag are applied on top. `owner` is passed on for new nodes
// added further down.
bool SceneInstancer::override_node(Node& node, const SceneNodeData& data, Build& b, Node* owner) {
    return apply_common(node, node.type_name(), data, b, false) &&
           merge_children(node, data.children, b, owner);
}

bool SceneInstancer::merge_children(Node& node, const std::vector<SceneNodeData>& children,
                                    Build& b, Node* owner) {
    for (const SceneNodeData& child : children) {
        // No type and no instance means the entry refers to an existing child by name; anything
        // else is a new node, built for the outer scene's owner.
        if (child.type.empty() && child.instance.empty()) {
            Node* existing = node.get_node(child.name);
            if (!existing) {
                return b.fail(child.path, "no such node in the instanced scene to override");
            }
            if (!override_node(*existing, child, b, owner)) {
                return false;
            }
            continue;
        }
        auto made = build_node(child, b, owner);
        if (!made) {
            return false;
        }
        node.add_child(std::move(made));
    }
    return true;
}

bool SceneInstancer::apply_common(Node& node, std::string_view type, const SceneNodeData& data,
                                  Build& b, bool is_root) {
    for (const auto& [key, value] : data.settings) {
        if (!set_one(node, type, key, value, b, data.path)) {
            return false;
        }
    }
    for (const std::string& g : data.groups) {
        node.add_to_group(g);
    }
    if (data.unique) {
        // A unique name is registered with the owner, and a scene's root has none while its own
        // file is built. An outer scene can still mark an instance unique, because there the
        // instance's root has an owner.
        if (is_root) {
            return b.fail(data.path, "the scene root cannot be unique in its own scene");
        }
        node.set_unique_name_in_owner(true);
    }
    return true;
}

// Looks the setting up by class and key, converts the value to the setting's kind, then either
// sets it or queues it. An unknown key or a failed conversion stops the build.
bool SceneInstancer::set_one(Node& node, std::string_view type, const std::string& key,
                             const Variant& value, Build& b, const std::string& node_path) {
    const SettingInfo* info = registry_.find_setting(type, key);
    if (!info) {
        return b.fail(node_path, fmt::format("unknown setting '{}' for type '{}'", key, type));
    }
    std::string why;
    auto converted = convert_setting(*info, value, &why);
    if (!converted) {
        return b.fail(node_path, fmt::format("setting '{}' {}", key, why));
    }
    // The target may come later in the file or lie outside this detached subtree, so the path is
    // kept for resolve_node_paths.
    if (info->kind == SettingKind::NodePath || info->kind == SettingKind::NodePathList) {
        b.pending.push_back({NodeRef<Node>(&node), info, std::move(*converted), node_path});
        return true;
    }
    info->set_value(node, *converted);
    return true;
}

bool SceneInstancer::resolve_node_paths(Build& b) {
    // Three outcomes: nullopt is an error already reported, nullptr is an empty path that
    // deliberately names no node, and otherwise the node found. Paths start at the node that holds
    // the setting, not at the scene root.
    auto lookup = [&](Node& from, const std::string& path, const std::string& node_path,
                      const std::string& setting) -> std::optional<Node*> {
        if (path.empty()) {
            return nullptr;
        }
        Node* target = from.get_node(path);
        if (!target) {
            b.fail(node_path, fmt::format("setting '{}': no node at path '{}'", setting, path));
            return std::nullopt;
        }
        return target;
    };
    for (auto& p : b.pending) {
        Node* node = p.node.get();
        if (!node) {
            continue;
        }
        if (p.info->kind == SettingKind::NodePath) {
            auto target = lookup(*node, p.value.as_text(), p.node_path, p.info->name);
            if (!target) {
                return false;
            }
            if (!p.info->set_node(*node, *target)) {
                return b.fail(p.node_path,
                              fmt::format("setting '{}': node '{}' is of the wrong "
                                          "type '{}'",
                                          p.info->name, p.value.as_text(), (*target)->type_name()));
            }
        } else {
            std::vector<Node*> targets;
            for (const Variant& v : p.value.as_list()) {
                auto target = lookup(*node, v.as_text(), p.node_path, p.info->name);
                if (!target) {
                    return false;
                }
                // Empty entries are dropped, so the list set on the node can be shorter than the
                // one in the file: "A", "", "B" gives two targets.
                if (*target) {
                    targets.push_back(*target);
                }
            }
            p.info->set_nodes(*node, targets);
        }
    }
    b.pending.clear();
    return true;
}

// Both ends are looked up from this scene's root. Connections declared inside an instanced scene
// were already made when that scene was built.
bool SceneInstancer::connect_all(const PackedScene& scene, Node& root, Build& b) {
    for (const SceneConnection& c : scene.connections) {
        std::string where =
            "connection " + c.from + "." + c.signal + " -> " + c.to + "." + c.handler;
        Node* from = root.get_node(c.from);
        Node* to = root.get_node(c.to);
        if (!from || !to) {
            // Blames the source if it is missing, even when the target is missing too; otherwise
            // the target.
            return b.fail(from ? c.to : c.from, where + ": no such node");
        }
        const SignalInfo* sig = registry_.find_signal(from->type_name(), c.signal);
        if (!sig) {
            return b.fail(c.from, fmt::format("{}: type '{}' has no signal '{}'", where,
                                              from->type_name(), c.signal));
        }
        const HandlerInfo* handler = registry_.find_handler(to->type_name(), c.handler);
        if (!handler) {
            return b.fail(c.to, fmt::format("{}: type '{}' has no handler '{}'", where,
                                            to->type_name(), c.handler));
        }
        std::string why;
        if (!sig->connect(*from, *to, *handler, &why)) {
            return b.fail(c.to, where + ": " + why);
        }
    }
    return true;
}

bool SceneInstancer::apply_settings(Node& node, const Dictionary& settings,
                                    std::string_view where) {
    // No scene is opened here, so the stack stays empty and just satisfies Build.
    std::vector<std::string> stack;
    Build b{std::string(where), stack, &node, {}, false};
    std::string path = node.name();
    for (const auto& [key, value] : settings) {
        // Stops at the first bad setting. Plain values set before it stay on the node, and queued
        // node paths are not resolved.
        if (!set_one(node, node.type_name(), key, value, b, path)) {
            return false;
        }
    }
    return resolve_node_paths(b);
}

void install_scene_loader(SceneTree& tree, SceneInstancer& instancer) {
    // The lambda holds a reference, not a copy. A scene that fails to build reaches the tree as
    // nullptr.
    tree.set_scene_loader(
        [&instancer](const std::string& scene_id) { return instancer.instance(scene_id); });
}

} // namespace rw
