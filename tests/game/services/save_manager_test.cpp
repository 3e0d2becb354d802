// Save slots: the record a slot holds, loading it back into the ledger, the
// damaged and missing slots, and a save that fails part-way.

#include "game/services/save_manager.h"

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/storage/json.h"
#include "game/services/event_bus.h"
#include "game/systems/eco/eco_manager.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace rewild {
namespace {

namespace fs = std::filesystem;
using Events = std::vector<std::string>;

// A ledger with two spots, one of them cleaned for 10 points, and the hub
// and the save service beside it; saves go to a fresh folder.
class SaveSlots : public ::testing::Test {
protected:
    // After this the ledger stands at 10 points, with weight 1 of 4 cleaned. The signals are
    // connected before any save, so `events_` catches every announcement.
    void SetUp() override {
        eco_ = tree_.root()->add_new<EcoManager>();
        bus_ = tree_.root()->add_new<EventBus>();
        save_ = static_cast<SaveManager*>(
            tree_.root()->add_child(std::make_unique<SaveManager>(user_ / "saves")));
        bus_->game_saved.connect_fn(
            nullptr, [this](int64_t slot) { events_.push_back("saved " + std::to_string(slot)); });
        bus_->game_loaded.connect_fn(
            nullptr, [this](int64_t slot) { events_.push_back("loaded " + std::to_string(slot)); });
        eco_->register_eco_object("river_oil", 10, 1.0);
        eco_->register_eco_object("scrap_heap", 20, 3.0);
        eco_->clean_eco_object("river_oil");
    }
    std::string slot_text(int64_t slot) const {
        return rw::files::read(save_->slot_path(slot)).data;
    }
    void write_slot(int64_t slot, std::string_view text) const {
        // A failed assertion here returns only from this helper; the calling test is marked as
        // failed but runs on.
        ASSERT_TRUE(rw::files::write_atomic(save_->slot_path(slot), text));
    }

