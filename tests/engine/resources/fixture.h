#pragma once
// Test types and a fixture folder for the resource tests.

#include "engine/resources/class_registry.h"
#include "engine/resources/resource_services.h"
#include "tests/engine/storage/temp_folder.h"

#include <memory>
#include <string>
#include <vector>

namespace rw::testing {

// A node class with one setting of every kind, two signals and handlers.
class Prop : public Node {
public:
    const char* type_name() const override { return "Prop"; }

    bool flag = false;
    int64_t count = 0;
    double speed = 0;
    std::string label;
    Vec2 offset;
    Color tint;
    int mode = 0;
    std::string texture;
    NodeRef<Node> target;
    std::vector<NodeRef<Node>> targets;
    std::vector<std::string> heard;

    void set_flag(bool v) { flag = v; }
    void set_count(int64_t v) { count = v; }
    void set_speed(double v) { speed = v; }
    void set_label(const std::string& v) { label = v; }
    void set_offset(Vec2 v) { offset = v; }
    void set_tint(Color v) { tint = v; }
    void set_mode(int v) { mode = v; }
    void set_texture(const std::string& v) { texture = v; }
    void set_target(Node* n) { target = NodeRef<Node>(n); }
    void set_prop_target(Prop* n) { target = NodeRef<Node>(n); }
    void set_targets(const std::vector<Node*>& ns) {
        targets.clear();
        for (Node* n : ns) {
            targets.emplace_back(n);
        }
    }

    Signal<int64_t> hit;
    Signal<> poked;

    static void register_type(ClassRegistry& r);

private:
    void _on_hit(int64_t amount) { heard.push_back("hit " + std::to_string(amount)); }
    void _on_poked() { heard.push_back("poked"); }
    void _on_text(std::string t) { heard.push_back(t); }
};

// Inherits every setting, signal and handler of Prop.
class SubProp : public Prop {
public:
    const char* type_name() const override { return "SubProp"; }
    Vec2 position;
    void set_position(Vec2 p) { position = p; }
    static void register_type(ClassRegistry& r);
};

void register_test_types(ClassRegistry& r);

// A temporary resource root with its own registry and services.
class ResourceFolder : public TempFolder {
public:
    ResourceFolder() { register_test_types(registry); }
    // Builds the services (indexing ids) once the fixture files are written.
    ResourceServices& services() {
        if (!services_) {
            services_ = std::make_unique<ResourceServices>(path(), registry);
        }
        return *services_;
    }
    std::unique_ptr<Node> instance(const std::string& scene_id) {
        return services().instancer.instance(scene_id);
    }

    ClassRegistry registry;

private:
    std::unique_ptr<ResourceServices> services_;
};

} // namespace rw::testing
