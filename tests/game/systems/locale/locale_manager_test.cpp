/*
 * Runs LocaleManager against a real file in a temporary folder and a plain TranslationServer. The
 * constructor takes the service, the file path and a system language code and applies its choice
 * at once, so a test writes the file first and reads the service right after construction. A later
 * set_locale applies the code, saves it and emits locale_changed. The saved result is read back
 * from disk, or by a second manager standing for the next run.
 */
#include "game/systems/locale/locale_manager.h"
#include "tests/engine/storage/temp_folder.h"

#include "engine/core/log.h"
#include "engine/i18n/translation_server.h"
#include "engine/storage/config_file.h"
#include "engine/storage/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace rewild {
namespace {

namespace fs = std::filesystem;

// A fresh per-user folder and translation service for each test.
class LocaleService : public ::testing::Test {
protected:
    void SetUp() override { path_ = dir_.path() / LocaleManager::kSaveFileName; }

    // ASSERT_TRUE returns from this helper only, so a failed write is reported but the calling
    // test goes on.
    void write_file(const std::string& text) { ASSERT_TRUE(rw::files::write_atomic(path_, text)); }
    std::string stored_code() const {
        rw::ConfigFile config;
        EXPECT_EQ(config.load(path_), rw::ConfigError::Ok);
        // The fallback cannot be mistaken for a language code, so a missing key shows up plainly
        // in the failed comparison.
        return config.get_value("locale", "code").as_text("<missing>");
    }

    rw::testing::TempFolder dir_;
    fs::path path_;
    rw::TranslationServer translations_;
};

TEST_F(LocaleService, FirstRunStartsInTheSystemLanguageWhenItIsOurs) {
    struct Case {
        const char* system;
        const char* locale;
        int index;
    };
    // The index follows the language while the code keeps its region: kk_KZ stays kk_KZ with index
    // 2, but de_DE is replaced by plain en.
    for (Case c : {Case{"ru", "ru", 1}, Case{"kk_KZ", "kk_KZ", 2}, Case{"en_GB", "en_GB", 0},
                   Case{"de_DE", "en", 0}, Case{"", "en", 0}}) {
        rw::TranslationServer server;
        LocaleManager locale(server, path_, c.system);
        EXPECT_EQ(server.locale(), c.locale) << c.system;
        EXPECT_EQ(locale.get_current_index(), c.index) << c.system;
    }
    EXPECT_FALSE(fs::exists(path_)) << "starting up writes nothing";
}

TEST_F(LocaleService, StoredFileIsAppliedWhateverTheSystemSays) {
    struct Case {
        const char* text;
        const char* locale;
        int index;
    };
    rw::LogCapture capture;
    for (Case c : {
             Case{"[locale]\ncode = \"kk\"\n", "kk", 2},
             Case{"[locale]\nother = 1\n", "en", 0},            // no key: English
             Case{"[locale]\ncode = \"pt_BR\"\n", "pt_BR", 0},  // applied unchanged
             Case{"[locale]\ncode = 7\n", "en", 0},             // not text: English
             Case{"[locale]\ncode = \"../../etc\"\n", "ru", 1}, // refused: as if absent
             Case{"\x01\xff not a config", "ru", 1},            // unreadable: as if absent
         }) {
        write_file(c.text);
        rw::TranslationServer server;
        // The system language is Russian so that the two fallbacks differ: a readable file without
        // a usable code gives en, a rejected file gives ru.
        LocaleManager locale(server, path_, "ru");
        EXPECT_EQ(server.locale(), c.locale) << c.text;
        EXPECT_EQ(locale.get_current_index(), c.index) << c.text;
    }
}

TEST_F(LocaleService, EveryChoiceIsAppliedStoredAndAnnouncedOnce) {
    LocaleManager locale(translations_, path_, "en");
    int announced = 0;
    locale.locale_changed.connect_fn(nullptr, [&] { ++announced; });

    locale.set_locale("ru");
    EXPECT_EQ(translations_.locale(), "ru");
    EXPECT_EQ(stored_code(), "ru");
    EXPECT_EQ(announced, 1);

    // With the file gone, only a second write can make the next check pass.
    fs::remove(path_);
    locale.set_locale("ru");
    EXPECT_EQ(stored_code(), "ru") << "the language already in force is written again";
    EXPECT_EQ(announced, 2);

    locale.set_locale("kk");
    rw::TranslationServer next_run;
    // The system language differs from the stored one, so kk can only have come from the file.
    LocaleManager restarted(next_run, path_, "ru");
    EXPECT_EQ(next_run.locale(), "kk");
    EXPECT_EQ(restarted.get_current_index(), 2);
}

TEST_F(LocaleService, DamagedFileAndFailedWriteLeaveNoMessage) {
    rw::LogCapture capture;
    write_file("[locale\ncode = \"kk\"\n");
    LocaleManager damaged(translations_, path_, "ru");
    EXPECT_EQ(translations_.locale(), "ru");

    rw::TranslationServer server;
    // The folder "gone" is never created, so saving has nowhere to write.
    LocaleManager unwritable(server, dir_.path() / "gone" / "locale.cfg", "en");
    int announced = 0;
    unwritable.locale_changed.connect_fn(nullptr, [&] { ++announced; });
    unwritable.set_locale("kk");
    EXPECT_EQ(server.locale(), "kk") << "in force for this run";
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(LocaleService, WorksWithoutAPerUserFolder) {
    LocaleManager locale(translations_, fs::path(), "kk");
    int announced = 0;
    locale.locale_changed.connect_fn(nullptr, [&] { ++announced; });
    locale.set_locale("ru");
    EXPECT_EQ(translations_.locale(), "ru");
    EXPECT_EQ(announced, 1);
}

} // namespace
} // namespace rewild
