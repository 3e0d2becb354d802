/*
 * Makes type names readable for messages, and applies a class's declared child handles and groups
 * to one node.
 */
#include "engine/scene/scene_contract.h"

#include <cstdlib>
#include <memory>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

namespace rw {

std::string kind_name(const std::type_info& type) {
    std::string name = type.name();
#if __has_include(<cxxabi.h>)
    int status = 0;
    // The demangler returns a malloc'd buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled) {
        name = demangled.get();
    }
#endif
    // The engine's own kinds read as scene files name them.
    constexpr std::string_view kEngine = "rw::";
    // Template names stay whole: rw::Node becomes Node, but rw::NodeRef<rw::Node> keeps both
    // prefixes.
    if (name.starts_with(kEngine) && name.find('<') == std::string::npos) {
        name.erase(0, kEngine.size());
    }
    return name;
}

void SceneContract::bind(Node& node) const {
    for (const ChildDeclaration& child : children_) {
        // The lookup result is dropped here.
        child.bind(node);
    }
}

void SceneContract::join_groups(Node& node) const {
    for (const std::string& name : groups_) {
        node.add_to_group(name);
    }
}

} // namespace rw
