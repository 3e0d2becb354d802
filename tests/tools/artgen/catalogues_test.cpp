// The English, Russian and Kazakh catalogues: complete, with the right
// placeholders, and drawable with the game's font.

#include "engine/i18n/po_catalogue.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rw {
namespace {

const std::string kDir = std::string(REWILD_TEST_ASSET_DIR) + "/translations/";
// English is in the list too, so its own texts also go through the checks made for each language.
const char* const kLanguages[] = {"en", "ru", "kk"};

// Keys the game looks up, and whether each takes an argument.
const std::map<std::string, bool> kKeys = {
    {"HUD_ECO", true},
    {"HUD_ECO_POPUP", true},
    {"HUD_RESTORATION", true},
    {"HUD_FUTURE_CHANGED", false},
    {"HUD_ENV_RECOVERING", false},
    {"HUD_FUTURE_STABILIZED", false},
    {"HUD_FUTURE_BLOOMING", false},
    {"HUD_CLEAN_POLLUTION", true},
    {"HUD_CRUSHED_TITLE", false},
    {"HUD_CRUSHED_SUBTITLE", false},
    {"ENDING_GOOD_TITLE", false},
    {"ENDING_GOOD_SUBTITLE", false},
    {"ENDING_BAD_TITLE", false},
    {"ENDING_BAD_SUBTITLE", false},
    {"SETTINGS_LANGUAGE", false},
    {"SETTINGS_CONTROLS", false},
    {"SETTINGS_RESET_CONTROLS", false},
    {"SETTINGS_PRESS_KEY", true},
    {"SETTINGS_TITLE", false},
    {"SETTINGS_MASTER_VOLUME", false},
    {"SETTINGS_MUSIC_VOLUME", false},
    {"SETTINGS_SFX_VOLUME", false},
    {"SETTINGS_UI_VOLUME", false},
    {"SETTINGS_FULLSCREEN", false},
    {"SETTINGS_WINDOW_SIZE", false},
    {"CONTROL_MOVE_LEFT", false},
    {"CONTROL_MOVE_RIGHT", false},
    {"CONTROL_MOVE_UP", false},
    {"CONTROL_MOVE_DOWN", false},
    {"CONTROL_JUMP", false},
    {"CONTROL_TIME_SWITCH", false},
    {"CONTROL_INTERACT", false},
    {"UNBOUND", false},
    {"MENU_START", false},
    {"MENU_CONTINUE", false},
    {"MENU_SETTINGS", false},
    {"MENU_QUIT", false},
    {"MENU_BACK", false},
    {"LOADING_TEXT", false},
    {"KEY_LEFT", false},
    {"KEY_RIGHT", false},
    {"KEY_UP", false},
    {"KEY_DOWN", false},
    {"KEY_SPACE", false},
    {"KEY_RETURN", false},
    {"KEY_KEYPAD_ENTER", false},
    {"KEY_ESCAPE", false},
    {"KEY_BACKSPACE", false},
    {"KEY_TAB", false},
    {"KEY_LEFT_SHIFT", false},
    {"KEY_RIGHT_SHIFT", false},
    {"KEY_LEFT_CTRL", false},
    {"KEY_RIGHT_CTRL", false},
    {"KEY_LEFT_ALT", false},
    {"KEY_RIGHT_ALT", false},
    {"KEY_INSERT", false},
    {"KEY_DELETE", false},
    {"KEY_HOME", false},
    {"KEY_END", false},
    {"KEY_PAGEUP", false},
    {"KEY_PAGEDOWN", false},
    {"KEY_PAUSE", false},
};

// The msgids of a catalogue file, header excluded.
std::set<std::string> msgids(const std::string& path) {
    // Reads the raw file instead of asking the catalogue, so the key list does not depend on the
    // parser being tested. A file that cannot be opened gives an empty set.
    std::set<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The header's line, msgid "", is exactly 8 characters long, so asking for more than 8
        // skips it. An id continued over several lines starts the same way and would be skipped as
        // well.
        if (line.rfind("msgid \"", 0) == 0 && line.size() > 8) {
            // Seven characters come before the id and one quote after it: msgid "HUD_ECO" has 15
            // characters, so 15 - 8 = 7 are taken from position 7.
            out.insert(line.substr(7, line.size() - 8));
        }
    }
    return out;
}

