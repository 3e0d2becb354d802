// Pollution spots in small levels built in code: cleaning on touch and by
// interact, the era rule, duplicate ids, states that outlive a restart, the
// pixel-trash look and the cleanup animation.

#include "eco_fixture.h"

#include "engine/i18n/translation_server.h"
#include "engine/render/sprite_2d.h"
#include "game/systems/eco/pixel_trash.h"
#include "game/systems/input/input_settings.h"
#include "game/systems/locale/locale_manager.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/signal_spy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rewild::test {
namespace {

// The robot is placed on the spot's own centre or 200 to its right, which the tests rely on being
// clear of the spot's shape.
constexpr rw::Vec2 kSpotAt{200, 100};
constexpr rw::Vec2 kInside{200, 100};
constexpr rw::Vec2 kOutside{400, 100};

// Looks at direct children alone, since a spot adds its sparks beside itself under its parent.
// Freed sparks drop out of the count.
int count_sparks(rw::Node* parent) {
    int n = 0;
    for (const auto& child : parent->children()) {
        n += child->name().starts_with("EcoSpark") ? 1 : 0;
    }
    return n;
}

// A receiver after the spots in tree order, counting the interact presses
// that reach it.
struct LateReceiver : rw::Node {
    using rw::Node::Node;
    int seen = 0;
    // Counts without marking the event as handled, so it does not disturb what it measures.
    void _unhandled_input(rw::InputEvent& e) override {
        seen += e.is_action_pressed("interact") ? 1 : 0;
    }
};

using EcoObjectTest = EcoFixture;

TEST_F(EcoObjectTest, TouchInThePastCleansOnceWithPopupSparksAndSquash) {
    EcoObject* spot = add_spot("Spot", "trash_01", kSpotAt);
    auto* robot = add_robot();
    // One frame lets the spot become ready and enter itself in the ledger, which the next check
    // confirms.
    h_.frames(1);
    ASSERT_EQ(eco_->get_save_data().get("registered_objects", {}).as_dict().size(), 1u);
    // Connected before the robot moves, so a second emission would be counted as well.
    rw::test::SignalSpy<std::string> cleaned(spot->cleaned);

    move(robot, kInside);
    EXPECT_TRUE(eco_->is_cleaned("trash_01"));
    EXPECT_EQ(eco_->eco_points(), 10);
    ASSERT_EQ(cleaned.count(), 1u);
    EXPECT_EQ(std::get<0>(cleaned.calls[0]), "trash_01");
    // The spot never put a prompt up, so the ledger's signal and broadcast
    // leave it alone; the spot's own feedback hides it, and the robot leaves
    // at the end of the step, as detection stops.
    EXPECT_EQ(hud_->take(), (Calls{"hide", "popup 200,68 10", "hide"}));
    EXPECT_EQ(spot->nearby_actor(), nullptr);
    EXPECT_TRUE(spot->is_cleaned());
    // Detection is off in both directions and the shape is disabled too, so the cleaned spot can
    // neither notice nor be noticed.
    EXPECT_FALSE(spot->is_monitoring());
    EXPECT_FALSE(spot->is_monitorable());
    EXPECT_TRUE(shape_disabled(spot));
    EXPECT_FALSE(spot->get_node_as<rw::CollisionShapeBase>("CollisionShape2D")->is_active());

    // The animation shows the dirty look again while it squashes and fades.
    EXPECT_EQ(count_sparks(level()), EcoObject::kSparkCount);
    auto* dirty = spot->get_node_as<rw::CanvasItem2D>("DirtyVisual");
    // The ledger already counts the spot as cleaned, but the spot stays visible until its
    // animation has ended.
    EXPECT_TRUE(spot->is_visible());
    EXPECT_TRUE(dirty->is_visible());
    // By 0.12 s the squash has made the look wider and flatter: 1.25 across and 0.65 down.
    h_.seconds(0.12);
    EXPECT_NEAR(dirty->scale().x, 1.25f, 0.01f);
    EXPECT_NEAR(dirty->scale().y, 0.65f, 0.01f);
    // 0.62 s have now passed, enough for the sparks to be gone and the scale to be back at 1, so
    // no distortion is left on the hidden node.
    h_.seconds(0.5);
    EXPECT_EQ(count_sparks(level()), 0);
    EXPECT_EQ(dirty->scale(), rw::Vec2(1, 1));
    EXPECT_FLOAT_EQ(dirty->modulate().a, 0.0f);
    EXPECT_FALSE(dirty->is_visible());
    EXPECT_FALSE(spot->is_visible());

    // Leaving and coming back does nothing more.
    move(robot, kOutside);
    // Coming back would be a fresh touch if the spot still detected, so unchanged points and one
    // signal show that it does not.
    move(robot, kInside);
    EXPECT_EQ(eco_->eco_points(), 10);
    EXPECT_EQ(cleaned.count(), 1u);
}

TEST_F(EcoObjectTest, SparksFlyOutwardInTwelveDirections) {
    add_spot("Spot", "trash_01", kSpotAt);
    auto* robot = add_robot();
    h_.frames(1);
    move(robot, kInside);
    // These are plain pointers that hold only while the sparks live. They are collected right
    // after the touch and read at 0.34 s, when the sparks have almost faded but are still in the
    // tree.
    std::vector<rw::CanvasItem2D*> sparks;
    for (const auto& child : level()->children()) {
        if (child->name().starts_with("EcoSpark")) {
            sparks.push_back(dynamic_cast<rw::CanvasItem2D*>(child.get()));
        }
    }
    ASSERT_EQ(sparks.size(), 12u);
    h_.seconds(0.34);
    for (size_t i = 0; i < sparks.size(); ++i) {
        rw::Vec2 d = sparks[i]->global_position() - kSpotAt;
        float angle = std::atan2(d.y, d.x);
        // Twelve directions lie 30 degrees apart, so spark 3 is expected at 90 degrees.
        float expected = float(2.0 * std::numbers::pi * double(i) / 12.0);
        // atan2 answers between -180 and 180 degrees while the expected angle runs up to 330. For
        // spark 9 that is -90 against 270; the difference of a full turn is folded to 0 by
        // remainder.
        EXPECT_NEAR(std::remainder(angle - expected, 2.0f * float(std::numbers::pi)), 0.0f, 1e-3f);
        EXPECT_GT(d.length(), 20.0f);
        EXPECT_LT(d.length(), 52.0f);
        EXPECT_LT(sparks[i]->modulate().a, 0.1f);
    }
}

TEST_F(EcoObjectTest, TheEraDecidesWhetherATouchCleans) {
    struct Case {
        bool requires_past;
        bool future;
        bool cleans;
    };
    // The touch is refused only when the spot asks for the past and the era is the future. The
    // last case drops that demand and cleans in the future.
    for (Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, true, true}}) {
        SCOPED_TRACE(fmt::format("requires_past {} future {}", c.requires_past, c.future));
        // The ledger outlives the rebuilt level, so without a reset a case would find trash_01
        // already cleaned by the one before.
        eco_->reset_journey_progress();
        build(true);
        auto spot_node = make_spot("Spot", "trash_01", kSpotAt);
        spot_node->set_clean_requires_past(c.requires_past);
        auto* spot = dynamic_cast<EcoObject*>(level()->add_child(std::move(spot_node)));
        auto* robot = add_robot();
        h_.frames(1);
        spot->change_time_state(c.future);
        move(robot, kInside);
        EXPECT_EQ(eco_->is_cleaned("trash_01"), c.cleans);
    }
}

