/*
 * Builds the drawing of an eco id in two stages: keywords in the id choose a kind, and the kind's
 * counts and extra name decide which nodes are added. Positions, angles and sizes follow from the
 * piece's index alone, without randomness, so an id gives the same cluster each time.
 * payoff_piece_offsets uses the same offset functions as the builders, which keeps its answer in
 * step with what is drawn. The part names and the id metadata are how the director finds its way
 * around the cluster later.
 */
#include "game/systems/presentation/payoff_cluster.h"

#include "engine/render/polygon_2d.h"
#include "game/systems/presentation/id_keywords.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace rewild {

namespace {

const std::vector<rw::Vec2> kDebrisShape{{-14, -8}, {12, -11}, {18, 7}, {2, 14}, {-16, 9}};
const std::vector<rw::Vec2> kStem{{-3, 12}, {3, 12}, {2, -12}, {-2, -12}};
const std::vector<rw::Vec2> kLeftLeaf{{0, -5}, {-18, -12}, {-11, 2}};
const std::vector<rw::Vec2> kRightLeaf{{0, -10}, {18, -17}, {10, -2}};
// A beam that widens from 28 at its origin to 96 at its far end, 230 further along y.
const std::vector<rw::Vec2> kSunRay{{-14, 0}, {14, 0}, {48, 230}, {-48, 230}};
const std::vector<rw::Vec2> kPlantBridge{{-118, -10}, {118, -12}, {108, 14}, {-104, 18}};
const std::vector<rw::Vec2> kFinalRoute{{-80, -10}, {150, -18}, {164, 12}, {-72, 16}};

const rw::Color kStemColour{0.24f, 0.66f, 0.32f, 0.96f};
const rw::Color kLeftLeafColour{0.42f, 0.86f, 0.43f, 0.95f};
const rw::Color kRightLeafColour{0.56f, 0.92f, 0.48f, 0.92f};
// Multiplies the sprout's colours: values above 1 lift red and green, 0.82 takes out some blue,
// which turns the plant yellowish.
const rw::Color kToxicSproutTint{1.08f, 1.16f, 0.82f, 1.0f};

rw::Polygon2D* add_polygon(rw::Node2D& parent, const std::string& name,
                           const std::vector<rw::Vec2>& points, rw::Color colour) {
    auto* poly = parent.add_new<rw::Polygon2D>(name);
    poly->set_polygon(points);
    poly->set_color(colour);
    return poly;
}

// Toxic is tested first, as in payoff_kind, so an id with both "toxic" and "oil" gets green
// debris. "river" is not tested here and keeps the default brown.
rw::Color debris_colour(const std::string& id) {
    if (id_has(id, "toxic")) {
        return {0.25f, 0.48f, 0.08f, 0.88f};
    }
    if (id_has(id, "oil") || id_has(id, "platform")) {
        return {0.03f, 0.04f, 0.045f, 0.9f};
    }
    return {0.16f, 0.13f, 0.12f, 0.92f};
}

// The angle of piece i of a ring of n (n taken as at least 1).
float ring_angle(int i, int n) {
    return 2.0f * std::numbers::pi_v<float> * float(i) / float(std::max(n, 1));
}

rw::Vec2 debris_offset(int i, int n) {
    const float a = ring_angle(i, n);
    // The radius cycles through 44, 62, 80 and 98, so the ring looks scattered. Piece 3 of 12 is
    // at angle pi / 2 with radius 98 and lands at about (0, 53.9).
    const float radius = 44.0f + 18.0f * float(i % 4);
    return {radius * std::cos(a), 0.55f * radius * std::sin(a)};
}

rw::Vec2 sprout_offset(int i, int n) {
    const float a = ring_angle(i, n);
    // Five radii from 38 to 102, and the whole ring is shifted by -8 in y. Sprout 2 of 8 has
    // radius 70 and lands at about (0, 23.5).
    const float radius = 38.0f + 16.0f * float(i % 5);
    return {radius * std::cos(a), 0.45f * radius * std::sin(a) - 8.0f};
}

void add_debris(rw::Node2D& dirty, const std::string& id, int n) {
    const rw::Color colour = debris_colour(id);
    for (int i = 0; i < n; ++i) {
        const float a = ring_angle(i, n);
        auto* piece = add_polygon(dirty, "Debris" + std::to_string(i), kDebrisShape, colour);
        piece->set_position(debris_offset(i, n));
        piece->set_rotation(0.4f * a);
        // Sizes repeat every 3 pieces and radii every 4, so a pairing of size and radius returns
        // only after 12 pieces.
        const float scale = 0.65f + 0.22f * float(i % 3);
        piece->set_scale({scale, scale});
    }
}

void add_sprouts(rw::Node2D& clean, const std::string& id, int n) {
    const bool toxic = id_has(id, "toxic");
    for (int i = 0; i < n; ++i) {
        auto* sprout = clean.add_new<rw::CanvasItem2D>("Sprout" + std::to_string(i));
        sprout->set_position(sprout_offset(i, n));
        // Sizes repeat every 4 sprouts and radii every 5, so a pairing returns only after 20, more
        // than the 13 sprouts of the largest kind.
        const float scale = 0.75f + 0.18f * float(i % 4);
        sprout->set_scale({scale, scale});
        add_polygon(*sprout, "Stem", kStem, kStemColour);
        add_polygon(*sprout, "LeftLeaf", kLeftLeaf, kLeftLeafColour);
        add_polygon(*sprout, "RightLeaf", kRightLeaf, kRightLeafColour);
        if (toxic) {
            // Set on the parent node, so one call tints stem and leaves together.
            sprout->set_modulate(kToxicSproutTint);
        }
    }
}

void add_extra(rw::Node2D& cluster, const char* extra) {
    // A null name must not reach the std::string constructor. The comparisons are then by text,
    // not by pointer, and a kind without an extra matches no branch.
    const std::string name = extra ? extra : "";
    if (name == kWowSunRays) {
        auto* rays = cluster.add_new<rw::CanvasItem2D>(kWowSunRays);
        for (int k = 0; k < 5; ++k) {
            auto* ray =
                add_polygon(*rays, "Ray" + std::to_string(k), kSunRay, {1.0f, 0.86f, 0.45f, 0.18f});
            // Five rays, 56 apart, at x from -120 to 104.
            ray->set_position({-120.0f + 56.0f * float(k), -160.0f});
        }
    } else if (name == kWowPlantBridge) {
        add_polygon(cluster, kWowPlantBridge, kPlantBridge, {0.34f, 0.76f, 0.38f, 0.88f})
            ->set_position({0.0f, -54.0f});
    } else if (name == kWowFinalRoute) {
        add_polygon(cluster, kWowFinalRoute, kFinalRoute, {0.65f, 0.9f, 0.58f, 0.56f})
            ->set_position({54.0f, -72.0f});
    }
}

} // namespace