// The placeholders of a text in order ("{0}", ...), with "{{" and "}}" as
// literal braces; "?" marks a brace that opens nothing sensible.
std::vector<std::string> placeholders(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Doubled braces are tested first, or "{{0}}" would be read as a placeholder. The extra
        // step here plus the loop's own passes over both characters.
        if (text.compare(i, 2, "{{") == 0 || text.compare(i, 2, "}}") == 0) {
            ++i;
        } else if (text[i] == '{') {
            size_t end = text.find('}', i);
            // The name is kept with its braces, so "{0}" and "{1}" compare as different. An
            // opening brace that is never closed gives "?" and ends the scan.
            out.push_back(end == std::string::npos ? "?" : text.substr(i, end - i + 1));
            i = end == std::string::npos ? text.size() : end;
        } else if (text[i] == '}') {
            out.push_back("?");
        }
    }
    return out;
}

// Decodes UTF-8 and expects well-formed text: it does not check that the bytes after a leading
// byte are continuation bytes.
std::vector<char32_t> code_points(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length: 0xD2 >> 5 is 6, so a character starting
        // with 0xD2 takes two bytes.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        // The mask removes the length bits. For the bytes D2 9A, 0xD2 & 0x1f is 0x12; shifted by 6
        // and joined with 0x1A from the second byte it gives U+049A, the Kazakh letter Қ.
        char32_t cp = len == 1 ? b : b & (0x7f >> len);
        // The bound on s.size() keeps a sequence cut off at the end of the text from reading past
        // it.
        for (int k = 1; k < len && i + size_t(k) < s.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3f);
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

TEST(Catalogues, EveryLanguageTranslatesEveryKeyWithTheEnglishPlaceholders) {
    auto english = PoCatalogue::load(kDir + "en.po");
    ASSERT_TRUE(english);
    std::set<std::string> keys = msgids(kDir + "en.po");
    for (const auto& [key, takes_argument] : kKeys) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(keys.count(key));
        ASSERT_TRUE(english->find(key));
        // Exactly one "{0}" or none at all: a text using its argument twice fails too, as does a
        // stray brace, which appears as "?".
        EXPECT_EQ(placeholders(*english->find(key)),
                  takes_argument ? std::vector<std::string>{"{0}"} : std::vector<std::string>{});
    }
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        auto cat = PoCatalogue::load(kDir + lang + ".po");
        ASSERT_TRUE(cat);
        // Comparing whole sets catches extra keys as well as missing ones.
        EXPECT_EQ(msgids(kDir + lang + ".po"), keys) << "every language has the same keys";
        for (const std::string& key : keys) {
            SCOPED_TRACE(key);
            const std::string* text = cat->find(key);
            ASSERT_TRUE(text) << "untranslated";
            // A text equal to its key would put the bare key on the screen.
            EXPECT_NE(*text, key);
            // Order and number both count, so a translation may move a placeholder within the
            // sentence but not drop, repeat or renumber it.
            EXPECT_EQ(placeholders(*text), placeholders(*english->find(key)));
        }
    }
}

TEST(Catalogues, TheFontHasEveryCharacterOfEveryText) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    TTF_Font* font =
        TTF_OpenFont((std::string(REWILD_TEST_ASSET_DIR) + "/fonts/DejaVuSans.ttf").c_str(), 16);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    // The language selector shows each language's own name as well.
    std::vector<std::string> texts = {"English", "Русский", "Қазақша"};
    for (const char* lang : kLanguages) {
        auto cat = PoCatalogue::load(kDir + lang + ".po");
        ASSERT_TRUE(cat);
        for (const std::string& key : msgids(kDir + lang + ".po")) {
            // A key without a text is passed over here because the test above already fails for
            // it.
            if (const std::string* t = cat->find(key)) {
                // Copied, because the catalogue goes away at the end of this pass while the texts
                // are checked after the loop.
                texts.push_back(*t);
            }
        }
    }
    for (const std::string& t : texts) {
        for (char32_t cp : code_points(t)) {
            // An expectation rather than an assertion, so one run lists each missing character and
            // the font is still closed below.
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp))
                << "U+" << std::hex << uint32_t(cp) << " in \"" << t << "\"";
        }
    }
    // The font has to be closed while the library is still running, so this comes before TTF_Quit.
    TTF_CloseFont(font);
    TTF_Quit();
}

} // namespace
} // namespace rw
