/*
 * Logs a missing service, remembering in the scene tree which service and asker pairs it has
 * already reported.
 */
#include "game/services/game_service.h"

#include "engine/core/log.h"

#include <set>
#include <string>
#include <utility>

namespace rewild {

namespace {

// The pairs (service, asker) a tree has already reported.
struct MissingServices {
    std::set<std::pair<std::string, std::string>> reported;
};

} // namespace

void report_missing_service(const rw::Node& from, std::string_view service,
                            std::string_view asker) {
    if (rw::SceneTree* tree = from.tree()) {
        auto& seen = tree->attached<MissingServices>().reported;
        // emplace returns false for a pair already in the set. A node outside any tree has no such
        // memory, so each of its calls logs.
        if (!seen.emplace(std::string(service), std::string(asker)).second) {
            return;
        }
    }
    rw::log::error("{}: the service {} is missing", asker, service);
}

} // namespace rewild