    // Members are destroyed in reverse order, so the tree and its save service go before the log
    // capture and the folder they use.
    rw::testing::TempFolder user_;
    rw::LogCapture log_;
    rw::SceneTree tree_;
    EcoManager* eco_ = nullptr;
    EventBus* bus_ = nullptr;
    SaveManager* save_ = nullptr;
    Events events_;
};

TEST_F(SaveSlots, ASavedSlotIsOneLineOfJsonThatLoadsBackIntoTheLedger) {
    // Taken before the save; the 5 second tolerance below leaves room for a slow run.
    const double before =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    save_->save_game(3);
    EXPECT_EQ(save_->slot_path(3), user_ / "saves" / "slot_3.save");
    std::string text = slot_text(3);
    ASSERT_FALSE(text.empty());
    // The first line break is also the last character. Loading reads only the first line, so a
    // record spread over several would not load back.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line, then a line break";
    auto record = rw::json::parse(text);
    ASSERT_TRUE(record && record->is_object());
    // The four keys are the timestamp, player data, playtime and eco data checked below.
    EXPECT_EQ(record->size(), 4u);
    EXPECT_TRUE((*record)["timestamp"].is_number_float());
    EXPECT_NEAR((*record)["timestamp"].get<double>(), before, 5.0);
    EXPECT_EQ((*record)["player_data"], rw::json::Json::object());
    EXPECT_EQ((*record)["playtime"], 0);
    EXPECT_EQ((*record)["eco_data"]["eco_points"], 10);
    EXPECT_EQ((*record)["eco_data"]["eco_object_states"]["river_oil"], true);
    EXPECT_EQ((*record)["eco_data"]["registered_objects"]["scrap_heap"]["weight"], 3.0);

    // Play on, then load the slot: the ledger is as it was when saved.
    eco_->clean_eco_object("scrap_heap");
    // 10 for the oil plus 20 for the scrap, so the load has something to undo.
    ASSERT_EQ(eco_->eco_points(), 30);
    rw::Dictionary loaded = save_->load_game(3);
    EXPECT_EQ(events_, (Events{"saved 3", "loaded 3"}));
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(loaded.get("playtime", -1).as_int(), 0);
    EXPECT_EQ(eco_->eco_points(), 10);
    EXPECT_TRUE(eco_->is_cleaned("river_oil"));
    EXPECT_FALSE(eco_->is_cleaned("scrap_heap"));
    // Restoration goes by weight, not by points or number of spots: 1.0 cleaned out of 1.0 + 3.0
    // is 25 percent.
    EXPECT_DOUBLE_EQ(eco_->get_restoration_percent(), 25.0);
    // Reading the info gives the same record that loading returned.
    EXPECT_EQ(save_->get_save_info(3), loaded);
    EXPECT_EQ(log_.count(rw::LogLevel::Error), 0u);

    // Any whole number names a slot of its own in the same folder.
    save_->save_game(-1);
    EXPECT_TRUE(rw::files::exists(user_ / "saves" / "slot_-1.save"));
}

TEST_F(SaveSlots, TheFolderIsMadeWithItsParentsAndAnExistingOneIsLeftAlone) {
    // Constructing the service is enough to make the folder; no save is needed.
    SaveManager deep(user_ / "a" / "b" / "saves");
    EXPECT_TRUE(rw::files::is_directory(user_ / "a" / "b" / "saves"));
    user_.write("saves/slot_1.save", "kept");
    SaveManager again(user_ / "saves");
    EXPECT_EQ(user_.read("saves/slot_1.save"), "kept");
}

TEST_F(SaveSlots, WithoutAPerUserFolderNothingIsWrittenAnywhere) {
    // The fixture already has a save service in the tree, so this one gets a name of its own to be
    // fetched by.
    tree_.root()->add_child(std::make_unique<SaveManager>(fs::path{}))->set_name("Nowhere");
    auto* service = static_cast<SaveManager*>(tree_.root()->get_node("Nowhere"));
    service->save_game(4);
    // With an empty folder the slot path is just the bare file name, which would land in the
    // working directory. The check covers that place, and the message below shows the bare name.
    EXPECT_FALSE(rw::files::exists(service->slot_path(4)));
    EXPECT_EQ(log_.texts(rw::LogLevel::Error),
              (std::vector<std::string>{"Не удалось открыть файл для сохранения: slot_4.save"}));
    EXPECT_TRUE(service->load_game(4).empty());
    EXPECT_TRUE(events_.empty());
}

TEST_F(SaveSlots, ASlotThatCannotBeLoadedLeavesTheLedgerAsItWas) {
    struct Case {
        const char* name;
        const char* content; // nullptr: never saved
        const char* error;
    };
    const int depth = rw::json::kMaxParseDepth;
    // The arrays alone use up the whole depth, and the object around them adds one more level. The
    // brackets are balanced, so only the depth is wrong.
    const std::string deep =
        "{\"eco_data\":{},\"x\":" + std::string(depth, '[') + std::string(depth, ']') + "}\n";
    // Leading spaces are legal in JSON and the record stays on the first line, so nothing but the
    // size can rule it out.
    const std::string large = std::string(SaveManager::kMaxSlotBytes, ' ') + "{\"eco_data\":{}}\n";
    const std::vector<Case> cases = {
        {"never saved", nullptr, "Файл сохранения не найден: "},
        {"empty object", "{}\n", "Данные сохранения повреждены: "},
        {"not JSON", "slot?\n", "Данные сохранения повреждены: "},
        {"a list", "[1, 2]\n", "Данные сохранения повреждены: "},
        {"empty file", "", "Данные сохранения повреждены: "},
        {"record on the second line", "\n{\"eco_data\":{}}\n", "Данные сохранения повреждены: "},
        {"nested past the limit", deep.c_str(), "Данные сохранения повреждены: "},
        {"larger than any slot", large.c_str(), "Данные сохранения повреждены: "},
    };
    // Compared after every case: a load that changed the ledger before finding the damage would
    // show up here.
    const rw::Dictionary ledger = eco_->get_save_data();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's file, so "never saved" holds whatever its place in the list.
        // Removing a file that isn't there is not an error.
        fs::remove(save_->slot_path(5));
        if (c.content) {
            write_slot(5, c.content);
        }
        log_.clear();
        EXPECT_TRUE(save_->load_game(5).empty());
        EXPECT_EQ(log_.texts(rw::LogLevel::Error),
                  (std::vector<std::string>{c.error + save_->slot_path(5).string()}));
        EXPECT_EQ(eco_->get_save_data(), ledger);
        EXPECT_TRUE(events_.empty());
        log_.clear();
        // `get_save_info` meets the same bad slot but stays silent; only `load_game` reports it.
        EXPECT_TRUE(save_->get_save_info(5).empty());
        EXPECT_TRUE(log_.lines().empty());
    }