// Debris offsets come first, then sprouts: 12 + 13 = 25 entries for a toxic id, 7 + 8 = 15 for one
// without a keyword. The extra drawing is not included.
std::vector<rw::Vec2> payoff_piece_offsets(const std::string& eco_id) {
    const PayoffKind kind = payoff_kind(eco_id);
    std::vector<rw::Vec2> out;
    for (int i = 0; i < kind.debris; ++i) {
        out.push_back(debris_offset(i, kind.debris));
    }
    for (int i = 0; i < kind.sprouts; ++i) {
        out.push_back(sprout_offset(i, kind.sprouts));
    }
    return out;
}

// The order of the tests settles ids with several keywords: "toxic_river" is toxic. Matches are
// plain substrings, so "soil" counts as "oil". With no match, the defaults of PayoffKind apply.
PayoffKind payoff_kind(const std::string& eco_id) {
    if (id_has(eco_id, "toxic")) {
        return {12, 13, kWowSunRays};
    }
    if (id_has(eco_id, "oil") || id_has(eco_id, "river") || id_has(eco_id, "platform")) {
        return {10, 12, kWowPlantBridge};
    }
    if (id_has(eco_id, "machine") || id_has(eco_id, "landfill")) {
        return {16, 10, kWowFinalRoute};
    }
    return {};
}

std::unique_ptr<rw::Node2D> make_payoff_cluster(const std::string& eco_id, rw::Vec2 origin) {
    auto cluster = std::make_unique<rw::CanvasItem2D>("Payoff_" + eco_id);
    cluster->set_position(origin);
    const PayoffKind kind = payoff_kind(eco_id);
    // Added before the two payoff parts so that it is drawn beneath them.
    add_extra(*cluster, kind.extra);
    add_debris(*cluster->add_new<rw::CanvasItem2D>(kDirtyPayoff), eco_id, kind.debris);
    add_sprouts(*cluster->add_new<rw::CanvasItem2D>(kCleanPayoff), eco_id, kind.sprouts);
    // The director reads this back to decide what to show; without it a cluster could not be
    // matched to its id.
    cluster->set_meta(kClusterIdMeta, eco_id);
    return cluster;
}

} // namespace rewild
