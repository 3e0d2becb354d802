/*
 * Exercises a store of typed values, addressed by section and key, and its text form: editing in
 * memory, saving, loading and refusing damaged input. sample() builds one store with many kinds of
 * value that several tests share, while many_sections() and many_keys() generate text of a given
 * size. Tests that touch the disk work in a temporary folder, and LogCapture counts the error
 * lines of calls that fail. After a failed parse or load the store is expected to be empty, with
 * neither its former values nor a part of the new ones.
 */
#include "engine/storage/config_file.h"

#include "engine/core/log.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

ConfigFile sample() {
    ConfigFile cfg;
    // The empty name stands for the unnamed section.
    cfg.set_value("", "version", 2);
    cfg.set_value("continue", "scene", "scenes/maps/tutorial/TutorialLevel");
    // Holds characters that need escaping (quotes, a backslash, a newline, a tab) and also ; and
    // #, which start a comment outside quotes but must be kept inside them.
    cfg.set_value("continue", "quote", "say \"hi\"\\\n\tend; # not a comment");
    cfg.set_value("audio", "volume", -6.5);
    // A real number without a fraction. The text must still mark it as real, or it would come back
    // as the integer 3.
    cfg.set_value("audio", "whole_real", 3.0);
    cfg.set_value("audio", "muted", false);
    cfg.set_value("input", "jump", VariantList{int64_t(44), "space", VariantList{1, 2}});
    cfg.set_value("input", "empty", VariantList{});
    // The smallest int64_t. It is written as a subtraction because 9223372036854775808 does not
    // fit the signed type, and a reader that parsed the digits as a positive number first would
    // overflow in the same way.
    cfg.set_value("input", "big", int64_t(-9223372036854775807LL - 1));
    cfg.set_value("misc", "spot", Vec2(16.0f, -8.5f));
    cfg.set_value("misc", "tint", Color(1.0f, 0.5f, 0.25f, 1.0f));
    Dictionary d;
    d.set("z", 1);
    d.set("a", "x");
    cfg.set_value("misc", "record", d);
    cfg.set_value("misc", "key with spaces", "kept");
    // Section, key and value are all outside ASCII, so names must survive the round trip as well
    // as text values.
    cfg.set_value("Кириллица", "ключ", "значение");
    return cfg;
}

TEST(ConfigFile, SaveAndLoadKeepValuesTypesAndOrder) {
    testing::TempFolder dir;
    ConfigFile out = sample();
    ASSERT_EQ(out.save(dir / "a.cfg"), ConfigError::Ok);

    ConfigFile in;
    ASSERT_EQ(in.load(dir / "a.cfg"), ConfigError::Ok);
    // Comparing the lists checks the order of the sections and not just their names.
    EXPECT_EQ(in.get_sections(), out.get_sections());
    for (const std::string& s : out.get_sections()) {
        ASSERT_EQ(in.get_section_keys(s), out.get_section_keys(s)) << s;
        for (const std::string& k : out.get_section_keys(s)) {
            EXPECT_EQ(in.get_value(s, k), out.get_value(s, k)) << s << "/" << k;
        }
    }
    // The types are asked for directly, so the test does not depend on whether equality tells 3
    // from 3.0.
    EXPECT_TRUE(in.get_value("audio", "whole_real").is_real());
    EXPECT_TRUE(in.get_value("", "version").is_int());
    // Saving what was read gives the same text again.
    EXPECT_EQ(in.to_text(), out.to_text());
}

TEST(ConfigFile, EditingSectionsAndKeys) {
    ConfigFile cfg = sample();
    EXPECT_TRUE(cfg.has_section("audio"));
    EXPECT_TRUE(cfg.has_section_key("audio", "muted"));
    EXPECT_FALSE(cfg.has_section_key("audio", "nothing"));
    EXPECT_EQ(cfg.get_value("audio", "nothing", 7).as_int(), 7);
    EXPECT_EQ(cfg.get_value("nowhere", "x", "d").as_text(), "d");

    cfg.erase_section_key("audio", "volume");
    EXPECT_FALSE(cfg.has_section_key("audio", "volume"));
    cfg.set_value("audio", "muted", Variant()); // nil erases
    // volume and muted are already gone, so this removes the last of the three audio keys, and the
    // section must go with it.
    cfg.erase_section_key("audio", "whole_real");
    EXPECT_FALSE(cfg.has_section("audio")) << "a section whose last key goes is gone";
    EXPECT_TRUE(cfg.get_section_keys("audio").empty());
}

