// The journey's lasting progress: the ledger's record kept in the journey's
// slot beside the continue point, brought back by Continue after a restart,
// emptied by Start, and whole after a kill at any moment of a store.

#include "game/datas/SceneChanger/journey_progress.h"

#include "engine/core/log.h"
#include "engine/resources/resource_root.h"
#include "engine/scene/scene_tree.h"
#include "engine/storage/config_file.h"
#include "engine/storage/file_writer.h"
#include "engine/storage/user_dir.h"
#include "game/services/event_bus.h"
#include "game/services/save_manager.h"
#include "game/systems/eco/eco_manager.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace rewild {
namespace {

// One run of the game as far as the journey goes: the ledger and the save
// service at the top of a tree over the per-user folder `user`.
struct GameRun {
    explicit GameRun(const std::filesystem::path& user) {
        tree.make_attached<rw::UserDir>(user);
        eco = tree.root()->add_new<EcoManager>();
        tree.root()->add_new<EventBus>();
        save = static_cast<SaveManager*>(tree.root()->add_child(
            std::make_unique<SaveManager>(rw::UserDir::of(tree).file(SaveManager::kSaveFolder))));
        caller = tree.root()->add_new<rw::Node>("Caller");
    }
    JourneyProgress journey() const { return JourneyProgress(*caller); }

    rw::SceneTree tree;
    EcoManager* eco = nullptr;
    SaveManager* save = nullptr;
    rw::Node* caller = nullptr;
};

class JourneyProgressTest : public ::testing::Test {
protected:
    JourneyProgressTest() {
        folder_.write("scenes/level_2.scene.json", R"({"root": {"type": "level_base"}})");
        folder_.write("scenes/ui/ui.scene.json", R"({"root": {"type": "ui"}})");
        folder_.write(std::string(ContinuePoint::kFirstLevel) + ".scene.json",
                      R"({"root": {"type": "level_base"}})");
    }
    // Two levels' spots met, three of them cleaned: 40 points, 5 of 8 weight.
    static void play(EcoManager& eco) {
        eco.begin_level("scenes/level_1");
        eco.register_eco_object("oil_spill_01", 10, 2.0);
        eco.register_eco_object("toxic_pool_01", 15, 3.0);
        eco.register_eco_object("river_01", 5, 1.0);
        eco.register_eco_object("scrap_01", 20, 2.0);
        for (const char* id : {"oil_spill_01", "toxic_pool_01", "river_01"}) {
            eco.clean_eco_object(id);
        }
    }
    std::string continue_file() const { return user_.read(ContinuePoint::kFileName); }

    rw::testing::TempFolder folder_;
    rw::testing::TempFolder user_;
    rw::ResourceRoot root_{folder_.path()};
};

TEST_F(JourneyProgressTest, ContinueAfterARestartBringsBackTheLedgerStoredBesideTheScene) {
    rw::LogCapture log;
    rw::Dictionary record;
    {
        GameRun first(user_.path());
        play(*first.eco);
        first.journey().store("scenes/level_2");
        record = first.eco->get_save_data();
        // Progress after the exit is not the exit's.
        first.eco->register_eco_object("late_01", 5, 1.0);
        first.eco->clean_eco_object("late_01");
    }
    // The continue file is exactly as it always was; the record is the slot's.
    EXPECT_EQ(continue_file(), "[continue]\nscene = \"scenes/level_2\"\n");
    EXPECT_TRUE(rw::files::exists(user_ / "saves" / "slot_0.save"));

    GameRun again(user_.path());
    ASSERT_EQ(again.eco->get_restoration_percent(), 0.0);
    EXPECT_EQ(again.journey().resume(root_), "scenes/level_2");
    EXPECT_EQ(again.eco->get_save_data(), record);
    EXPECT_EQ(again.eco->eco_points(), 30);
    EXPECT_DOUBLE_EQ(again.eco->get_restoration_percent(), 6.0 / 8.0 * 100.0);
    EXPECT_EQ(again.eco->get_current_level_id(), "scenes/level_1");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(JourneyProgressTest, StartBeginsAnEmptyJourneyThatContinueKeepsEmpty) {
    GameRun run(user_.path());
    play(*run.eco);
    run.journey().store("scenes/level_2");
    run.journey().start_new();
    EXPECT_EQ(run.eco->eco_points(), 0);
    EXPECT_EQ(run.eco->get_restoration_percent(), 0.0);
    EXPECT_EQ(continue_file(),
              "[continue]\nscene = \"" + std::string(ContinuePoint::kFirstLevel) + "\"\n");

    GameRun again(user_.path());
    play(*again.eco);
    EXPECT_EQ(again.journey().resume(root_), ContinuePoint::kFirstLevel);
    EXPECT_EQ(again.eco->eco_points(), 0) << "the fresh record, loaded";
    EXPECT_FALSE(again.eco->is_cleaned("oil_spill_01"));
}

TEST_F(JourneyProgressTest, ContinueWithoutAUsableRecordOrSceneLeavesTheLedgerAsItIs) {
    struct Case {
        const char* name;
        const char* slot;  // nullptr: none; "valid": the one stored
        const char* scene; // the continue point
        const char* opens;
        std::vector<std::string> errors; // after the slot's path
    };
    const std::vector<Case> cases = {
        {"no slot", nullptr, "scenes/level_2", "scenes/level_2", {}},
        {"damaged slot",
         "{\"eco_da",
         "scenes/level_2",
         "scenes/level_2",
         {"Данные сохранения повреждены: "}},
        {"a scene that is no level", "valid", "scenes/ui/ui", ContinuePoint::kFirstLevel, {}},
        {"no scene at all", "valid", "scenes/gone", ContinuePoint::kFirstLevel, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            GameRun first(user_.path());
            first.journey().store(c.scene); // an empty ledger
        }
        rw::files::flush_writes(); // before the slot is changed behind its back
        GameRun again(user_.path());
        const std::filesystem::path slot = again.save->slot_path(JourneyProgress::kSlot);
        if (!c.slot) {
            std::filesystem::remove(slot);
        } else if (std::string(c.slot) != "valid") {
            ASSERT_TRUE(rw::files::write_atomic(slot, c.slot));
        }
        play(*again.eco);
        const rw::Dictionary ledger = again.eco->get_save_data();
        rw::LogCapture log;
        EXPECT_EQ(again.journey().resume(root_), c.opens);
        EXPECT_EQ(again.eco->get_save_data(), ledger);
        std::vector<std::string> errors;
        for (const std::string& error : c.errors) {
            errors.push_back(error + slot.string());
        }
        EXPECT_EQ(log.texts(rw::LogLevel::Error), errors);
    }
}

// The files a kill may have caught half-written: each must still read as a
// whole continue point and a whole record of one of the stores.
void expect_whole(const rw::testing::TempFolder& user, const std::vector<std::string>& scenes,
                  int kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    rw::ConfigFile config;
    ASSERT_EQ(config.load(user / ContinuePoint::kFileName), rw::ConfigError::Ok);
    std::string scene = config.get_value(ContinuePoint::kSection, ContinuePoint::kKey).to_string();
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), scene), scenes.end()) << scene;
    GameRun check(user.path());
    rw::Dictionary record = check.save->get_save_info(JourneyProgress::kSlot);
    ASSERT_FALSE(record.empty());
    const rw::Variant* eco = record.find("eco_data");
    ASSERT_TRUE(eco && eco->is_dict());
    EXPECT_EQ(eco->as_dict().get("registered_objects", rw::Dictionary{}).as_dict().size(), 300u);
}