// A level's era switch: every era-aware prop, then the ledger's replay.
void switch_era(rw::SceneTree& tree, EcoManager& ledger, bool future) {
    tree.call_group<TimeStateReceiver>(
        "time_objects", [future](TimeStateReceiver& r) { r.change_time_state(future); });
    // What a receiver shows depends on era and state together, so the replay comes last, once the
    // time objects know the new era.
    ledger.apply_registered_states();
}

// The robot walks onto a spot in the future, where the touch is refused, and
// switches to the past standing there: the switch cleans it, once, with the
// whole feedback; a robot that stepped off first cleans nothing.
TEST_F(EcoObjectTest, StandingOnASpotWhileSwitchingToThePastCleansIt) {
    for (bool step_off_first : {false, true}) {
        SCOPED_TRACE(step_off_first ? "stepped off in the future" : "standing on it");
        eco_->reset_journey_progress();
        build(true);
        EcoObject* spot = add_spot("Spot", "trash_01", kSpotAt);
        auto* robot = add_robot();
        rw::test::SignalSpy<std::string> cleaned(spot->cleaned);
        h_.frames(1);
        switch_era(h_.tree(), *eco_, true);
        move(robot, kInside);
        h_.frames(1);
        // The refused touch must still be remembered, because the later switch has nobody else to
        // go by.
        ASSERT_EQ(spot->nearby_actor(), robot);
        ASSERT_FALSE(eco_->is_cleaned("trash_01"));
        if (step_off_first) {
            move(robot, kOutside);
        }
        // Throws away the calls made so far, so that what is read later belongs to the switch.
        hud_->take();

        // The robot does not move here and so causes no new touch. The cleanup has to come from
        // the spot looking again at who stands on it.
        switch_era(h_.tree(), *eco_, false);
        h_.frames(1);
        EXPECT_EQ(eco_->is_cleaned("trash_01"), !step_off_first);
        EXPECT_EQ(cleaned.count(), step_off_first ? 0u : 1u);
        if (step_off_first) {
            continue;
        }
        EXPECT_EQ(eco_->eco_points(), 10);
        const Calls calls = hud_->take();
        // Looks for the popup alone, because the switch and the replay may add hide calls around
        // it.
        EXPECT_NE(std::find(calls.begin(), calls.end(), "popup 200,68 10"), calls.end());
        EXPECT_EQ(count_sparks(level()), EcoObject::kSparkCount);
        EXPECT_TRUE(spot->get_node_as<rw::CanvasItem2D>("DirtyVisual")->is_visible())
            << "the replay ending the switch leaves the squash playing";
        h_.seconds(1.0);
        EXPECT_FALSE(spot->is_visible());
        // Another round through both eras, now with the spot cleaned, must neither clean nor pay a
        // second time.
        switch_era(h_.tree(), *eco_, true);
        switch_era(h_.tree(), *eco_, false);
        h_.frames(2);
        EXPECT_EQ(cleaned.count(), 1u);
        EXPECT_EQ(eco_->eco_points(), 10);
    }
}

