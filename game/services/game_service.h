#pragma once
// How the game's global services are found. Each is a node at the top of the
// tree under its own name, beside the current scene, so it outlives every
// change of scene; while it is inside a tree it is also that tree's
// attachment under its own type and under the seams its callers know it by
// (`ServiceEntry`). Callers ask by type, never by the node's name:
// `find_service<T>` where a missing service is skipped without a word,
// `need_service<T>` everywhere else, which names the asker in one error line.

#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

#include <string_view>

namespace rewild {

// A member of a service node: enlists `service` in its tree under each of
// `Keys` when it enters one and withdraws it when it leaves.
template <class... Keys> class ServiceEntry {
public:
    template <class S> explicit ServiceEntry(S& service) {
        service.tree_entered.connect_fn(
            &service, [&service] { (service.tree()->template attach<Keys>(service), ...); });
        service.tree_exiting.connect_fn(
            &service, [&service] { (service.tree()->template detach<Keys>(service), ...); });
    }
    ServiceEntry(const ServiceEntry&) = delete;
    ServiceEntry& operator=(const ServiceEntry&) = delete;
};

// The service `T` of the node's tree, or nullptr, without a word.
template <class T> T* find_service(const rw::Node& from) {
    rw::SceneTree* tree = from.tree();
    return tree ? tree->find_attached<T>() : nullptr;
}

// One error line naming `asker` and the missing service, once per tree and
// asker (a caller asking every frame writes it once).
void report_missing_service(const rw::Node& from, std::string_view service, std::string_view asker);

// The service `T` of the node's tree; when it is missing, nullptr and the
// error line above.
template <class T> T* need_service(const rw::Node& from, std::string_view asker) {
    T* found = find_service<T>(from);
    if (!found) {
        report_missing_service(from, T::kServiceName, asker);
    }
    return found;
}

} // namespace rewild