constexpr const char* kWriterDir = "REWILD_JOURNEY_WRITER_DIR";

// Not a test of its own: the process the kill test starts and kills. It
// stores the journey over and over in the folder it is given.
TEST(JourneyWriter, StoresUntilKilled) {
    const char* dir = std::getenv(kWriterDir);
    if (!dir) {
        GTEST_SKIP() << "run by AKillAtAnyMomentOfAStoreLeavesBothFilesWhole";
    }
    rw::LogCapture quiet;
    GameRun writer{std::filesystem::path(dir)};
    for (int i = 0; i < 300; ++i) {
        writer.eco->register_eco_object("spot_" + std::to_string(i), i, 0.5);
    }
    const bool once = std::getenv("REWILD_JOURNEY_WRITER_ONCE") != nullptr;
    for (int n = 0;; ++n) {
        writer.eco->clean_eco_object("spot_" + std::to_string(n % 300));
        writer.journey().store(n % 2 ? "scenes/level_3" : "scenes/level_2");
        rw::files::flush_writes();
        if (once) {
            return;
        }
    }
}

// This test program, freshly started (its own writer thread, nothing of this
// process), as the writer above; killed `after` from its start, or let end
// after one store when zero.
void run_writer(const std::filesystem::path& dir, std::chrono::microseconds after) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (std::FILE* out = std::freopen("/dev/null", "w", stdout); !out) {
            ::_exit(126);
        }
        ::setenv(kWriterDir, dir.c_str(), 1);
        if (after.count() == 0) {
            ::setenv("REWILD_JOURNEY_WRITER_ONCE", "1", 1);
        }
        ::execl(self.c_str(), self.c_str(), "--gtest_filter=JourneyWriter.StoresUntilKilled",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (after.count() > 0) {
        std::this_thread::sleep_for(after);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (after.count() > 0) {
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
    } else {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

TEST_F(JourneyProgressTest, AKillAtAnyMomentOfAStoreLeavesBothFilesWhole) {
    const std::vector<std::string> scenes = {"scenes/level_2", "scenes/level_3"};
    run_writer(user_.path(), {});
    // The writer starts in some milliseconds; a store takes some more.
    for (int kill = 0; kill < 40; ++kill) {
        run_writer(user_.path(), std::chrono::microseconds(20000 + 400 * kill));
        expect_whole(user_, scenes, kill);
    }
    // The next store clears what the kills left beside the files.
    GameRun last(user_.path());
    last.journey().store(scenes[1]);
    rw::files::flush_writes();
    EXPECT_EQ(rw::files::list_files(user_ / "saves"), std::vector<std::string>{"slot_0.save"});
    EXPECT_EQ(rw::files::list_files(user_.path()),
              std::vector<std::string>{ContinuePoint::kFileName});
}

} // namespace
} // namespace rewild
