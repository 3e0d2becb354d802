/*
 * Exercises text lookup from the raw catalogue up to the locale switch. The parser is fed good and
 * damaged strings directly, while the server tests write small .po files into a temporary folder
 * that the server reads by locale name. A lookup goes from the region's file to the language's,
 * then to English, and ends at the key itself. Tests of damaged files also hold a LogCapture, so
 * the number of reported errors is part of what they pin down.
 */
#include "engine/i18n/po_catalogue.h"
#include "engine/i18n/system_locale.h"
#include "engine/i18n/translation_server.h"

#include "engine/core/log.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

constexpr const char* kRussian = R"po(# Russian texts.
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

#. shown on the HUD
#: game/scenes/ui/hud.cpp:10
msgid "HUD_ECO"
msgstr "Эко-очки: {0}"

msgid "MULTI"
msgstr ""
"first line\n"
"second \"quoted\" \\ \t line"

msgctxt "menu"
msgid "HUD_ECO"
msgstr "contextual"

#, fuzzy
msgid "FUZZY"
msgstr "not ready"

msgid "EMPTY"
msgstr ""

msgid "PLURAL"
msgid_plural "PLURALS"
msgstr[0] "one"
msgstr[1] "many"

msgid "OCTAL"
msgstr "\101\x42"
)po";

TEST(PoCatalogue, ReadsEscapesContinuationsContextsAndSkipsUntranslated) {
    auto cat = PoCatalogue::parse(kRussian, "ru.po");
    ASSERT_TRUE(cat);
    EXPECT_EQ(*cat->find("HUD_ECO"), "Эко-очки: {0}");
    EXPECT_EQ(*cat->find("MULTI"), "first line\nsecond \"quoted\" \\ \t line");
    EXPECT_EQ(*cat->find("HUD_ECO", "menu"), "contextual");
    EXPECT_EQ(*cat->find("PLURAL"), "one");
    // \101 is octal for 65, the letter A, and \x42 is hexadecimal for B.
    EXPECT_EQ(*cat->find("OCTAL"), "AB");
    for (const char* key : {"FUZZY", "EMPTY", "MISSING", ""}) {
        EXPECT_EQ(cat->find(key), nullptr) << key;
    }
    // Counted are HUD_ECO twice (with and without a context), MULTI, PLURAL and OCTAL. The header,
    // the fuzzy entry and the one with an empty msgstr are not.
    EXPECT_EQ(cat->size(), 5u);
}

TEST(PoCatalogue, DamagedOrMissingFilesAreRefusedWithOneLine) {
    // One fault per text, in order: an unclosed quote, text after the closing quote, an unknown
    // keyword, a string with no keyword before it, an unknown escape, invalid UTF-8 (0xC3 needs a
    // continuation byte and 0x28 is none), and a second msgid before the first got its msgstr.
    const char* cases[] = {
        "msgid \"A\"\nmsgstr \"unterminated\n",
        "msgid \"A\"\nmsgstr \"x\" trailing\n",
        "msgid \"A\"\nnonsense \"x\"\n",
        "\"orphan continuation\"\n",
        "msgid \"A\"\nmsgstr \"\\q\"\n",
        "msgid \"A\"\nmsgstr \"\xc3\x28\"\n",
        "msgid \"A\"\nmsgid \"B\"\nmsgstr \"x\"\n",
    };
    for (const char* text : cases) {
        LogCapture log;
        EXPECT_FALSE(PoCatalogue::parse(text, "bad.po")) << text;
        EXPECT_EQ(log.count(LogLevel::Error), 1u) << text;
    }
    LogCapture log;
    EXPECT_FALSE(PoCatalogue::load("/nonexistent/ru.po"));
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

class TranslationServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.write("en.po", "msgid \"HUD_ECO\"\nmsgstr \"Eco points: {0}\"\n"
                            "msgid \"ONLY_EN\"\nmsgstr \"English only\"\n"
                            "msgid \"SETTINGS_PRESS_KEY\"\nmsgstr \"Press a key for {0}\"\n");
        dir_.write("ru.po", kRussian);
        dir_.write("kk.po", "msgid \"HUD_ECO\"\nmsgstr \"Эко-ұпай: {0}\"\n"
                            "msgid \"REGION\"\nmsgstr \"kk\"\n");
        dir_.write("kk_KZ.po", "msgid \"REGION\"\nmsgstr \"kk_KZ\"\n");
        dir_.write("broken.po", "msgid \"x\n");
        dir_.write("README.txt", "not a catalogue");
        server_.set_catalogue_dir(dir_.path());
    }
    testing::TempFolder dir_;
    TranslationServer server_;
};