// The prompt is one label for every spot; whether it is on show is what the
// last call to it said.
bool prompt_on_show(const Calls& calls) {
    // Reads from the newest call backwards and stops at the first prompt or hide, passing over
    // popups: a prompt, a hide and a popup give false. An empty list gives false as well.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->starts_with("prompt ")) {
            return true;
        }
        if (*it == "hide") {
            return false;
        }
    }
    return false;
}

// Another spot cleaned earlier must not take down the prompt of the manual
// spot the robot stands at, whichever comes first in the level.
TEST_F(EcoObjectTest, TheLedgersReplayLeavesThePromptOfTheSpotTheRobotStandsAt) {
    h_.bind("interact", {rw::key::kF});
    // The spots share one label, so the last one to speak during a replay wins. Trying both orders
    // in the level catches a cleaned spot that hides a prompt it did not put up.
    for (bool cleaned_spot_first : {true, false}) {
        SCOPED_TRACE(cleaned_spot_first ? "cleaned spot first" : "manual spot first");
        eco_->reset_journey_progress();
        build(true);
        constexpr rw::Vec2 kCleanedAt{600, 100};
        if (cleaned_spot_first) {
            add_spot("Cleaned", "trash_02", kCleanedAt);
        }
        EcoObject* manual = add_spot("Manual", "trash_01", kSpotAt, CleanupMode::MANUAL);
        if (!cleaned_spot_first) {
            add_spot("Cleaned", "trash_02", kCleanedAt);
        }
        auto* robot = add_robot();
        h_.frames(1);
        // Cleans the other spot by touch in the past, before the manual spot comes into play.
        move(robot, kCleanedAt);
        ASSERT_TRUE(eco_->is_cleaned("trash_02"));

        // Onto the manual spot in the future, then back to the past there.
        switch_era(h_.tree(), *eco_, true);
        move(robot, kInside);
        h_.frames(1);
        // In the future the manual spot cannot be cleaned, so standing on it brings no prompt. The
        // calls are read without being taken, as the helper judges by the latest one.
        EXPECT_FALSE(prompt_on_show(hud_->calls));
        switch_era(h_.tree(), *eco_, false);
        h_.frames(2);
        // The prompt has to appear through the switch alone, since the robot was already on the
        // spot.
        EXPECT_TRUE(prompt_on_show(hud_->calls));
        // Another replay while it stands there changes nothing.
        eco_->apply_registered_states();
        EXPECT_TRUE(prompt_on_show(hud_->calls));

        h_.press("interact");
        h_.release("interact");
        // The press cleans the spot, and its prompt must go with it.
        EXPECT_TRUE(manual->is_cleaned());
        EXPECT_FALSE(prompt_on_show(hud_->calls));
        hud_->take();
    }
}