    // A folder where the file should be cannot be read.
    fs::create_directories(save_->slot_path(6));
    EXPECT_TRUE(save_->load_game(6).empty());
    EXPECT_EQ(log_.texts(rw::LogLevel::Error),
              (std::vector<std::string>{"Не удалось открыть файл загрузки: " +
                                        save_->slot_path(6).string()}));
}

TEST_F(SaveSlots, ARecordWithoutEcoDataLoadsWithoutTouchingTheLedger) {
    const rw::Dictionary ledger = eco_->get_save_data();
    // The eco data is missing in the first line and a list instead of an object in the second.
    // Both count as a good save with nothing for the ledger, whereas the bare `{}` above counts as
    // damaged.
    for (const char* line : {R"({"playtime":0})", R"({"playtime":0,"eco_data":[1]})"}) {
        SCOPED_TRACE(line);
        events_.clear();
        // Only the first line counts; what follows it is ignored.
        write_slot(2, std::string(line) + "\nnot a record\n");
        rw::Dictionary loaded = save_->load_game(2);
        EXPECT_EQ(loaded.get("playtime", -1).as_int(), 0);
        EXPECT_EQ(eco_->get_save_data(), ledger);
        EXPECT_EQ(events_, Events{"loaded 2"});
    }
    EXPECT_EQ(log_.count(rw::LogLevel::Error), 0u);
}

// A file-size limit makes the disk "full" part-way through writing the slot.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ ends the process. Ignoring it before the limit drops makes the
        // oversized write fail with an error the save code can handle.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Copies the old limits so that only the soft one changes. An unprivileged process may
        // raise its soft limit back up to the hard one, but could not restore a lowered hard
        // limit.
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in reverse: the limit goes back first, while the signal is still ignored.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

TEST_F(SaveSlots, ASaveThatFailsPartWayKeepsTheEarlierSlot) {
    save_->save_game(1);
    const std::string earlier = slot_text(1);
    events_.clear();
    eco_->clean_eco_object("scrap_heap");
    {
        // 16 bytes is far less than a record, so the write breaks off part-way. The limit holds
        // for the whole process, hence the block that ends it right after the save.
        FileSizeLimit full_disk(16);
        save_->save_game(1);
    }
    EXPECT_EQ(slot_text(1), earlier);
    // The slot is the only file in the folder, so the failed attempt left no partial file beside
    // it.
    EXPECT_EQ(rw::files::list_files(user_ / "saves"), std::vector<std::string>{"slot_1.save"});
    EXPECT_EQ(log_.texts(rw::LogLevel::Error),
              (std::vector<std::string>{"Не удалось открыть файл для сохранения: " +
                                        save_->slot_path(1).string()}));
    EXPECT_TRUE(events_.empty());

    // The earlier save still loads.
    save_->load_game(1);
    // 10 and not 30: the scrap cleaned before the failed save was never stored.
    EXPECT_EQ(eco_->eco_points(), 10);
    EXPECT_EQ(events_, Events{"loaded 1"});
}

} // namespace
} // namespace rewild
