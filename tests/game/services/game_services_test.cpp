// The pause service and the data cache.

#include "game/services/data_manager.h"
#include "game/services/event_bus.h"
#include "game/services/game_manager.h"

#include "engine/core/log.h"
#include "engine/resources/resource_root.h"
#include "engine/scene/scene_tree.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rewild {
namespace {

using Events = std::vector<std::string>;

// The hub and the game manager share one tree, and the hub's four signals are written to `events_`
// as short words. Tests can then compare what was announced, and in what order, with a plain list.
class Pause : public ::testing::Test {
protected:
    void SetUp() override {
        auto* bus = tree_.root()->add_new<EventBus>();
        game_ = tree_.root()->add_new<GameManager>();
        bus->game_started.connect_fn(nullptr, [this] { events_.push_back("started"); });
        bus->game_paused.connect_fn(nullptr, [this] { events_.push_back("paused"); });
        bus->game_resumed.connect_fn(nullptr, [this] { events_.push_back("resumed"); });
        bus->game_ended.connect_fn(nullptr,
                                   [this](std::string why) { events_.push_back("ended " + why); });
    }
    // What one call announced, and whether the game and the tree are paused after it.
    void expect(const std::function<void()>& call, const Events& announced, bool paused) {
        // Cleared first so that each call is judged by its own announcements. The pause state is
        // not reset, so it carries over from one `expect` to the next and the order of the calls
        // matters.
        events_.clear();
        call();
        EXPECT_EQ(events_, announced);
        EXPECT_EQ(game_->is_paused(), paused);
        EXPECT_EQ(tree_.is_paused(), paused);
    }