TEST_F(EcoObjectTest, DuplicateIdsAreRenamedByPathTheSameWayAtEveryLoad) {
    // Builds the level anew while the ledger stays, which is what a restart amounts to here.
    auto load = [this] {
        build(true);
        add_spot("First", "trash_01", {100, 100});
        add_spot("Second", "trash_01", {300, 100});
        add_spot("Other", "oil_spill", {500, 100});
        h_.frames(1);
    };
    load();
    auto* second = level()->get_node_as<EcoObject>("Second");
    EXPECT_EQ(level()->get_node_as<EcoObject>("First")->eco_id(), "trash_01");
    // The new id is the old one followed by the node's path from the root. It depends on the place
    // in the level and not on a counter, which is why a restart gives the same id.
    EXPECT_EQ(second->eco_id(), "trash_01__root_Level_Second");
    EXPECT_EQ(h_.log().texts(rw::LogLevel::Warning),
              std::vector<std::string>{"Duplicate EcoObject eco_id 'trash_01' remapped to "
                                       "'trash_01__root_Level_Second'."});
    // The renamed spot counts for itself: three spots with a weight of 1.
    EXPECT_EQ(eco_->total_weight(), 3.0);

    auto* robot = add_robot();
    move(robot, {300, 100});
    // Touching the second spot cleans it under its new id and leaves the first, which kept the
    // shared id, dirty.
    EXPECT_TRUE(eco_->is_cleaned("trash_01__root_Level_Second"));
    EXPECT_FALSE(eco_->is_cleaned("trash_01"));

    // A restart builds the level again: the same new id, still cleaned.
    load();
    second = level()->get_node_as<EcoObject>("Second");
    EXPECT_EQ(second->eco_id(), "trash_01__root_Level_Second");
    EXPECT_TRUE(second->is_cleaned());
    // On the second load the ids are in the ledger already. That alone must not mark a spot as a
    // duplicate, or the first one would be renamed too and the total would rise above 3.
    EXPECT_EQ(eco_->total_weight(), 3.0);
}

TEST_F(EcoObjectTest, ASpotCleanedBeforeARestartStartsCleanedAndInert) {
    // The ledger knows the spot as cleaned before its node exists, as after a restart.
    eco_->register_eco_object("trash_01", 10, 1.0);
    ASSERT_TRUE(eco_->clean_eco_object("trash_01"));
    EcoObject* spot = add_spot("Spot", "trash_01", kSpotAt);
    // The robot starts on the spot, so a spot that detected even briefly would note it or credit
    // it again.
    auto* robot = add_robot(kInside);
    h_.frames(2);
    EXPECT_TRUE(spot->is_cleaned());
    EXPECT_FALSE(spot->is_visible());
    EXPECT_FALSE(spot->is_monitoring());
    EXPECT_TRUE(shape_disabled(spot));
    EXPECT_EQ(spot->nearby_actor(), nullptr);
    EXPECT_EQ(eco_->eco_points(), 10);
    (void)robot;
}

TEST_F(EcoObjectTest, CleanedByDefaultCountsTowardsRestorationWithoutPoints) {
    auto spot_node = make_spot("Spot", "river_bank", kSpotAt);
    spot_node->set_cleaned_by_default(true);
    spot_node->set_restoration_weight(3.0);
    level()->add_child(std::move(spot_node));
    add_spot("Dirty", "trash_02", {400, 100});
    h_.frames(1);
    // The default-clean spot weighs 3 and the dirty one 1, so 3 of 4 are restored.
    EXPECT_DOUBLE_EQ(eco_->get_restoration_percent(), 75.0);
    EXPECT_EQ(eco_->eco_points(), 0);
    // A spot that is clean from the start refuses a cleanup, so its reward cannot be collected
    // later.
    EXPECT_FALSE(level()->get_node_as<EcoObject>("Spot")->request_cleanup());
}

