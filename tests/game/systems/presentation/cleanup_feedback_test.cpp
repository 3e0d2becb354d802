// What a cleanup plays, kind by kind: the burst and where it starts, the wow
// moment's sound, wave, pulse and shake, the general shake and green pulse,
// and the warm pulse with its light shake once per threshold crossing.

#include "director_fixture.h"

#include "engine/render/camera_2d.h"
#include "engine/render/polygon_2d.h"
#include "game/systems/presentation/feedback_effects.h"

#include <algorithm>
#include <cmath>

namespace rewild::test {
namespace {

const rw::Color kGreenPulse{0.65f, 1.0f, 0.72f, 0.24f};
const rw::Color kWarmPulse{1.0f, 0.92f, 0.55f, 0.18f};
const rw::Vec2 kCameraRest{5.0f, -3.0f};

class CleanupFeedback : public DirectorFixture {
protected:
    // Nine other spots, so one cleanup raises the percentage to 10 % only.
    void start_with(const std::string& eco_id, bool with_effect) {
        eco_->reset_journey_progress();
        register_spots({eco_id, "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"});
        std::vector<EffectPlan> effects;
        if (with_effect) {
            effects.push_back({eco_id, {200, 40}});
        }
        start(effects);
        player()->camera()->set_offset(kCameraRest);
        h_.seconds(0.6); // the fades of the first world-state update
        cues_.clear();
    }
    std::vector<rw::Polygon2D*> particles(const std::string& name) {
        std::vector<rw::Polygon2D*> out;
        for (const auto& child : director()->particle_layer()->children()) {
            if (child->name().starts_with(name)) {
                out.push_back(dynamic_cast<rw::Polygon2D*>(child.get()));
            }
        }
        return out;
    }
    rw::Vec2 camera_offset() { return player()->camera()->offset(); }
};

TEST_F(CleanupFeedback, EachKindPlaysItsWowMomentBeforeTheGeneralFeedback) {
    struct Sound {
        std::string event;
        double volume_db;
        double pitch;
    };
    struct Case {
        const char* id;
        std::vector<Sound> director_sounds; // before the ledger's two sounds
        bool wave;
        float max_shake;
        double wow_seconds; // 0: no wow pulse or shake
    };
    const Case cases[] = {
        {"trash_01", {}, false, 8.0f, 0.0},
        {"toxic_pool_01", {{"future_changed", -3.0, 0.92}}, false, 12.0f, 0.9},
        {"toxic_oil_01", {{"future_changed", -3.0, 0.92}}, false, 12.0f, 0.9},
        {"river_01", {{"eco_cleanup", -4.0, 1.08}}, true, 8.0f, 0.0},
        {"landfill_01", {{"future_changed", -2.0, 0.82}}, false, 15.0f, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        start_with(c.id, true);
        eco_->clean_eco_object(c.id);

        // The director's sound comes inside eco_object_cleaned, so before
        // the ledger's own eco_cleanup and future_changed.
        ASSERT_EQ(cues_.cues.size(), c.director_sounds.size() + 2);
        for (size_t i = 0; i < c.director_sounds.size(); ++i) {
            const auto& cue = cues_.cues[i];
            EXPECT_EQ(cue.name, c.director_sounds[i].event);
            EXPECT_DOUBLE_EQ(cue.options.find("volume_db")->as_real(),
                             c.director_sounds[i].volume_db);
            EXPECT_DOUBLE_EQ(cue.options.find("pitch")->as_real(), c.director_sounds[i].pitch);
        }
        EXPECT_EQ(cues_.cues[c.director_sounds.size()].name, "eco_cleanup");
        EXPECT_EQ(cues_.cues.back().name, "future_changed");

        // 28 sparks from the effect's place, one wave for a water spot; the
        // green pulse is the flash colour seen (the wow pulse set before it).
        const std::vector<rw::Polygon2D*> sparks = particles("BurstParticle");
        ASSERT_EQ(sparks.size(), size_t(kBurstParticles));
        EXPECT_TRUE(sparks[0]->position().is_equal_approx({200, 40}));
        const std::vector<rw::Polygon2D*> waves = particles("RestorationWave");
        EXPECT_EQ(waves.size(), c.wave ? 1u : 0u);
        if (c.wave) {
            EXPECT_TRUE(near(waves[0]->color(), {0.34f, 0.84f, 0.76f, 0.42f}));
        }
        EXPECT_TRUE(near(director()->sun_flash()->color(), kGreenPulse));

        // The shakes stay within the largest amount and jump around (0, 0).
        float largest = 0.0f;
        for (int frame = 0; frame < 20; ++frame) { // 0.33 s: the general shake runs
            h_.frames(1);
            const rw::Vec2 at = camera_offset();
            largest = std::max({largest, std::abs(at.x), std::abs(at.y)});
        }
        EXPECT_LE(largest, c.max_shake);
        EXPECT_GT(largest, 1.0f);
        h_.seconds(0.1); // 0.43 s: the general shake and pulse are over
        const bool wow = c.wow_seconds > 0.0;
        EXPECT_EQ(camera_offset().is_equal_approx(kCameraRest), !wow);
        h_.seconds(0.17); // 0.6 s
        // Once the green fade has ended, a longer wow fade goes on deciding.
        const float alpha = director()->sun_flash()->color().a;
        if (wow) {
            EXPECT_NEAR(alpha, 0.24f * (1.0f - 0.6f / float(c.wow_seconds)), 0.02f);
        } else {
            EXPECT_FLOAT_EQ(alpha, 0.0f);
        }
        h_.seconds(0.35); // 0.95 s: everything has ended where it began
        EXPECT_TRUE(camera_offset().is_equal_approx(kCameraRest));
        EXPECT_FLOAT_EQ(director()->sun_flash()->color().a, 0.0f);
        EXPECT_TRUE(particles("").empty());
    }
}

TEST_F(CleanupFeedback, TheBurstStartsAtTheEffectTheSpotOrTheRobot) {
    // Without an effect for the id, the spot that asked; without a 2D spot,
    // the robot.
    start_with("trash_01", false);
    auto* spot = level()->add_new<rw::CanvasItem2D>("Spot");
    spot->set_global_position({150, 30});
    eco_->clean_eco_object("trash_01", -1, -1.0, spot);
    EXPECT_TRUE(particles("BurstParticle").at(0)->position().is_equal_approx({150, 30}));
    h_.seconds(1.0);
    director()->play_cleanup_feedback("s1", level());
    EXPECT_TRUE(
        particles("BurstParticle").at(0)->position().is_equal_approx(player()->global_position()));
}

TEST_F(CleanupFeedback, AThresholdPulseAndShakePlayOncePerCrossing) {
    start_with("trash_01", false);
    struct Case {
        double from;
        double to;
        bool crossed;
    };
    const Case cases[] = {
        {20.0, 30.0, true},  {20.0, 80.0, true}, {25.0, 40.0, false}, {40.0, 40.0, false},
        {40.0, 20.0, false}, {20.0, 25.0, true}, {74.9, 75.0, true},  {80.0, 100.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        eco_->restoration_changed.emit(c.from, 0.0, 0.0);
        h_.seconds(1.0);
        // A refresh alone starts the same animations whether or not it crosses;
        // a crossing adds one pulse and one shake.
        const size_t before = h_.tree().tween_count();
        eco_->restoration_changed.emit(c.from, 0.0, 0.0);
        const size_t refresh_only = h_.tree().tween_count() - before;
        h_.seconds(1.0);
        const size_t start = h_.tree().tween_count();
        eco_->restoration_changed.emit(c.to, 0.0, 0.0);
        EXPECT_EQ(h_.tree().tween_count() - start, refresh_only + (c.crossed ? 2 : 0));
        if (c.crossed) {
            EXPECT_TRUE(near(director()->sun_flash()->color(), kWarmPulse));
        } else {
            EXPECT_FLOAT_EQ(director()->sun_flash()->color().a, 0.0f);
        }
        // The light shake jumps around (0, 0) within 4 px for 0.22 s (its
        // first step leaves the rest offset), then returns; without a
        // crossing the camera stays at rest.
        float largest = 0.0f;
        h_.frames(3);
        for (int frame = 3; frame < 13; ++frame) {
            h_.frames(1);
            const rw::Vec2 at = camera_offset();
            const rw::Vec2 around = c.crossed ? rw::Vec2{} : kCameraRest;
            largest = std::max({largest, std::abs(at.x - around.x), std::abs(at.y - around.y)});
        }
        EXPECT_LE(largest, c.crossed ? 4.0f : 0.0f);
        h_.seconds(0.1);
        EXPECT_TRUE(camera_offset().is_equal_approx(kCameraRest));
        EXPECT_DOUBLE_EQ(director()->restoration_percent(), c.to);
    }
}

} // namespace
} // namespace rewild::test
