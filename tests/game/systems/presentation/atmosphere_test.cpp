// The director's atmosphere: tint, washes and bus volumes by era and
// restoration, the payoff clusters it builds from the level's future effects,
// and how they show and hide (the dip of an animated show, a cleaned id seen
// again by the director of a restarted level).

#include "director_fixture.h"

#include "engine/render/polygon_2d.h"
#include "game/systems/presentation/restoration_look.h"

#include <cmath>
#include <numbers>

namespace rewild::test {
namespace {

// Expected values for one era at one percentage: smog and corruption are alphas, glitch and
// ambient are bus volumes in decibels.
struct Look {
    rw::Color tint;
    float smog;
    float corruption;
    double glitch;
    double ambient;
};

TEST_F(DirectorFixture, ALevelWithoutEffectsFollowsEraAndRestorationInBothEras) {
    register_spots({"spot_a", "spot_b"});
    start({});
    ASSERT_NE(director(), nullptr);
    EXPECT_TRUE(clusters().empty());
    struct Row {
        const char* clean; // the spot cleaned before this row (none for 0 %)
        double percent;
        Look future;
        Look past;
    };
    // The middle row lies half-way between the ends: future smog goes 0.32, 0.16, 0 and Glitch
    // goes -13, -17.5, -22. The era changes the tint and the washes but not the buses.
    const Row rows[] = {
        {nullptr,
         0.0,
         {{0.32f, 0.32f, 0.35f, 1}, 0.32f, 0.17f, -13.0, -12.0},
         {{1, 1, 1, 1}, 0, 0, -13.0, -12.0}},
        {"spot_a",
         50.0,
         {{0.62f, 0.635f, 0.585f, 1}, 0.16f, 0.085f, -17.5, -10.0},
         {{1.0035f, 1.0f, 0.9895f, 1}, 0, 0, -17.5, -10.0}},
        {"spot_b",
         100.0,
         {{0.92f, 0.95f, 0.82f, 1}, 0, 0, -22.0, -8.0},
         {{1.007f, 1.0f, 0.979f, 1}, 0, 0, -22.0, -8.0}},
    };
    for (const Row& row : rows) {
        // Cleanups add up over the rows, so their order matters: two spots of weight 1 give 0, 50
        // and then 100 %.
        if (row.clean) {
            eco_->clean_eco_object(row.clean);
        }
        EXPECT_DOUBLE_EQ(director()->restoration_percent(), row.percent);
        // Future comes first, so each row ends in the past and the next cleanup happens there.
        for (bool future : {true, false}) {
            SCOPED_TRACE(::testing::Message() << row.percent << " % future " << future);
            const Look& want = future ? row.future : row.past;
            director()->set_future_state(future);
            // The buses at once (the robot's low-charge ducking rewrites
            // Ambient at its next step); the rest after its 0.45 s.
            EXPECT_NEAR(bus_db("Glitch"), want.glitch, 1e-6);
            EXPECT_NEAR(bus_db("Ambient"), want.ambient, 1e-6);
            h_.seconds(0.5);
            EXPECT_TRUE(near(tint(), want.tint)) << tint().r << " " << tint().g << " " << tint().b;
            EXPECT_NEAR(director()->smog()->color().a, want.smog, 1e-5);
            EXPECT_NEAR(director()->corruption()->color().a, want.corruption, 1e-5);
        }
    }
    // The washes keep their colours; only their alphas move.
    EXPECT_TRUE(near(director()->smog()->color(), {0.15f, 0.15f, 0.16f, 0.0f}));
    // The comparison includes alpha, so the 0 relies on the loop above ending in the past, where
    // both washes are gone.
    EXPECT_TRUE(near(director()->corruption()->color(), {0.12f, 0.12f, 0.14f, 0.0f}));
}

TEST(RestorationLook, APercentageOutsideTheRangeCountsAsItsNearestEnd) {
    for (bool future : {true, false}) {
        // The expected look comes from the same function at 0 or 100, so retuning the colours or
        // volumes does not touch this test.
        for (auto [outside, end] : {std::pair{-30.0, 0.0}, std::pair{140.0, 100.0}}) {
            const RestorationLook got = restoration_look(future, outside);
            const RestorationLook want = restoration_look(future, end);
            EXPECT_TRUE(near(got.tint, want.tint)) << outside;
            EXPECT_FLOAT_EQ(got.smog_alpha, want.smog_alpha) << outside;
            EXPECT_FLOAT_EQ(got.corruption_alpha, want.corruption_alpha) << outside;
            EXPECT_DOUBLE_EQ(got.glitch_db, want.glitch_db) << outside;
            EXPECT_DOUBLE_EQ(got.ambient_db, want.ambient_db) << outside;
        }
    }
}

TEST_F(DirectorFixture, AnnouncedPercentageOutsideTheRangeIsClampedByTheRefresh) {
    start({});
    // The past has no washes at any percentage, so only the future can show the smog being
    // clamped.
    director()->set_future_state(true);
    // Emitted by hand, because this percentage has to reach the director without any cleanup
    // behind it.
    eco_->restoration_changed.emit(140.0, 0.0, 0.0);
    // Carried on past 100 %, the line from -13 to -22 would give -25.6 here.
    EXPECT_NEAR(bus_db("Glitch"), -22.0, 1e-6);
    h_.seconds(0.5);
    EXPECT_FLOAT_EQ(director()->smog()->color().a, 0.0f);
    EXPECT_TRUE(near(tint(), {0.92f, 0.95f, 0.82f, 1}));
}

// Four effects cover the cases: two share an id, one sits outside World and one has an empty id.
// Only the two sharing an id get clusters.
TEST_F(DirectorFixture, EveryEffectInTheWorldGetsAClusterWhileTheMapKeepsTheLastOfAnId) {
    start({{"oil_spill_01", {100, 40}},
           {"oil_spill_01", {300, 40}},
           {"outside_01", {200, 40}, false},
           {"", {250, 40}}});
    // Gathered in child order, so effects[1] is the second oil_spill_01, the one at x = 300.
    std::vector<EcoFutureEffect*> effects;
    for (const auto& child : level()->get_node("World")->children()) {
        if (auto* e = dynamic_cast<EcoFutureEffect*>(child.get())) {
            effects.push_back(e);
        }
    }
    // The effect with the empty id is counted here, since it is in World, although it is neither
    // indexed nor given a cluster.
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(director()->indexed_ids(), 1u);
    // The later effect replaces the earlier one under the same id.
    EXPECT_EQ(director()->effect_for("oil_spill_01"), effects[1]);
    EXPECT_EQ(director()->effect_for("outside_01"), nullptr);

    // The level's first world-state update fades every part out (from 0).
    h_.seconds(0.55);
    const std::vector<rw::Node2D*> built = clusters();
    ASSERT_EQ(built.size(), 2u);
    const rw::Vec2 at[] = {{100, 40}, {300, 40}};
    for (size_t i = 0; i < built.size(); ++i) {
        rw::Node2D* cluster = built[i];
        SCOPED_TRACE(cluster->name());
        // Both clusters carry the same id, so this value names the spot and does not tell one
        // cluster from the other.
        EXPECT_EQ(cluster->get_meta(kClusterIdMeta).as_text(), "oil_spill_01");
        EXPECT_TRUE(cluster->position().is_equal_approx(at[i]));
        // Drawing order: the extra, then the debris, then the sprouts.
        ASSERT_EQ(cluster->child_count(), 3u);
        EXPECT_EQ(cluster->child(0)->name(), kWowPlantBridge);
        EXPECT_EQ(cluster->child(1)->name(), kDirtyPayoff);
        EXPECT_EQ(cluster->child(2)->name(), kCleanPayoff);
        EXPECT_EQ(cluster->child(1)->child_count(), 10u);
        EXPECT_EQ(cluster->child(2)->child_count(), 12u);
        // In the past nothing of a cluster shows.
        for (const char* name : {kWowPlantBridge, kDirtyPayoff, kCleanPayoff}) {
            EXPECT_FALSE(part(cluster, name)->is_visible()) << name;
        }
    }
    EXPECT_EQ(built[0]->name(), "Payoff_oil_spill_01");

    // The layers: clusters and particles in the world, in that order; the
    // washes on an overlay at layer 0, the flash topmost.
    rw::Node* world = level()->get_node("World");
    EXPECT_EQ(director()->impact_layer()->parent(), world);
    EXPECT_EQ(director()->particle_layer()->index_in_parent(),
              director()->impact_layer()->index_in_parent() + 1);
    EXPECT_EQ(director()->future_atmosphere()->layer(), 0);
    EXPECT_EQ(director()->sun_flash()->index_in_parent(), 2);
}

// Kind and debris colour are chosen separately: river_01 and platform_02 share counts and extra
// but differ in colour. In toxic_oil_01 toxic wins over oil, and the capital in Toxic_01 keeps it
// from matching.
TEST(PayoffCluster, TheIdChoosesTheKindAndTheColoursFirstMatchWinning) {
    struct Case {
        const char* id;
        size_t debris;
        size_t sprouts;
        const char* extra;
        rw::Color debris_colour;
    };
    const rw::Color toxic{0.25f, 0.48f, 0.08f, 0.88f};
    const rw::Color oily{0.03f, 0.04f, 0.045f, 0.9f};
    const rw::Color earthy{0.16f, 0.13f, 0.12f, 0.92f};
    const Case cases[] = {
        {"toxic_pool_01", 12, 13, kWowSunRays, toxic},
        {"toxic_oil_01", 12, 13, kWowSunRays, toxic},
        {"river_01", 10, 12, kWowPlantBridge, earthy},
        {"platform_02", 10, 12, kWowPlantBridge, oily},
        {"machine_03", 16, 10, kWowFinalRoute, earthy},
        {"landfill_01", 16, 10, kWowFinalRoute, earthy},
        {"trash_01", 7, 8, nullptr, earthy},
        {"Toxic_01", 7, 8, nullptr, earthy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The test owns the cluster, and the part pointers taken below are valid only until this
        // iteration ends.
        auto cluster = make_payoff_cluster(c.id, {});
        EXPECT_EQ(cluster->child_count(), c.extra ? 3u : 2u);
        if (c.extra) {
            EXPECT_EQ(cluster->child(0)->name(), c.extra);
        }
        // Looked up by name, because a cluster without an extra has its parts one index lower.
        rw::Node* dirty = cluster->get_node(kDirtyPayoff);
        rw::Node* clean = cluster->get_node(kCleanPayoff);
        EXPECT_EQ(dirty->child_count(), c.debris);
        EXPECT_EQ(clean->child_count(), c.sprouts);
        EXPECT_TRUE(near(dynamic_cast<rw::Polygon2D*>(dirty->child(0))->color(), c.debris_colour));
        const bool toxic_tint = std::string(c.id).find("toxic") != std::string::npos;
        // Comparing the two booleans also checks that sprouts of the other kinds do not have the
        // toxic tint.
        EXPECT_EQ(near(dynamic_cast<rw::CanvasItem2D*>(clean->child(0))->modulate(),
                       {1.08f, 1.16f, 0.82f, 1.0f}),
                  toxic_tint);
    }
    // The rings: debris 5 of 10 sits half-way round at radius 62, sprout 3
    // of 12 a quarter round at radius 86, on their flattened ellipses.
    auto river = make_payoff_cluster("river_01", {});
    auto* debris = river->get_node_as<rw::Node2D>("DirtyPayoff/Debris5");
    // 5/10 of a turn is pi, so x = -62 and y = 0. The comparison is approximate because the float
    // sine of pi is not exactly 0.
    EXPECT_TRUE(debris->position().is_equal_approx({-62.0f, 0.0f}));
    EXPECT_NEAR(debris->rotation(), 0.4f * std::numbers::pi_v<float>, 1e-5f);
    EXPECT_TRUE(debris->scale().is_equal_approx({1.09f, 1.09f}));
    auto* sprout = river->get_node_as<rw::Node2D>("CleanPayoff/Sprout3");
    // 3/12 of a turn is pi/2, so x = 0. The radius is flattened by 0.45 and the result raised by
    // 8: 38.7 - 8 = 30.7.
    EXPECT_TRUE(sprout->position().is_equal_approx({0.0f, 0.45f * 86.0f - 8.0f}));
    EXPECT_TRUE(sprout->scale().is_equal_approx({1.29f, 1.29f}));
    EXPECT_EQ(sprout->child_count(), 3u);
}

TEST_F(DirectorFixture, AnAnimatedRefreshDipsAShownPartAndAHideEndsInvisible) {
    register_spots({"toxic_01"});
    // Cleaned before the level starts, so the cluster is built for a spot that is already clean.
    eco_->clean_eco_object("toxic_01");
    start({{"toxic_01", {100, 40}}});
    rw::Node2D* cluster = clusters().at(0);
    rw::CanvasItem* sprouts = part(cluster, kCleanPayoff);
    rw::CanvasItem* rays = part(cluster, kWowSunRays);
    director()->set_future_state(true);
    h_.seconds(0.55);
    EXPECT_TRUE(sprouts->is_visible());
    EXPECT_TRUE(rays->is_visible());
    EXPECT_FALSE(part(cluster, kDirtyPayoff)->is_visible());
    EXPECT_FLOAT_EQ(sprouts->modulate().a, 1.0f);

    // Already shown: down to 0.05 at once, back to 1 over 0.5 s.
    director()->set_future_state(true);
    EXPECT_FLOAT_EQ(sprouts->modulate().a, 0.05f);
    h_.seconds(0.25);
    // Half-way from 0.05 to 1 is 0.525. The tolerance is a little more than one 1/60 s frame of
    // this fade, about 0.032.
    EXPECT_NEAR(sprouts->modulate().a, 0.525f, 0.04f);
    h_.seconds(0.3);
    EXPECT_FLOAT_EQ(sprouts->modulate().a, 1.0f);

    // To the past: a fade out over 0.5 s, visible until it ends.
    director()->set_future_state(false);
    h_.seconds(0.25);
    // Hiding the part at the start of the fade would make it vanish at once, so visibility has to
    // last until the alpha reaches 0.
    EXPECT_TRUE(sprouts->is_visible());
    EXPECT_NEAR(sprouts->modulate().a, 0.5f, 0.04f);
    h_.seconds(0.3);
    EXPECT_FALSE(sprouts->is_visible());
    EXPECT_FALSE(rays->is_visible());

    // Shown again while a fade out still runs: the end of the older fade
    // leaves the part shown.
    director()->set_future_state(true);
    h_.seconds(0.55);
    director()->set_future_state(false);
    h_.seconds(0.2);
    director()->set_future_state(true);
    // The interrupted fade would have ended 0.3 s into this wait and the new one ends at 0.5 s, so
    // both end times have passed.
    h_.seconds(0.6);
    EXPECT_TRUE(sprouts->is_visible());
    EXPECT_FLOAT_EQ(sprouts->modulate().a, 1.0f);
}

// The new director never hears of the earlier cleanup, so the clean look must come from the
// ledger, which outlives the level.
TEST_F(DirectorFixture, ARestartedLevelShowsACleanedIdCleanThroughTheLedger) {
    register_spots({"landfill_01", "trash_01"});
    start({{"landfill_01", {100, 40}}, {"trash_01", {300, 40}}});
    eco_->clean_eco_object("landfill_01");
    EXPECT_TRUE(director()->saw_cleanup_of("landfill_01"));

    ASSERT_TRUE(h_.tree().reload_current_scene());
    // The frame lets the reload take effect before the new level is read.
    h_.frames(1);
    ASSERT_EQ(h_.tree().reload_count(), 1);
    // Fetched again, because the earlier director belonged to the level that was replaced.
    EcoPolishDirector* fresh = director();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->saw_cleanup_of("landfill_01"));
    // One of two equal spots is clean, and the ledger still knows it.
    EXPECT_DOUBLE_EQ(fresh->restoration_percent(), 50.0);
    fresh->set_future_state(true);
    h_.seconds(0.55);
    const std::vector<rw::Node2D*> built = clusters();
    ASSERT_EQ(built.size(), 2u);
    // Clusters follow the order given to start(): built[0] is the cleaned landfill, built[1] the
    // untouched trash spot that must still look dirty.
    EXPECT_TRUE(part(built[0], kCleanPayoff)->is_visible());
    EXPECT_TRUE(part(built[0], kWowFinalRoute)->is_visible());
    EXPECT_FALSE(part(built[0], kDirtyPayoff)->is_visible());
    EXPECT_FALSE(part(built[1], kCleanPayoff)->is_visible());
    EXPECT_TRUE(part(built[1], kDirtyPayoff)->is_visible());
}

} // namespace
} // namespace rewild::test