TEST_F(EcoObjectTest, ManualSpotsPromptAndConsumeInteractInBothEras) {
    rw::PoCatalogue texts;
    texts.set("HUD_CLEAN_POLLUTION", "Press {0} to clean");
    rw::TranslationServer::of(h_.tree()).add_catalogue("en", std::move(texts));
    struct Case {
        bool with_input_service;
        bool future;
        std::string prompt; // empty: none
        bool cleans;
    };
    // E differs from the F of the other cases, so a prompt with a fixed key would fail. The last
    // case, in the future, expects no prompt and no cleanup.
    for (const Case& c :
         {Case{false, false, "prompt Press F to clean", true},
          Case{true, false, "prompt Press E to clean", true}, Case{false, true, "", false}}) {
        SCOPED_TRACE(fmt::format("input {} future {}", c.with_input_service, c.future));
        eco_->reset_journey_progress();
        if (c.with_input_service) {
            h_.tree().root()->add_new<InputSettings>(h_.input_map(),
                                                     rw::TranslationServer::of(h_.tree()),
                                                     std::filesystem::path("/nonexistent/x.cfg"));
            h_.bind("interact", {rw::key::kE});
        } else {
            h_.bind("interact", {rw::key::kF});
        }
        build(true);
        EcoObject* spot = add_spot("Spot", "trash_01", kSpotAt, CleanupMode::MANUAL);
        auto* robot = add_robot();
        auto* late = h_.scene()->add_new<LateReceiver>("Late");
        h_.scene()->move_child(late, 0); // input reaches the last node first
        h_.frames(1);
        spot->change_time_state(c.future);
        // As after a level's switch: the replay makes a dirty spot detect again.
        eco_->apply_registered_states();
        // Drops the calls made while setting up and replaying, so the next list holds just what
        // walking in causes.
        hud_->take();

        move(robot, kInside);
        EXPECT_FALSE(eco_->is_cleaned("trash_01")) << "a manual spot needs the press";
        Calls entered = hud_->take();
        EXPECT_EQ(entered, c.prompt.empty() ? Calls{} : Calls{c.prompt});

        h_.press("interact");
        h_.release("interact");
        EXPECT_EQ(eco_->is_cleaned("trash_01"), c.cleans);
        // The spot takes the press as long as the robot stands there, even in the future, where it
        // cleans nothing.
        EXPECT_EQ(late->seen, 0);
        hud_->take();
        if (!c.cleans) {
            move(robot, kOutside);
            // No prompt was up in this case, yet leaving still sends a hide.
            EXPECT_EQ(hud_->take(), Calls{"hide"});
            // Outside, the press is no longer the spot's.
            h_.press("interact");
            h_.release("interact");
            EXPECT_EQ(late->seen, 1);
        }
        // Takes the input service away again, so that the next case runs without it. The frame is
        // needed for queue_free to take effect.
        if (auto* input = h_.tree().find_attached<InputSettings>()) {
            input->queue_free();
            h_.frames(1);
        }
    }
}

TEST_F(EcoObjectTest, APromptOnShowFollowsTheLanguage) {
    rw::TranslationServer& texts = rw::TranslationServer::of(h_.tree());
    for (auto [locale, text] : {std::pair{"en", "Press {0} to clean"}, {"ru", "Нажми {0}"}}) {
        rw::PoCatalogue catalogue;
        catalogue.set("HUD_CLEAN_POLLUTION", text);
        texts.add_catalogue(locale, std::move(catalogue));
    }
    // Keeps the locale file in a folder of the test's own, so no real setting is read or written.
    rw::testing::TempFolder folder;
    auto* locale =
        h_.tree().root()->add_new<LocaleManager>(texts, folder / "locale.cfg", std::string("en"));
    h_.bind("interact", {rw::key::kF});
    add_spot("Spot", "trash_01", kSpotAt, CleanupMode::MANUAL);
    auto* robot = add_robot();
    h_.frames(1);
    move(robot, kInside);
    EXPECT_EQ(hud_->take(), Calls{"prompt Press F to clean"});
    // The robot stands still and the ledger is silent, so the new prompt can come only from the
    // change of language.
    locale->set_locale("ru");
    EXPECT_EQ(hud_->take(), Calls{"prompt Нажми F"});
    move(robot, kOutside);
    // Clears the hide that leaving causes, so the last check sees nothing but the language change.
    hud_->take();
    locale->set_locale("en");
    EXPECT_TRUE(hud_->take().empty()) << "no prompt once the robot has left";
}

