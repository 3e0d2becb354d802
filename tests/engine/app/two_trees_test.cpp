/*
 * Sets up two scene trees side by side and, service by service, changes one and checks that the
 * other is untouched. Each service is reached through its tree with of(tree), so a single shared
 * instance behind any of them would show up as a wrong value on the second tree. The class
 * registries come before the resources, which are built on them.
 */
#include "engine/i18n/translation_server.h"
#include "engine/resources/class_registry.h"
#include "engine/resources/resource_services.h"
#include "engine/scene/scene_tree.h"
#include "engine/storage/user_dir.h"
#include "engine/ui/label.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

// Two trees in one process (two games, or a game and a tool) keep their own
// language, class registry, per-user folder and resources.
TEST(TwoTrees, ShareNoLanguageRegistryUserFolderOrResources) {
    testing::TempFolder dir;
    // Both folders use the same id for different files, so one shared id index could not give both
    // trees their own answer below.
    dir.write("one/scenes/a.scene.json",
              R"({"id": "start", "root": {"type": "Node", "name": "A"}})");
    dir.write("two/scenes/b.scene.json",
              R"({"id": "start", "root": {"type": "Node", "name": "B"}})");
    SceneTree one, two;

    PoCatalogue en, ru;
    en.set("MAP", "Map");
    ru.set("MAP", "Карта");
    TranslationServer::of(one).add_catalogue("en", en);
    TranslationServer::of(two).add_catalogue("en", en);
    TranslationServer::of(two).add_catalogue("ru", ru);
    // Only the second tree changes locale. Both labels hold the same key, so their texts differ by
    // tree alone.
    ASSERT_TRUE(TranslationServer::of(two).set_locale("ru"));
    auto* title_one = one.root()->add_new<Label>("Title", "MAP");
    auto* title_two = two.root()->add_new<Label>("Title", "MAP");
    EXPECT_EQ(TranslationServer::of(one).locale(), "en");
    EXPECT_EQ(title_one->shown_text(), "Map");
    EXPECT_EQ(title_two->shown_text(), "Карта");

    register_scene_types(ClassRegistry::of(one));
    EXPECT_TRUE(ClassRegistry::of(one).has("Node"));
    EXPECT_FALSE(ClassRegistry::of(two).has("Node"));

    one.make_attached<UserDir>(dir.path() / "user_one");
    EXPECT_EQ(UserDir::of(one).file("locale.cfg"), dir.path() / "user_one" / "locale.cfg");
    EXPECT_TRUE(UserDir::of(two).file("locale.cfg").empty()) << "nobody gave it a folder";

    EXPECT_EQ(ResourceServices::of(one), nullptr);
    ResourceServices res_one(dir.path() / "one", ClassRegistry::of(one));
    ResourceServices res_two(dir.path() / "two", ClassRegistry::of(two));
    res_one.install(one);
    res_two.install(two);
    // Comparing addresses shows that each tree hands back the very object installed in it, not a
    // copy.
    EXPECT_EQ(ResourceServices::of(one), &res_one);
    EXPECT_EQ(ResourceServices::of(two), &res_two);
    EXPECT_EQ(res_one.root.resolve_id("id://start"), "scenes/a");
    EXPECT_EQ(res_two.root.resolve_id("id://start"), "scenes/b");
    // Loading goes through the first cache only; the second is then asked for that same file.
    ASSERT_NE(res_one.cache.load_scene("id://start"), nullptr);
    EXPECT_FALSE(res_two.cache.is_cached("scenes/a.scene.json"));
}

} // namespace
} // namespace rw