TEST(ConfigFile, ReadsHandWrittenSyntax) {
    ConfigFile cfg;
    // Mixes what a person might type: blank lines, an indented header, a Windows line ending, a
    // plus sign with an exponent, and spaces inside brackets.
    ASSERT_EQ(cfg.parse("; comment\n# another\n\n  [keys]  ; trailing comment\n"
                        "jump=[ 32 , 44 ]\r\n"
                        "scale = +1.5e2\n"
                        "negative = -0.25 ; note\n"
                        "\"quoted key\" = \"v\"\n"
                        "point = Vector2( 1 , 2 )\n"
                        "rgb = Color(1, 0, 0)\n"),
              ConfigError::Ok);
    EXPECT_EQ(cfg.get_value("keys", "jump"), Variant(VariantList{32, 44}));
    EXPECT_DOUBLE_EQ(cfg.get_value("keys", "scale").as_real(), 150.0);
    EXPECT_DOUBLE_EQ(cfg.get_value("keys", "negative").as_real(), -0.25);
    EXPECT_EQ(cfg.get_value("keys", "quoted key").as_text(), "v");
    EXPECT_EQ(cfg.get_value("keys", "point").as_vec2(), Vec2(1, 2));
    // The text gives three components, so alpha is filled in as 1.
    EXPECT_EQ(cfg.get_value("keys", "rgb").as_color(), Color(1, 0, 0, 1));
}

std::string many_sections(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += "[s" + std::to_string(i) + "]\nk = 1\n";
    }
    return text;
}

std::string many_keys(int n) {
    // All keys share one section, and each value equals its index, so any key can be checked by
    // its number.
    std::string text = "[a]\n";
    for (int i = 0; i < n; ++i) {
        text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    }
    return text;
}

TEST(ConfigFile, TheUnnamedSectionKeepsItsPlaceOnSave) {
    ConfigFile cfg;
    // The header [] opens the unnamed section in the middle of the text. A writer that put this
    // section first without a header would change the order to "", audio, input.
    ASSERT_EQ(cfg.parse("[audio]\nvolume = 1\n[]\nversion = 2\n[input]\njump = 3\n"),
              ConfigError::Ok);
    const std::vector<std::string> order{"audio", "", "input"};
    EXPECT_EQ(cfg.get_sections(), order);
    ConfigFile again;
    ASSERT_EQ(again.parse(cfg.to_text()), ConfigError::Ok);
    EXPECT_EQ(again.get_sections(), order);
    EXPECT_EQ(again.get_value("", "version").as_int(), 2);
    EXPECT_EQ(again.to_text(), cfg.to_text());
}

TEST(ConfigFile, AGenerousFileStillLoads) {
    ConfigFile cfg;
    // There are limits on size, and they lie above this: 1000 sections plus one of 10000 keys must
    // load, while the test below expects 1100 sections or 17000 keys to be refused.
    EXPECT_EQ(cfg.parse(many_sections(1000) + many_keys(10000)), ConfigError::Ok);
    EXPECT_EQ(cfg.get_value("a", "k9999").as_int(), 9999);
}

TEST(ConfigFile, DamagedTextIsRefusedWholeWithOneErrorLine) {
    // 1e999 is too large for a double. 1e39 fits a double but not a float, whose maximum is near
    // 3.4e38. In the UTF-8 cases \xc3 announces a second byte, but \x28 is not a continuation
    // byte, and \xed\xa0\x80 would encode U+D800.
    const std::string cases[] = {
        "[section",                        // truncated header
        "[a]\nkey = \"unterminated",       // truncated text
        "[a]\nkey = [1, 2",                // truncated list
        "[a]\nkey = {\"a\": 1",            // truncated dictionary
        "[a]\nkey",                        // no '='
        "[a]\n= 5",                        // no key
        "[a]\nkey = 1 2",                  // text after the value
        "[a]\nkey = 99999999999999999999", // integer out of range
        "[a]\nkey = nan",
        "[a]\nkey = 1e999",
        "[a]\nkey = \"bad \\q escape\"",
        "[a]\nkey = Vector2(1)",
        "[a]\nkey = Vector2(1e39, 0)", // beyond single precision
        "[a]\nkey = Color(1, 1, -1e300, 1)",
        many_sections(1100),
        many_keys(17000),
        "[a]\nkey = \xff\xfe garbage \x01",
        "[a]\nkey = \"\xc3\x28\"",     // invalid UTF-8
        "[a]\nkey = \"\xed\xa0\x80\"", // UTF-8 surrogate
        std::string(100000, '[') + "1" + std::string(100000, ']'),
    };
    for (const std::string& text : cases) {
        // A new capture for each case, so the count below starts from zero.
        LogCapture log;
        ConfigFile cfg;
        cfg.set_value("old", "k", 1);
        // The good section in front is read before the damage is met, and the key set above was
        // there earlier still. Neither may remain after the error.
        EXPECT_EQ(cfg.parse("[ok]\nfine = 1\n" + text), ConfigError::ParseError)
            << text.substr(0, 40);
        EXPECT_TRUE(cfg.get_sections().empty()) << text.substr(0, 40);
        EXPECT_EQ(log.count(LogLevel::Error), 1u) << text.substr(0, 40);
    }
}