// The level is built without a ledger, so the spots have only their own settings to go by.
class EcoObjectWithoutLedger : public EcoFixture {
protected:
    void SetUp() override { build(false); }
};

TEST_F(EcoObjectWithoutLedger, TheDefaultStandsCleanupsAreRefusedAndThePressIsConsumed) {
    h_.bind("interact", {rw::key::kF});
    EcoObject* spot = add_spot("Spot", "trash_01", kSpotAt, CleanupMode::MANUAL);
    auto node = make_spot("Clean", "trash_02", {400, 100});
    node->set_cleaned_by_default(true);
    auto* clean = dynamic_cast<EcoObject*>(level()->add_child(std::move(node)));
    auto* late = h_.scene()->add_new<LateReceiver>("Late");
    h_.scene()->move_child(late, 0); // input reaches the last node first
    auto* robot = add_robot();
    h_.frames(1);
    hud_->take();
    EXPECT_FALSE(spot->is_cleaned());
    EXPECT_TRUE(clean->is_cleaned());
    EXPECT_FALSE(clean->is_visible());

    move(robot, kInside);
    // The prompt does not depend on the ledger, so it shows even though the press below cannot
    // succeed.
    ASSERT_EQ(hud_->take().size(), 1u) << "the prompt still shows";
    h_.press("interact");
    h_.release("interact");
    EXPECT_FALSE(spot->is_cleaned());
    EXPECT_EQ(late->seen, 0);
    // Asked directly, the spot answers false as well and does not mark itself cleaned.
    EXPECT_FALSE(spot->request_cleanup());
}

TEST_F(EcoObjectTest, CleanupWithoutA2DParentCountsAndPopsUpWithoutSparks) {
    // A plain node has no position in 2D, so sparks beside the spot would have nothing to be
    // placed against.
    auto* holder = level()->add_new<rw::Node>("Holder");
    auto* spot = dynamic_cast<EcoObject*>(holder->add_child(make_spot("Spot", "trash_01", kSpotAt)));
    h_.frames(1);
    hud_->take();
    // Calls the cleanup without a robot or a key, and it succeeds by the same rules as a touch.
    EXPECT_TRUE(spot->request_cleanup());
    // The popup stands 32 above the spot at 200,100 and names the reward of 10.
    EXPECT_EQ(hud_->take(), (Calls{"hide", "popup 200,68 10"}));
    EXPECT_EQ(count_sparks(holder), 0);
    EXPECT_EQ(count_sparks(level()), 0);
    // No time has passed since the cleanup, so a scale of 1 and a hidden spot show that the squash
    // was skipped and not just finished.
    EXPECT_EQ(spot->get_node_as<rw::CanvasItem2D>("DirtyVisual")->scale(), rw::Vec2(1, 1));
    EXPECT_FALSE(spot->is_visible());
}

TEST_F(EcoObjectTest, KeepingTheCleanedSpotVisibleShowsItsCleanLook) {
    auto node = make_spot("Spot", "trash_01", kSpotAt);
    node->set_hide_when_cleaned(false);
    auto* spot = dynamic_cast<EcoObject*>(level()->add_child(std::move(node)));
    h_.frames(1);
    ASSERT_TRUE(spot->request_cleanup());
    // Long enough for the squash to end; until then the dirty look would still be showing.
    h_.seconds(0.5);
    EXPECT_TRUE(spot->is_visible());
    EXPECT_TRUE(spot->get_node_as<rw::CanvasItem2D>("CleanVisual")->is_visible());
    EXPECT_FALSE(spot->get_node_as<rw::CanvasItem2D>("DirtyVisual")->is_visible());
}

