#pragma once
// The payoff cluster of one eco id: a 2D node "Payoff_<id>" with the `eco_id`
// metadata and, in drawing order, the kind's extra drawing (if any),
// `DirtyPayoff` (a flattened ring of debris) and `CleanPayoff` (a ring of
// sprouts). The kind comes from substrings of the id, first match winning.
// Built with every part shown at full opacity; the director decides what shows.

#include "engine/core/math.h"

#include <memory>
#include <string>
#include <vector>

namespace rw {
class Node2D;
}

namespace rewild {

inline constexpr const char* kDirtyPayoff = "DirtyPayoff";
inline constexpr const char* kCleanPayoff = "CleanPayoff";
inline constexpr const char* kWowSunRays = "WowSunRays";
inline constexpr const char* kWowPlantBridge = "WowPlantBridge";
inline constexpr const char* kWowFinalRoute = "WowFinalRoute";
inline constexpr const char* kClusterIdMeta = "eco_id";

struct PayoffKind {
    int debris = 7;
    int sprouts = 8;
    const char* extra = nullptr; // the extra drawing's name, or none
};

PayoffKind payoff_kind(const std::string& eco_id);

// Where the cluster's debris and sprouts stand, from its origin: the levels
// keep them on open ground.
std::vector<rw::Vec2> payoff_piece_offsets(const std::string& eco_id);

std::unique_ptr<rw::Node2D> make_payoff_cluster(const std::string& eco_id, rw::Vec2 origin);

} // namespace rewild
