// Future effects: what each effect type shows and switches for every era and
// state, the fades of a state change, and the ledger's state taken when ready.

#include "eco_fixture.h"

#include "engine/render/sprite_2d.h"

namespace rewild::test {
namespace {

// The tests put their effects into the fixture's level through add_effect, then drive them with
// change_time_state and apply_eco_state, either directly or through the ledger.
class EcoFutureEffectTest : public EcoFixture {
protected:
    // An effect with a dirty and a clean item and a wall whose shape it
    // switches; its list also names a missing node and a node that is no shape.
    EcoFutureEffect* add_effect(const std::string& name, EffectType type, double fade = 0.0,
                                const std::string& eco_id = "river_01") {
        // Everything is set while the effect is still outside the tree, so the id, type, fade and
        // paths are in place by the time it becomes ready.
        auto effect = std::make_unique<EcoFutureEffect>();
        effect->set_name(name);
        effect->set_eco_id(eco_id);
        effect->set_effect_type(type);
        effect->set_fade_seconds(fade);
        effect->add_new<rw::Sprite2D>("Dirty");
        effect->add_new<rw::CanvasItem2D>("Clean");
        auto* wall = effect->add_new<rw::StaticBody2D>("Wall");
        wall->add_new<rw::CollisionShape2D>("Shape")->set_size({16, 16});
        effect->set_dirty_node_path("Dirty");
        effect->set_clean_node_path("Clean");
        // The one usable path stands last, so an effect that gave up at the first bad entry would
        // leave the shape unswitched and fail the checks on it.
        effect->set_affected_collision_paths({"Missing/Shape", "Wall", "Wall/Shape"});
        return dynamic_cast<EcoFutureEffect*>(level()->add_child(std::move(effect)));
    }
    static rw::CollisionShapeBase* shape(EcoFutureEffect* e) {
        return e->get_node_as<rw::CollisionShapeBase>("Wall/Shape");
    }
};

TEST_F(EcoFutureEffectTest, EachTypeShowsAndSwitchesByEraAndState) {
    struct Case {
        EffectType type;
        const char* name;
    };
    // The name is both the key into the expected table and the label of a failure.
    const Case types[] = {{EffectType::HideDirty, "HIDE_DIRTY"},
                          {EffectType::ShowClean, "SHOW_CLEAN"},
                          {EffectType::SwapDirtyToClean, "SWAP_DIRTY_TO_CLEAN"},
                          {EffectType::EnableWhenClean, "ENABLE_WHEN_CLEAN"},
                          {EffectType::DisableWhenClean, "DISABLE_WHEN_CLEAN"}};
    // Expected (dirty shown, clean shown, shapes disabled) for: past, future
    // dirty, future cleaned. The past hides everything, whatever the state.
    const std::map<std::string, std::array<EffectView, 3>> expected = {
        {"HIDE_DIRTY", {{{false, false, true}, {true, false, false}, {false, false, true}}}},
        {"SHOW_CLEAN", {{{false, false, true}, {false, false, true}, {false, true, false}}}},
        {"SWAP_DIRTY_TO_CLEAN",
         {{{false, false, true}, {true, false, false}, {false, true, false}}}},
        {"ENABLE_WHEN_CLEAN", {{{false, false, true}, {false, false, true}, {false, true, false}}}},
        {"DISABLE_WHEN_CLEAN",
         {{{false, false, true}, {true, false, false}, {false, false, true}}}},
    };
    for (const Case& c : types) {
        // In the past the cleaned flag must make no difference, so both of its values are held
        // against row 0.
        for (bool cleaned : {false, true}) {
            EXPECT_EQ(effect_view(c.type, false, cleaned), expected.at(c.name)[0]) << c.name;
        }
        EXPECT_EQ(effect_view(c.type, true, false), expected.at(c.name)[1]) << c.name;
        EXPECT_EQ(effect_view(c.type, true, true), expected.at(c.name)[2]) << c.name;

        // And the nodes follow, the shapes from the end of the step.
        build(true);
        // Each type gets a fresh level and an effect with a fade of 0, so one frame is enough for
        // a step to show its full result.
        EcoFutureEffect* effect = add_effect("Effect", c.type);
        h_.frames(1);
        struct Step {
            bool future;
            bool cleaned;
            int row;
        };
        // The last step goes back to the past with the spot still cleaned. For SWAP_DIRTY_TO_CLEAN
        // this takes the clean item from shown in row 2 to hidden in row 0, which a rule looking
        // at the state alone would miss.
        for (Step s : {Step{false, false, 0}, Step{true, false, 1}, Step{true, true, 2},
                       Step{false, true, 0}}) {
            SCOPED_TRACE(fmt::format("{} future {} cleaned {}", c.name, s.future, s.cleaned));
            effect->change_time_state(s.future);
            effect->apply_eco_state("river_01", s.cleaned);
            h_.frames(1);
            const EffectView& want = expected.at(c.name)[size_t(s.row)];
            EXPECT_EQ(effect->dirty_node()->is_visible(), want.dirty_shown);
            EXPECT_EQ(effect->clean_node()->is_visible(), want.clean_shown);
            EXPECT_EQ(shape(effect)->is_disabled(), want.collisions_disabled);
            // The disabled flag and whether the shape takes part in collisions are read apart, so
            // a flag that was set without effect would be noticed.
            EXPECT_EQ(shape(effect)->is_active(), !want.collisions_disabled);
        }
    }
}

TEST_F(EcoFutureEffectTest, ACleanupSeenInTheFutureFadesTheItemsOverTheirTime) {
    EcoFutureEffect* effect = add_effect("Effect", EffectType::SwapDirtyToClean, 0.25);
    h_.frames(1);
    // A change of era does not fade: the dirty item is expected at full alpha before a single
    // frame has run, although the fade time is 0.25 s.
    effect->change_time_state(true);
    rw::CanvasItem* dirty = effect->dirty_node();
    rw::CanvasItem* clean = effect->clean_node();
    EXPECT_TRUE(dirty->is_visible());
    EXPECT_FLOAT_EQ(dirty->modulate().a, 1.0f);

    effect->apply_eco_state("river_01", true);
    // The incoming item is made visible first and starts from alpha 0, otherwise its fade would
    // run unseen.
    EXPECT_TRUE(clean->is_visible());
    EXPECT_FLOAT_EQ(clean->modulate().a, 0.0f);
    EXPECT_TRUE(dirty->is_visible()) << "a hide keeps the item shown while it fades";
    // Half of 0.25 s has passed, so both alphas should be near 0.5. At 60 frames a second one
    // frame moves a fade by 1/60 / 0.25 = 0.067, which the tolerance of 0.08 allows for.
    h_.seconds(0.125);
    EXPECT_NEAR(clean->modulate().a, 0.5f, 0.08f);
    EXPECT_NEAR(dirty->modulate().a, 0.5f, 0.08f);
    // 0.125 + 0.15 = 0.275 s is past the end of the fade, and only now may the dirty item be
    // hidden.
    h_.seconds(0.15);
    EXPECT_FLOAT_EQ(clean->modulate().a, 1.0f);
    EXPECT_FLOAT_EQ(dirty->modulate().a, 0.0f);
    EXPECT_FALSE(dirty->is_visible());

    // Another id, or the same state with a fade of 0, changes at once.
    effect->apply_eco_state("other", false);
    // The effect listens for river_01, so the state of another id leaves the clean item on show.
    EXPECT_TRUE(clean->is_visible());
    effect->set_fade_seconds(0.0);
    effect->apply_eco_state("river_01", false);
    EXPECT_TRUE(dirty->is_visible());
    // The fade left this item at alpha 0, so an immediate change has to restore the alpha as well
    // as the visibility.
    EXPECT_FLOAT_EQ(dirty->modulate().a, 1.0f);
    EXPECT_FALSE(clean->is_visible());
}

TEST_F(EcoFutureEffectTest, EffectsTakeTheLedgersStateWhenReadyAndFollowItsBroadcasts) {
    // The spot is registered and cleaned before an effect exists. The effects cannot have heard
    // that broadcast, so a cleaned state after the first frame must have been asked from the
    // ledger.
    eco_->register_eco_object("river_01", 10, 1.0);
    ASSERT_TRUE(eco_->clean_eco_object("river_01"));
    EcoFutureEffect* first = add_effect("First", EffectType::ShowClean);
    EcoFutureEffect* second = add_effect("Second", EffectType::HideDirty);
    EcoFutureEffect* stray = add_effect("Stray", EffectType::HideDirty, 0.0, "nobody_01");
    h_.frames(1);
    EXPECT_TRUE(first->is_cleaned());
    EXPECT_TRUE(second->is_cleaned());
    EXPECT_FALSE(stray->is_cleaned());
    EXPECT_DOUBLE_EQ(eco_->total_weight(), 1.0) << "effects never register";

    // A level's switch: every time object first, then the ledger's replay.
    h_.tree().call_group<TimeStateReceiver>(
        "time_objects", [](TimeStateReceiver& t) { t.change_time_state(true); });
    // The ledger holds just river_01, so the stray effect is not told anything here and shows its
    // dirty item from the era switch alone.
    eco_->apply_registered_states();
    h_.frames(1);
    EXPECT_TRUE(first->clean_node()->is_visible());
    EXPECT_FALSE(first->dirty_node()->is_visible());
    EXPECT_FALSE(second->dirty_node()->is_visible());
    EXPECT_TRUE(shape(second)->is_disabled());
    EXPECT_TRUE(stray->dirty_node()->is_visible());
    EXPECT_FALSE(shape(stray)->is_disabled());

    // The empty record drops the cleaned state, the second registration enters river_01 as dirty,
    // and the replay has to carry the effects back from cleaned to not cleaned.
    eco_->load_save_data(rw::Dictionary{});
    eco_->register_eco_object("river_01", 10, 1.0);
    eco_->apply_registered_states();
    EXPECT_FALSE(first->is_cleaned());
    EXPECT_FALSE(second->is_cleaned());
}

TEST_F(EcoFutureEffectTest, PathsThatLeadNowhereGiveNoItem) {
    auto effect = std::make_unique<EcoFutureEffect>();
    // A plain node exists at its path but cannot be shown or faded, so it must count as no item,
    // just like a path without a node.
    effect->add_new<rw::Node>("Plain");
    effect->set_dirty_node_path("Plain");
    effect->set_clean_node_path("Nowhere");
    auto* e = dynamic_cast<EcoFutureEffect*>(level()->add_child(std::move(effect)));
    h_.frames(1);
    EXPECT_EQ(e->dirty_node(), nullptr);
    EXPECT_EQ(e->clean_node(), nullptr);
    // With both items null, an era switch and a state must still pass through without a crash and
    // without a line in the log.
    e->change_time_state(true);
    e->apply_eco_state("trash_01", true);
    EXPECT_TRUE(h_.log().lines().empty());
}

} // namespace
} // namespace rewild::test