TEST_F(EcoObjectTest, TheIdPicksThePixelTrashVariantAndItReplacesThePolygons) {
    struct Case {
        const char* id;
        const char* variant;
        size_t sprites;
        size_t polygons;
    };
    // Words inside the id choose the variant, and case matters: toxic_pool is toxic while
    // Toxic_pool falls to the default. The numbers are the sprites and polygons the cluster must
    // hold.
    for (Case c : {Case{"toxic_pool", "toxic", 2, 1}, Case{"oil_machine", "oil", 2, 1},
                   Case{"platform_3", "oil", 2, 1}, Case{"landfill", "scrap", 3, 1},
                   Case{"Toxic_pool", "default", 2, 0}, Case{"trash_01", "default", 2, 0}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(pixel_trash_variant(c.id).name, c.variant);
        build(true);
        EcoObject* spot = add_spot("Spot", c.id, kSpotAt);
        h_.frames(1);
        auto* dirty = spot->get_node("DirtyVisual");
        // The level's own polygon must be hidden, or it would be drawn together with the pixel
        // trash.
        EXPECT_FALSE(dirty->get_node_as<rw::Polygon2D>("Blob")->is_visible());
        auto* cluster = dirty->get_node("PixelTrashCluster");
        ASSERT_NE(cluster, nullptr);
        ASSERT_EQ(cluster->child_count(), c.sprites + c.polygons);
        auto* first = dynamic_cast<rw::Sprite2D*>(cluster->child(0));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->z_index(), 5);
        EXPECT_TRUE(first->is_region_enabled());
        if (c.polygons) {
            // Sprites come before polygons in the cluster, so the index of the first polygon
            // equals the number of sprites: child 2 for toxic, child 3 for scrap.
            EXPECT_NE(dynamic_cast<rw::Polygon2D*>(cluster->child(c.sprites)), nullptr);
        }
    }
    const PixelTrashSprite& a = pixel_trash_variant("toxic").sprites[0];
    EXPECT_EQ(a.region.position, rw::Vec2(296, 480));
    EXPECT_EQ(a.region.size, rw::Vec2(16, 32));
}

// The spots that want the interact key carry a mark over their trash; the
// ones that clean at a touch do not. The mark goes with the dirty look.
TEST_F(EcoObjectTest, OnlyInteractSpotsCarryTheInteractMarker) {
    build(true);
    EcoObject* manual = add_spot("Manual", "trash_01", kSpotAt, CleanupMode::MANUAL);
    EcoObject* touch = add_spot("Touch", "trash_02", {kSpotAt.x + 300, kSpotAt.y});
    // The children are looked up after one frame, when both spots are ready.
    h_.frames(1);
    EXPECT_NE(manual->get_node("DirtyVisual")->get_node(kInteractMarker), nullptr);
    EXPECT_EQ(touch->get_node("DirtyVisual")->get_node(kInteractMarker), nullptr);
}

// The prompt names the key of the device in hand, and names it anew when the
// player picks up a pad while standing at the spot.
TEST_F(EcoObjectTest, APromptShowingFollowsAChangeOfDevice) {
    rw::PoCatalogue texts;
    texts.set("HUD_CLEAN_POLLUTION", "Press {0} to clean");
    // The name of the pad button comes from the catalogue too, so the prompt is put together from
    // two translated texts.
    texts.set("PAD_BUTTON_WEST", "West button");
    rw::TranslationServer::of(h_.tree()).add_catalogue("en", std::move(texts));
    h_.tree().root()->add_new<InputSettings>(h_.input_map(), rw::TranslationServer::of(h_.tree()),
                                             std::filesystem::path("/nonexistent/x.cfg"));
    add_spot("Spot", "trash_01", kSpotAt, CleanupMode::MANUAL);
    auto* robot = add_robot();
    h_.frames(1);
    hud_->take();
    move(robot, kInside);
    EXPECT_EQ(hud_->take(), Calls{"prompt Press F to clean"});
    rw::InputEventJoypadButton west(rw::pad::kWest, false); // a release names no device
    h_.push(west);
    // No call at all is expected: the prompt must not even be sent again with the same text.
    EXPECT_TRUE(hud_->take().empty());
    // Another button than the one for interact. It changes the device without cleaning the spot,
    // and the prompt still names the west button, because it follows the binding and not the
    // button pressed.
    rw::InputEventJoypadButton south(rw::pad::kSouth, true);
    h_.push(south);
    EXPECT_EQ(hud_->take(), Calls{"prompt Press West button to clean"});
}

} // namespace
} // namespace rewild::test
