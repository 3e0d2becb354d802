/*
 * Checks the ledger that keeps pollution spots by id, with their rewards, weights and cleaned
 * states, along with the points and restoration percentage drawn from them. The fixture writes
 * signals, group broadcasts and sounds into one list of strings, so a single comparison covers
 * both their content and their order. A typical test registers spots or loads a record, clears the
 * list, performs one step and compares what that step added. Tests of sums and rewards use
 * separate ledgers outside the tree, so one case cannot colour the next. Save records are
 * dictionaries that tests build or edit by hand to reach values registration would not let in.
 */
#include "game/systems/eco/eco_manager.h"

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/storage/json.h"
#include "game/datas/audio/audio_manager.h"
#include "game/systems/eco/eco_state_receiver.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rewild {
namespace {

using Events = std::vector<std::string>;

// Serves as both an effect and an object; the node's name tells them apart in the log. fmt writes
// a bool as a word, so a line reads "effect b true".
class Receiver : public rw::Node, public EcoStateReceiver {
public:
    Receiver(std::string n, Events& log) : rw::Node(std::move(n)), log_(log) {}
    void apply_eco_state(const std::string& eco_id, bool cleaned) override {
        log_.push_back(fmt::format("{} {} {}", name(), eco_id, cleaned));
    }

private:
    // A reference, so that the receivers and the signal handlers share one list and the order
    // between them is kept.
    Events& log_;
};

// A ledger and an audio service at the top of a headless tree, and a scene
// with one future effect, one eco object and a group member that offers no
// apply_eco_state. Every signal, broadcast and sound lands in `events`.
class EcoLedger : public ::testing::Test {
protected:
    void SetUp() override {
        eco_ = tree_.root()->add_new<EcoManager>();
        audio_ = tree_.root()->add_new<AudioManager>();
        auto scene = std::make_unique<rw::Node>("Level");
        scene->add_new<Receiver>("effect", events_)->add_to_group("eco_future_effects");
        // Stands before the real receiver of the same group, so a broadcast that stopped at a
        // member without the interface would lose the "object" line.
        scene->add_new<rw::Node>("Plain")->add_to_group("eco_objects");
        scene->add_new<Receiver>("object", events_)->add_to_group("eco_objects");
        tree_.set_current_scene(std::move(scene));

        eco_->eco_object_cleaned.connect_fn(
            nullptr, [this](std::string id, int64_t r, rw::Node* s) {
                // A cleanup without a source node passes null, which is logged as "none".
                events_.push_back(fmt::format("cleaned {} {} {}", id, r, s ? s->name() : "none"));
            });
        eco_->eco_points_changed.connect_fn(nullptr, [this](int64_t p, int64_t d) {
            events_.push_back(fmt::format("points {} {}", p, d));
        });
        eco_->restoration_changed.connect_fn(nullptr, [this](double p, double r, double t) {
            events_.push_back(fmt::format("restoration {} {} {}", p, r, t));
        });
        eco_->future_changed.connect_fn(
            nullptr, [this](std::string id) { events_.push_back("future " + id); });
        audio_->event_played.connect_fn(nullptr, [this](std::string name, rw::Dictionary opts) {
            events_.push_back(
                fmt::format("sound {} {}", name, opts.get("volume_db", {}).to_string()));
            // The log line shows volume_db alone, so this check catches a sound sent with further
            // options.
            EXPECT_EQ(opts.size(), 1u);
        });
    }