    rw::SceneTree tree_;
    GameManager* game_ = nullptr;
    Events events_;
};

// Pausing and resuming act only on a change of state: of two pauses in a row the second announces
// nothing. Ending has no such guard, and leaves both the game and the tree paused each time.
TEST_F(Pause, PausingOrResumingTwiceAnnouncesOnceWhileEndingAlwaysAnnounces) {
    expect([&] { game_->resume_game(); }, {}, false);
    expect([&] { game_->pause_game(); }, {"paused"}, true);
    expect([&] { game_->pause_game(); }, {}, true);
    expect([&] { game_->resume_game(); }, {"resumed"}, false);
    expect([&] { game_->resume_game(); }, {}, false);
    expect([&] { game_->end_game("exit"); }, {"ended exit"}, true);
    expect([&] { game_->end_game("again"); }, {"ended again"}, true);
}

// The manager's flag and the tree's pause are two separate states. `start_game` resets only the
// first, so afterwards they disagree.
TEST_F(Pause, StartingClearsTheFlagButLeavesTheTreesPause) {
    game_->pause_game();
    events_.clear();
    game_->start_game();
    EXPECT_EQ(events_, Events{"started"});
    EXPECT_FALSE(game_->is_paused());
    EXPECT_TRUE(tree_.is_paused());
    // The flag says not paused, so resuming does nothing.
    game_->resume_game();
    EXPECT_EQ(events_, Events{"started"});
}

// The cache shares records with its callers instead of copying them. "smog" is set after the
// record was handed over and is still read back through the cache.
TEST(DataCache, KeepsTheRecordsItIsHandedAndEmptiesThemInPlace) {
    DataManager data(nullptr, {});
    // Before anything is cached the getter already returns a record, an empty one, so it can be
    // dereferenced.
    EXPECT_TRUE(data.get_player_data()->empty());
    SharedRecord player = make_record();
    player->set("name", "robot");
    SharedRecord world = make_record();
    data.cache_player_data(player);
    data.cache_ecosystem_state(world);
    world->set("smog", 0.5);
    EXPECT_EQ(data.get_player_data(), player);
    EXPECT_EQ(data.get_ecosystem_state()->get("smog", 0.0).as_real(), 0.5);

    // Clearing empties the shared records themselves, so whoever else holds them sees them emptied
    // too. The pointers stay the same, as the last check shows.
    data.clear_cache();
    EXPECT_TRUE(player->empty());
    EXPECT_TRUE(world->empty());
    EXPECT_EQ(data.get_ecosystem_state(), world);
}

TEST(DataCache, LoadJsonReadsOnlyInsideTheResourcesOrThePerUserFolder) {
    rw::testing::TempFolder dir;
    // `res` and `user` lie side by side with secret.json next to them, so a single `..` from
    // either root would reach a file that really exists. A refusal therefore can't be mistaken for
    // a missing file.
    dir.write("res/data/levels.json", R"({"first": "swamp"})");
    dir.write("res/data/list.json", "[1, 2]");
    dir.write("res/data/broken.json", "{\"first\":");
    dir.write("user/notes.json", R"({"seen": true})");
    dir.write("secret.json", R"({"key": "outside"})");
    rw::ResourceRoot resources(dir / "res");
    DataManager data(&resources, dir / "user");

    struct Case {
        const char* path;
        JsonSource source;
        const char* key; // expected in the record; nullptr: empty record
        bool logged;
    };
    // An error is logged when the path is refused or has no file behind it. A file that is read
    // but holds a list or broken JSON gives an empty record silently. notes.json appears twice to
    // show that one root is not searched in place of the other.
    const std::vector<Case> cases = {
        {"data/levels.json", JsonSource::Resources, "first", false},
        {"notes.json", JsonSource::UserFolder, "seen", false},
        {"data/list.json", JsonSource::Resources, nullptr, false},
        {"data/broken.json", JsonSource::Resources, nullptr, false},
        {"data/missing.json", JsonSource::Resources, nullptr, true},
        {"notes.json", JsonSource::Resources, nullptr, true},
        {"../secret.json", JsonSource::Resources, nullptr, true},
        {"../secret.json", JsonSource::UserFolder, nullptr, true},
        {"data/../../secret.json", JsonSource::Resources, nullptr, true},
        {"", JsonSource::UserFolder, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh capture for each case, so the comparison below sees only this load's lines.
        rw::LogCapture log;
        rw::Dictionary record = data.load_json(c.path, c.source);
        EXPECT_EQ(record.empty(), c.key == nullptr);
        if (c.key) {
            EXPECT_TRUE(record.has(c.key));
        }
        EXPECT_EQ(
            log.texts(rw::LogLevel::Error),
            c.logged ? std::vector<std::string>{std::string("Не удалось загрузить JSON: ") + c.path}
                     : std::vector<std::string>{});
    }
    // An absolute path is refused even when the file is there.
    rw::LogCapture log;
    EXPECT_TRUE(data.load_json((dir / "secret.json").string(), JsonSource::UserFolder).empty());
    EXPECT_EQ(log.count(rw::LogLevel::Error), 1u);
}

// Unlike the merely broken file above, a record nested too deeply or too large is reported, once,
// with its path.
TEST(DataCache, AHostileRecordIsRefusedInOneLineNamingIt) {
    rw::testing::TempFolder dir;
    // 1 << 20 is 1,048,576 opening brackets, none of them closed. A parser recursing once per
    // bracket could run out of stack.
    dir.write("res/data/deep.json", "{\"a\": " + std::string(1 << 20, '['));
    // The string alone fills the limit, and the 9 characters around it push the file past it. It
    // is otherwise well-formed JSON, so size is the only reason to refuse it.
    dir.write("res/data/big.json",
              "{\"a\": \"" + std::string(DataManager::kMaxJsonBytes, 'x') + "\"}");
    rw::ResourceRoot resources(dir / "res");
    DataManager data(&resources, dir / "user");
    for (const char* path : {"data/deep.json", "data/big.json"}) {
        rw::LogCapture log;
        EXPECT_TRUE(data.load_json(path, JsonSource::Resources).empty()) << path;
        auto errors = log.texts(rw::LogLevel::Error);
        // Asserted, not expected, because the next line indexes the first entry.
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    }
}

} // namespace
} // namespace rewild