TEST_F(TranslationServerTest, FallsBackFromRegionToLanguageToEnglishToTheKey) {
    // kk_KZ.po holds only REGION, so HUD_ECO has to come from kk.po and ONLY_EN from en.po.
    ASSERT_TRUE(server_.set_locale("kk-KZ"));
    EXPECT_EQ(server_.locale(), "kk_KZ");
    EXPECT_EQ(server_.translate("REGION"), "kk_KZ");
    EXPECT_EQ(server_.translate("HUD_ECO", 12), "Эко-ұпай: 12");
    EXPECT_EQ(server_.translate("ONLY_EN"), "English only");
    EXPECT_EQ(server_.translate("NO_SUCH_KEY"), "NO_SUCH_KEY");

    server_.set_locale("ru");
    EXPECT_EQ(server_.translate("HUD_ECO", int64_t(-3)), "Эко-очки: -3");
    EXPECT_EQ(server_.translate("FUZZY"), "FUZZY") << "a fuzzy entry falls back";

    // A locale with no catalogue at all reads English.
    server_.set_locale("de");
    EXPECT_EQ(server_.translate("HUD_ECO", 1), "Eco points: 1");
    // broken.po is listed although it does not parse, while README.txt is left out.
    EXPECT_EQ(server_.available_locales(),
              (std::vector<std::string>{"broken", "en", "kk", "kk_KZ", "ru"}));
}

TEST_F(TranslationServerTest, PlaceholderTakesTextAndKeysWithoutItStayAsTheyAre) {
    EXPECT_EQ(server_.translate("SETTINGS_PRESS_KEY", "Jump"), "Press a key for Jump");
    EXPECT_EQ(server_.translate("ONLY_EN", "ignored"), "English only");
    EXPECT_EQ(TranslationServer::format("{0} and {0} {1}", "x"), "x and x {1}");
}

TEST_F(TranslationServerTest, LocaleChangedFiresOnceOnEachChange) {
    int calls = 0;
    std::string seen;
    server_.locale_changed.connect_fn(nullptr, [&](const std::string& l) {
        ++calls;
        seen = l;
    });
    server_.set_locale("ru");
    server_.set_locale("ru");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "ru");
}

TEST_F(TranslationServerTest, LocaleCodesThatCouldNameOtherFilesAreRefused) {
    server_.set_locale("ru");
    // A refusal must also leave the current locale in place, hence the check for ru after each
    // attempt.
    for (const char* bad : {"../en", "/etc/passwd", "ru.po", "", "_x", "a b"}) {
        LogCapture log;
        EXPECT_FALSE(server_.set_locale(bad)) << bad;
        EXPECT_EQ(server_.locale(), "ru");
    }
}

TEST_F(TranslationServerTest, BrokenCatalogueReadsAsEnglish) {
    // Starts before set_locale so that the error is caught whether the file is read there or at
    // the first lookup. Exactly one is expected over both calls.
    LogCapture log;
    server_.set_locale("broken");
    EXPECT_EQ(server_.translate("HUD_ECO", 2), "Eco points: 2");
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST(SystemLocale, IsEmptyOrAValidCode) {
    std::string code = system_locale();
    EXPECT_TRUE(code.empty() || TranslationServer::normalize_locale(code) == code) << code;
}

} // namespace
} // namespace rw