TEST(ConfigFile, HugeLinesParseInOneGo) {
    // 10 << 20 is 10485760 characters in a single value. Work that grew with the square of the
    // length would make this test crawl.
    std::string big(10 << 20, 'x');
    ConfigFile cfg;
    ASSERT_EQ(cfg.parse("[a]\nkey = \"" + big + "\"\n"), ConfigError::Ok);
    EXPECT_EQ(cfg.get_value("a", "key").as_text().size(), big.size());

    LogCapture log;
    // Without quotes the same run of letters is not a value, so it is refused.
    EXPECT_EQ(cfg.parse("[a]\nkey = " + big + "\n"), ConfigError::ParseError);
}

TEST(ConfigFile, WrongTypesReadAsTheCallersDefault) {
    ConfigFile cfg;
    ASSERT_EQ(cfg.parse("[a]\ncount = \"many\"\nflag = 3\n"), ConfigError::Ok);
    EXPECT_EQ(cfg.get_value("a", "count").as_int(5), 5);
    // The value is the integer 3. get_text() must come back empty instead of converting it to "3".
    EXPECT_TRUE(cfg.get_value("a", "flag").get_text().value_or("none") == "none");
}

TEST(ConfigFile, MissingFileIsReportedAndLeavesTheStoreEmpty) {
    testing::TempFolder dir;
    // Starts out filled, so an empty store afterwards shows that a failed load clears it.
    ConfigFile cfg = sample();
    EXPECT_EQ(cfg.load(dir / "missing.cfg"), ConfigError::FileNotFound);
    EXPECT_TRUE(cfg.get_sections().empty());
}

TEST(ConfigFile, FailedSaveLeavesTheOldFileIntact) {
    testing::TempFolder dir;
    ConfigFile first;
    first.set_value("a", "k", 1);
    ASSERT_EQ(first.save(dir / "bindings.cfg"), ConfigError::Ok);
    const std::string before = dir.read("bindings.cfg");

    // The rename cannot replace what stands at the target (a folder with a
    // file in it): that stays, and so does no temporary file.
    dir.write("taken.cfg/inside", "kept");
    ConfigFile second = sample();
    LogCapture log;
    EXPECT_EQ(second.save(dir / "taken.cfg"), ConfigError::CantWrite);
    EXPECT_EQ(dir.read("taken.cfg/inside"), "kept");
    EXPECT_EQ(dir.read("bindings.cfg"), before);
    // A temporary file left behind by the failed save would appear in this list.
    EXPECT_EQ(files::list_files(dir.path()), std::vector<std::string>{"bindings.cfg"});
    // Counted before the next save, whose own failure could add to the number.
    EXPECT_EQ(log.count(LogLevel::Error), 1u);

    // A folder that does not exist.
    EXPECT_EQ(second.save(dir / "no/such/folder.cfg"), ConfigError::CantWrite);
}

TEST(ConfigFile, TruncatedFileOnDiskLoadsAsEmpty) {
    testing::TempFolder dir;
    std::string text = sample().to_text();
    // Cuts the text right after "say" (the 3 is its length), inside the quoted value. Complete
    // entries come before the cut, and they must be dropped too.
    auto path = dir.write("t.cfg", text.substr(0, text.find("say") + 3));
    LogCapture log;
    ConfigFile cfg;
    EXPECT_EQ(cfg.load(path), ConfigError::ParseError);
    EXPECT_TRUE(cfg.get_sections().empty());
}

} // namespace
} // namespace rw
