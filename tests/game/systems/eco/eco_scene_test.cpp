// Scene files set every setting of the spots and future effects, with their
// enums by name and the effect's collision paths as a list of texts.

#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "engine/resources/packed_scene.h"
#include "engine/resources/resource_cache.h"
#include "engine/resources/resource_root.h"
#include "engine/resources/scene_instancer.h"
#include "game/systems/eco/eco_future_effect.h"
#include "game/systems/eco/eco_object.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace rewild::test {
namespace {

// Each test gets its own registry, filled in SetUp, and a log capture that lasts the whole test,
// so messages from a refused scene can still be read after instance() has returned.
class EcoScene : public ::testing::Test {
protected:
    void SetUp() override {
        rw::register_scene_types(registry_);
        rw::register_render_types(registry_);
        rw::register_physics_types(registry_);
        EcoObject::register_type(registry_);
        EcoFutureEffect::register_type(registry_);
    }
    // Text that doesn't parse gives null, and the tests expect the same result for a refused
    // setting, so only the log tells the two apart. The root, cache and instancer are locals that
    // end with the call; the caller owns the returned tree.
    std::unique_ptr<rw::Node> instance(const std::string& text) {
        rw::ResourceRoot root(REWILD_TEST_ASSET_DIR);
        rw::ResourceCache cache(root);
        rw::SceneInstancer instancer(cache, registry_);
        auto scene = rw::PackedScene::parse(text, "eco_fixture");
        return scene ? instancer.instance(*scene) : nullptr;
    }
    rw::LogCapture log_;
    rw::ClassRegistry registry_;
};

TEST_F(EcoScene, EverySettingComesFromTheFile) {
    auto level = instance(R"({"root": {"type": "Node2D", "name": "Level", "children": [
      {"type": "EcoObject", "name": "Spot", "settings": {
          "eco_id": "oil_spill_02", "cleanup_mode": "MANUAL", "reward_points": 25,
          "restoration_weight": 2.5, "cleaned_by_default": true, "hide_when_cleaned": false,
          "disable_collision_when_cleaned": false, "clean_requires_past": false,
          "floating_text_offset": [4, -40]},
       "children": [{"type": "CollisionShape2D", "name": "CollisionShape2D",
                     "settings": {"size": [32, 32]}}]},
      {"type": "EcoFutureEffect", "name": "Effect", "settings": {
          "eco_id": "oil_spill_02", "effect_type": "DISABLE_WHEN_CLEAN",
          "dirty_node_path": "Dirty", "clean_node_path": "Clean",
          "affected_collision_paths": ["Wall/Shape", "Wall/Missing"], "fade_seconds": 0.5},
       "children": [{"type": "Polygon2D", "name": "Dirty",
                     "settings": {"polygon": [[0, 0], [8, 0], [4, -6]]}}]}]}})");
    // The last captured message explains a failed load; the empty check is needed because back()
    // on an empty vector is undefined.
    ASSERT_TRUE(level) << (log_.lines().empty() ? "" : log_.lines().back().text);
    auto* spot = level->get_node_as<EcoObject>("Spot");
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->eco_id(), "oil_spill_02");
    EXPECT_EQ(spot->cleanup_mode(), CleanupMode::MANUAL);
    EXPECT_EQ(spot->reward_points(), 25);
    EXPECT_DOUBLE_EQ(spot->restoration_weight(), 2.5);
    EXPECT_TRUE(spot->cleaned_by_default());
    EXPECT_FALSE(spot->hide_when_cleaned());
    EXPECT_FALSE(spot->disable_collision_when_cleaned());
    EXPECT_FALSE(spot->clean_requires_past());
    EXPECT_EQ(spot->floating_text_offset(), rw::Vec2(4, -40));
    auto* effect = level->get_node_as<EcoFutureEffect>("Effect");
    ASSERT_TRUE(effect);
    // The scene's spelling DISABLE_WHEN_CLEAN differs from the C++ enumerator, so renaming either
    // one must not break the link between them.
    EXPECT_EQ(effect->effect_type(), EffectType::DisableWhenClean);
    EXPECT_DOUBLE_EQ(effect->fade_seconds(), 0.5);
    // This scene has no Wall node, so the match shows that paths are kept as plain text, in file
    // order, without being looked up on load.
    EXPECT_EQ(effect->affected_collision_paths(),
              (std::vector<std::string>{"Wall/Shape", "Wall/Missing"}));

    // In a tree the paths resolve; the missing clean item is no item.
    rw::test::Harness h;
    h.set_scene(std::move(level));
    // The harness owns the tree after the move and level is empty, so the effect is looked up
    // again through the harness.
    effect = h.scene()->get_node_as<EcoFutureEffect>("Effect");
    // Effect has a child named Dirty but none named Clean, hence one node and one null.
    EXPECT_NE(effect->dirty_node(), nullptr);
    EXPECT_EQ(effect->clean_node(), nullptr);
}

TEST_F(EcoScene, EnumValuesAreTheGameNamesExactly) {
    for (const char* bad : {R"("cleanup_mode": "on_touch")", R"("cleanup_mode": 1)"}) {
        // Without this, the message from the first bad value could satisfy the check for the
        // second.
        log_.clear();
        // The bad setting lands inside the settings object; the three closing braces end settings,
        // root and document.
        EXPECT_FALSE(
            instance(std::string(R"({"root": {"type": "EcoObject", "settings": {)") + bad + "}}}"))
            << bad;
        EXPECT_TRUE(log_.contains("cleanup_mode")) << bad;
    }
    // A single text is not taken as a list of one: the whole scene is refused.
    EXPECT_FALSE(instance(R"({"root": {"type": "EcoFutureEffect", "settings": {
        "affected_collision_paths": "Wall/Shape"}}})"));
    EXPECT_TRUE(log_.contains("list of texts"));
}

} // namespace
} // namespace rewild::test