    rw::SceneTree tree_;
    EcoManager* eco_ = nullptr;
    AudioManager* audio_ = nullptr;
    Events events_;
};

TEST_F(EcoLedger, CleanupEmitsSignalsThenBroadcastsThenSoundsAndOnlyOnce) {
    for (const char* id : {"a", "b", "c", "d"}) {
        eco_->register_eco_object(id, 10, 1.0);
    }
    EXPECT_TRUE(events_.empty()) << "registration emits nothing";
    rw::Node source("Spot");
    // A negative reward asks for the registered one, here 10, and the source node is handed on to
    // the cleaned signal.
    EXPECT_TRUE(eco_->clean_eco_object("b", -1, -1.0, &source));
    // Points carry the new total and the change, restoration the percentage, the cleaned weight
    // and the total weight: one spot of four with weight 1 gives 25, 1 and 4.
    EXPECT_EQ(events_, (Events{"cleaned b 10 Spot", "points 10 10", "restoration 25 1 4",
                               "future b", "effect b true", "object b true", "sound eco_cleanup -6",
                               "sound future_changed -8"}));
    events_.clear();
    // The second cleanup fails as a whole: its own reward of 5 is not credited and the points stay
    // at 10.
    EXPECT_FALSE(eco_->clean_eco_object("b", 5));
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(eco_->eco_points(), 10);
    EXPECT_TRUE(eco_->is_cleaned("b"));
    EXPECT_FALSE(eco_->is_cleaned("a"));
    // An id the ledger has not met reads as not cleaned and needs no check beforehand.
    EXPECT_FALSE(eco_->is_cleaned("never_seen"));
}

// A record as a save slot holds it: spots with weights, one of them cleaned.
rw::Dictionary loaded_registry(std::vector<std::pair<std::string, double>> weights,
                               const std::string& cleaned) {
    rw::Dictionary registry, states;
    for (const auto& [id, weight] : weights) {
        rw::Dictionary spot;
        // The reward plays no part in the percentage; it is there to make the record complete.
        spot.set("reward", 1);
        spot.set("weight", weight);
        registry.set(id, spot);
    }
    // Just one id gets a state. The other spots count as not cleaned, since their ids are absent
    // from the states.
    states.set(cleaned, true);
    rw::Dictionary data;
    data.set("registered_objects", registry);
    data.set("eco_object_states", states);
    return data;
}

TEST_F(EcoLedger, RestorationPercentage) {
    struct Case {
        const char* name;
        std::function<void(EcoManager&)> setup;
        double percent;
    };
    const std::vector<Case> cases = {
        {"nothing registered", [](EcoManager&) {}, 0.0},
        {"states but no registration",
         [](EcoManager& e) {
             // A cleaned state without a registration has no weight. The total is 0, and the
             // answer must be 0 and not the result of dividing by it.
             rw::Dictionary states;
             states.set("a", true);
             rw::Dictionary data;
             data.set("eco_object_states", states);
             e.load_save_data(data);
         },
         0.0},
        {"all weights zero, all cleaned",
         [](EcoManager& e) {
             e.register_eco_object("a", 5, 0.0);
             // The negative weight is stored as 0, so the total is 0 here too, even with both
             // spots cleaned.
             e.register_eco_object("b", 5, -3.0);
             e.clean_eco_object("a");
             e.clean_eco_object("b");
         },
         0.0},
        {"cleaned by default counts at once",
         [](EcoManager& e) {
             // No cleanup is called: the default alone puts weight 1 of 4 on the cleaned side,
             // which makes 25.
             e.register_eco_object("a", 5, 1.0, true);
             e.register_eco_object("b", 5, 3.0);
         },
         25.0},
        {"uneven weights",
         [](EcoManager& e) {
             e.register_eco_object("a", 5, 1.0);
             e.register_eco_object("b", 5, 3.0);
             // The share goes by weight and not by number of spots: 3 of 4 is 75, where counting
             // spots would give 50.
             e.clean_eco_object("b");
         },
         75.0},
        {"unregistering drops a cleaned spot from both sums",
         [](EcoManager& e) {
             e.register_eco_object("a", 5, 1.0);
             e.register_eco_object("b", 5, 1.0);
             e.clean_eco_object("a");
             // Leaves 0 cleaned of a total of 1. Were the spot taken from the total alone, the
             // result would be 1 of 1, or 100.
             e.unregister_eco_object("a");
         },
         0.0},
        // Loaded registries are used unchecked: sums that overflow or are not
        // numbers count as the empty ledger.
        {"weights whose sum overflows",
         [](EcoManager& e) {
             // The largest double is about 1.8e308, so adding these two weights gives infinity
             // although each one is finite.
             e.load_save_data(loaded_registry({{"a", 1e308}, {"b", 1e308}}, "a"));
         },
         0.0},
        {"a weight that is not a number",
         [](EcoManager& e) {
             // One NaN turns the whole sum into NaN, even though the cleaned spot has an ordinary
             // weight.
             e.load_save_data(loaded_registry({{"a", NAN}, {"b", 1.0}}, "b"));
         },
         0.0},
        {"an infinite cleaned weight",
         [](EcoManager& e) {
             // Here both sums are infinite, and infinity divided by infinity would be NaN.
             e.load_save_data(loaded_registry({{"a", INFINITY}, {"b", 1.0}}, "a"));
         },
         0.0},
    };
    for (const Case& c : cases) {
        // A ledger of its own for each case, without a tree, so no registration carries over.
        EcoManager ledger;
        c.setup(ledger);
        EXPECT_DOUBLE_EQ(ledger.get_restoration_percent(), c.percent) << c.name;
    }
}

TEST_F(EcoLedger, LaterRegistrationLowersPercentageWithoutSignal) {
    for (const char* id : {"a", "b", "c", "d"}) {
        eco_->register_eco_object(id, 1, 1.0);
    }
    eco_->clean_eco_object("a");
    EXPECT_DOUBLE_EQ(eco_->get_restoration_percent(), 25.0);
    events_.clear();
    eco_->begin_level("Level2", true);
    // The cleaned weight stays 1 while the total grows from 4 to 5, so the percentage falls from
    // 25 to 20. The one event in the list comes from begin_level.
    eco_->register_eco_object("e", 1, 1.0);
    EXPECT_DOUBLE_EQ(eco_->get_restoration_percent(), 20.0);
    EXPECT_EQ(events_, (Events{"points 1 0"}));
}

TEST_F(EcoLedger, CleaningUnregisteredIdWithDefaultsStillAnnouncesEverything) {
    eco_->register_eco_object("a", 4, 1.0);
    eco_->register_eco_object("b", 4, 1.0);
    eco_->clean_eco_object("a");
    events_.clear();
    // No reward is given and none is registered, so 0 is credited. The points stay at 4 and
    // restoration at 1 of 2, yet the full round of signals, broadcasts and sounds goes out.
    EXPECT_TRUE(eco_->clean_eco_object("stray"));
    EXPECT_EQ(events_, (Events{"cleaned stray 0 none", "points 4 0", "restoration 50 1 2",
                               "future stray", "effect stray true", "object stray true",
                               "sound eco_cleanup -6", "sound future_changed -8"}));
    // The cleanup itself enters the unknown id in the registry with reward and weight 0, so the
    // record holds the spot without it moving a sum.
    rw::Dictionary record =
        eco_->get_save_data().get("registered_objects", {}).as_dict().get("stray", {}).as_dict();
    EXPECT_EQ(record.get("reward", {}), rw::Variant(int64_t{0}));
    EXPECT_EQ(record.get("weight", {}), rw::Variant(0.0));
}

TEST_F(EcoLedger, RewardResolution) {
    struct Case {
        int64_t reward;
        int64_t credited;
    };
    // Zero is a real reward and credits nothing. Any negative value falls back to the registered
    // 10, and a positive one replaces it.
    for (Case c : {Case{0, 0}, Case{-1, 10}, Case{-7, 10}, Case{3, 3}}) {
        EcoManager ledger;
        ledger.register_eco_object("spot", 10, 1.0);
        // None of the cases credits -100, so a signal that was not sent would show up as a wrong
        // delta.
        int64_t delta = -100;
        ledger.eco_points_changed.connect_fn(nullptr, [&](int64_t, int64_t d) { delta = d; });
        // The weight of 50 goes unused, because the spot already has a registered weight of 1.
        EXPECT_TRUE(ledger.clean_eco_object("spot", c.reward, 50.0));
        EXPECT_EQ(ledger.eco_points(), c.credited) << c.reward;
        EXPECT_EQ(delta, c.credited) << c.reward;
        EXPECT_DOUBLE_EQ(ledger.total_weight(), 1.0) << "a cleanup never changes the weight";
    }
}

TEST_F(EcoLedger, FirstRegistrationAndExistingStateWin) {
    eco_->register_eco_object("a", 10, 1.0);
    // A second registration of an id is ignored as a whole: reward, weight and the cleaned
    // default.
    eco_->register_eco_object("a", 99, 5.0, true);
    // Negative rewards and weights are stored as 0, while the cleaned default of a first
    // registration does count.
    eco_->register_eco_object("b", -4, -2.0, true);
    eco_->register_eco_object("b", 8, 2.0, false);
    EXPECT_FALSE(eco_->is_cleaned("a"));
    EXPECT_TRUE(eco_->is_cleaned("b"));
    rw::Dictionary registry = eco_->get_save_data().get("registered_objects", {}).as_dict();
    EXPECT_EQ(registry.get("a", {}).as_dict().get("reward", {}).as_int(), 10);
    EXPECT_DOUBLE_EQ(registry.get("a", {}).as_dict().get("weight", {}).as_real(), 1.0);
    EXPECT_EQ(registry.get("b", {}).as_dict().get("reward", {}).as_int(), 0);
    EXPECT_DOUBLE_EQ(registry.get("b", {}).as_dict().get("weight", {}).as_real(), 0.0);
    EXPECT_TRUE(events_.empty());

    // The same id met again in another level is the same spot.
    eco_->clean_eco_object("a");
    eco_->begin_level("Level2", true);
    eco_->register_eco_object("a", 10, 1.0);
    EXPECT_TRUE(eco_->is_cleaned("a"));
    // Meeting the spot again neither credits its reward a second time nor drops the points earned
    // before.
    EXPECT_EQ(eco_->eco_points(), 10);
}

TEST_F(EcoLedger, EmptyIdIsRefused) {
    rw::LogCapture capture;
    eco_->register_eco_object("", 10, 1.0);
    EXPECT_FALSE(eco_->clean_eco_object(""));
    EXPECT_EQ(capture.texts(rw::LogLevel::Warning), (Events{"Eco object has empty eco_id."}));
    // Two refused calls leave one line in all, so the two do not both warn.
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(eco_->eco_object_states().empty());
    EXPECT_TRUE(events_.empty());
}

TEST_F(EcoLedger, BeginLevelReturnsEarlyOnlyForTheCurrentIdWithKeepFlag) {
    eco_->register_eco_object("a", 3, 1.0);
    eco_->clean_eco_object("a");
    events_.clear();
    eco_->begin_level("L1");
    // The same id with the keep flag is the one combination that does nothing. The later calls
    // each differ in one of the two, so each sends the points again with a change of 0.
    eco_->begin_level("L1", true);
    EXPECT_EQ(events_, (Events{"points 3 0"}));
    eco_->begin_level("L1", false);
    eco_->begin_level("L2", true);
    EXPECT_EQ(events_, (Events{"points 3 0", "points 3 0", "points 3 0"}));
    EXPECT_EQ(eco_->get_current_level_id(), "L2");
    // Changing levels leaves the states alone; the ledger spans the whole journey.
    EXPECT_TRUE(eco_->is_cleaned("a"));
}

TEST_F(EcoLedger, ApplyRegisteredStatesReplaysInInsertionOrder) {
    // The ids are registered against the alphabet, so a sorted replay would swap the lines.
    eco_->register_eco_object("z", 1, 1.0);
    eco_->register_eco_object("a", 1, 1.0, true);
    rw::Dictionary data = eco_->get_save_data();
    // Adds an id to the states without registering it. It must be broadcast like the others but
    // has no weight.
    data.find("eco_object_states")->dict().set("loaded_only", true);
    eco_->load_save_data(data);
    // Each id goes to the effects and then to the objects before the next id starts, and the
    // totals follow last. The spot cleaned by default gives 1 of 2, or 50, and has earned no
    // points.
    EXPECT_EQ(events_, (Events{"effect z false", "object z false", "effect a true", "object a true",
                               "effect loaded_only true", "object loaded_only true",
                               "restoration 50 1 2", "points 0 0"}));
}

TEST_F(EcoLedger, ResetEmptiesEverythingWithoutBroadcasts) {
    eco_->register_eco_object("a", 3, 1.0);
    eco_->clean_eco_object("a");
    events_.clear();
    eco_->reset_journey_progress();
    // The registry is emptied too, so even the total weight is 0. Receivers are not told, although
    // one spot had been cleaned.
    EXPECT_EQ(events_, (Events{"restoration 0 0 0", "points 0 0"}));
    EXPECT_TRUE(eco_->eco_object_states().empty());
    EXPECT_TRUE(eco_->get_save_data().get("registered_objects", {}).as_dict().empty());
}

TEST_F(EcoLedger, LoadingAnEmptyRecordKeepsLevelAndRegistryButClearsStates) {
    eco_->begin_level("L1");
    eco_->register_eco_object("a", 3, 1.0);
    eco_->clean_eco_object("a");
    events_.clear();
    eco_->load_save_data({});
    // An absent registry leaves the old one in place, hence a total weight of 1, whereas absent
    // points and states fall back to 0 and empty. With no states left there is nothing to
    // broadcast.
    EXPECT_EQ(events_, (Events{"restoration 0 0 1", "points 0 0"}));
    EXPECT_EQ(eco_->get_current_level_id(), "L1");
    EXPECT_EQ(eco_->eco_points(), 0);
    EXPECT_FALSE(eco_->is_cleaned("a"));
    EXPECT_DOUBLE_EQ(eco_->total_weight(), 1.0);
}

TEST_F(EcoLedger, LoadedRealsConvertWhereTheyAreUsed) {
    rw::Dictionary spot;
    // A whole number in the record may come back as a real and the other way round, so both fields
    // are given the less fitting type on purpose.
    spot.set("reward", 10.9);
    spot.set("weight", int64_t{2});
    rw::Dictionary registry;
    registry.set("spot", spot);
    rw::Dictionary data;
    data.set("level_id", "L3");
    data.set("eco_points", 10.0);
    data.set("registered_objects", registry);
    eco_->load_save_data(data);
    EXPECT_EQ(eco_->eco_points(), 10);
    EXPECT_EQ(eco_->get_current_level_id(), "L3");
    EXPECT_DOUBLE_EQ(eco_->total_weight(), 2.0);
    // The negative reward picks the registered 10.9, which is cut to 10 and not rounded to 11: 10
    // + 10 = 20.
    EXPECT_TRUE(eco_->clean_eco_object("spot", -3));
    EXPECT_EQ(eco_->eco_points(), 20);
    EXPECT_DOUBLE_EQ(eco_->get_restoration_percent(), 100.0);
}

TEST_F(EcoLedger, PointsFromALoadedRecordSaturateInsteadOfWrapping) {
    rw::Dictionary spots;
    for (const char* id : {"up", "down"}) {
        rw::Dictionary spot;
        // Registration would raise a negative reward to 0, so the lowest value can get in only
        // through a record.
        spot.set("reward", std::string(id) == "up" ? int64_t{5} : INT64_MIN);
        spot.set("weight", 1.0);
        spots.set(id, spot);
    }
    rw::Dictionary data;
    data.set("eco_points", INT64_MAX);
    data.set("registered_objects", spots);
    eco_->load_save_data(data);
    EXPECT_TRUE(eco_->clean_eco_object("up"));
    // Adding 5 to the highest int64 has no defined result in C++, so the sum must be held at the
    // limit.
    EXPECT_EQ(eco_->eco_points(), INT64_MAX);
    data.set("eco_points", int64_t{-1});
    // The record has no states, so loading it again makes both spots dirty and sets the points to
    // -1.
    eco_->load_save_data(data);
    EXPECT_TRUE(eco_->clean_eco_object("down"));
    // -1 plus the lowest int64 lies below the range and must stop at its lower end.
    EXPECT_EQ(eco_->eco_points(), INT64_MIN);
}

TEST_F(EcoLedger, SaveRecordIsACopy) {
    eco_->register_eco_object("a", 3, 1.0);
    rw::Dictionary data = eco_->get_save_data();
    data.find("eco_object_states")->dict().set("a", true);
    // Changes a value two levels down, which a copy of the outer dictionary alone would still
    // share with the ledger.
    data.find("registered_objects")->dict().find("a")->dict().set("weight", 9.0);
    EXPECT_FALSE(eco_->is_cleaned("a"));
    EXPECT_DOUBLE_EQ(eco_->total_weight(), 1.0);

    eco_->load_save_data(data);
    // The other direction: once loaded, later edits of the caller's record must not reach the
    // ledger either.
    data.find("eco_object_states")->dict().set("a", false);
    EXPECT_TRUE(eco_->is_cleaned("a"));
    EXPECT_DOUBLE_EQ(eco_->total_weight(), 9.0);
}

TEST_F(EcoLedger, SaveRecordSurvivesJsonTextInStateOrder) {
    eco_->begin_level("Swamp");
    for (const char* id : {"zeta", "alpha", "mid"}) {
        eco_->register_eco_object(id, 10, 1.5);
    }
    eco_->clean_eco_object("alpha");
    // Goes through real text, so whatever JSON cannot carry would be lost here and show in the
    // checks below.
    std::string text = rw::json::dump_compact(rw::json::from_variant(eco_->get_save_data()));
    auto parsed = rw::json::parse(text);
    ASSERT_TRUE(parsed) << text;

    EcoManager loaded;
    loaded.load_save_data(rw::json::to_variant(*parsed).as_dict());
    // The order zeta, alpha, mid is neither sorted nor reversed, so it survives only if the text
    // and the parser keep it.
    EXPECT_EQ(loaded.eco_object_states().keys(), (Events{"zeta", "alpha", "mid"}));
    EXPECT_EQ(loaded.get_current_level_id(), "Swamp");
    EXPECT_EQ(loaded.eco_points(), 10);
    EXPECT_TRUE(loaded.is_cleaned("alpha"));
    // One of three equal weights is cleaned: 1.5 of 4.5.
    EXPECT_NEAR(loaded.get_restoration_percent(), 100.0 / 3.0, 1e-9);
    // The reward of 10 comes from the loaded registry, which takes the points from 10 to 20.
    EXPECT_TRUE(loaded.clean_eco_object("mid"));
    EXPECT_EQ(loaded.eco_points(), 20);
}

TEST_F(EcoLedger, CleanupWorksWithoutAudioServiceOrTree) {
    audio_->queue_free();
    // queue_free takes effect during a step of the tree, so the service is still there until this
    // has run.
    tree_.step_frame(1.0 / 60, 1);
    eco_->register_eco_object("a", 3, 1.0);
    events_.clear();
    EXPECT_TRUE(eco_->clean_eco_object("a"));
    EXPECT_EQ(events_.size(), 6u) << "four signals and two broadcasts, no sounds";

    // Without a tree there are no groups and no audio service to reach, but the points must count
    // all the same.
    EcoManager detached;
    EXPECT_TRUE(detached.clean_eco_object("a", 2));
    EXPECT_EQ(detached.eco_points(), 2);
}

} // namespace
} // namespace rewild
