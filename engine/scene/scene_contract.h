#pragma once
// What a node class needs of the scene it sits in: the children it reaches,
// each by a path from the node, of an expected class, required or optional,
// and the groups its nodes join. A class declares its contract once and hands
// it to its type registration (ClassBuilder::contract); the class binds its
// typed handles itself when it becomes ready, so a node built in code finds
// its children just as an instanced one does, and the scene instancer checks
// every node of a scene it builds against its class's contract.
//
//   const rw::SceneContract& Ui::scene_contract() {
//       static const rw::SceneContract contract = rw::SceneContract()
//           .required("GlitchEffect", &Ui::glitch_effect_)
//           .optional("RoundProgressBar", &Ui::health_bar_)
//           .group(groups::kEcoUi);
//       return contract;
//   }
//
// Binding is quiet: a handle whose child is missing, or of another class,
// reads as empty, and the class's code skips what needs it. Reporting is the
// instancer's (one error line per child, naming the scene file and the node).

#include "engine/core/object.h"
#include "engine/scene/node.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace rw {

enum class ChildNeed { Required, Optional };

// What looking up a declared child found.
enum class ChildLookup { Found, Missing, WrongKind };

struct ChildDeclaration {
    std::string path; // from the node: "World/NatureLayer", "%Sunlight"
    std::string kind; // the class the handle holds, for messages
    ChildNeed need = ChildNeed::Optional;
    // Looks the child up from `node` and stores it in the node's handle, or
    // empties the handle when the child is missing or of another class.
    std::function<ChildLookup(Node& node)> bind;
};

// A readable class name for messages ("ColorRect", "rewild::Player").
std::string kind_name(const std::type_info& type);

class SceneContract {
public:
    template <class Owner, class T>
    SceneContract& required(std::string path, NodeRef<T> Owner::*handle) {
        return add(std::move(path), handle, ChildNeed::Required);
    }
    template <class Owner, class T>
    SceneContract& optional(std::string path, NodeRef<T> Owner::*handle) {
        return add(std::move(path), handle, ChildNeed::Optional);
    }
    SceneContract& group(std::string name) {
        groups_.push_back(std::move(name));
        return *this;
    }

    // Binds every declared handle of `node`, in the order declared.
    void bind(Node& node) const;
    // Adds `node` to every declared group, in the order declared.
    void join_groups(Node& node) const;

    const std::vector<ChildDeclaration>& children() const { return children_; }
    const std::vector<std::string>& groups() const { return groups_; }

private:
    template <class Owner, class T>
    SceneContract& add(std::string path, NodeRef<T> Owner::*handle, ChildNeed need) {
        static_assert(std::is_base_of_v<Node, Owner> && std::is_base_of_v<Node, T>);
        ChildDeclaration d;
        d.path = path;
        d.kind = kind_name(typeid(T));
        d.need = need;
        d.bind = [path, handle](Node& node) {
            // Node is a virtual base of the drawn kinds: cast at run time.
            auto* self = dynamic_cast<Owner*>(&node);
            Node* found = node.get_node(path);
            T* typed = dynamic_cast<T*>(found);
            if (self) {
                self->*handle = typed;
            }
            return !found  ? ChildLookup::Missing
                   : typed ? ChildLookup::Found
                           : ChildLookup::WrongKind;
        };
        children_.push_back(std::move(d));
        return *this;
    }

    std::vector<ChildDeclaration> children_;
    std::vector<std::string> groups_;
};

} // namespace rw
