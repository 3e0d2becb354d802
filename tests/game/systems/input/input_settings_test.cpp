/*
 * Checks how InputSettings fills, changes, saves and reloads the keys of an input map, and how it
 * names keys and actions for display. The fixture offers two views to compare with a table of
 * expected codes: the live action map, and the saved file as read by a separate ConfigFile. A test
 * builds the service, then passes it key events or writes a file and has it loaded, and looks at
 * the views and the number of change signals. The last two tests work without the fixture and use
 * the translations in the asset folder.
 */
#include "game/systems/input/input_settings.h"
#include "tests/engine/storage/temp_folder.h"

#include "engine/core/log.h"
#include "engine/i18n/po_catalogue.h"
#include "engine/i18n/translation_server.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/storage/config_file.h"
#include "engine/storage/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace rewild {
namespace {

namespace fs = std::filesystem;
using Keys = std::vector<int>;
using Bindings = std::map<std::string, Keys>;
namespace key = rw::key;

// The order inside each list counts: the first key is also named first, as in "A / Left". The map
// itself sorts by action name, so it says nothing about the order of actions in the file.
const Bindings kDefaults = {
    {"move_left", {key::kA, key::kLeft}},
    {"move_right", {key::kD, key::kRight}},
    {"move_up", {key::kW, key::kUp}},
    {"move_down", {key::kS, key::kDown}},
    {"jump", {key::kSpace}},
    {"switch_time", {key::kE}},
    {"interact", {key::kF}},
    {"peek_era", {key::kQ, key::kLeftShift}},
};

// Works on its own copy, so kDefaults stays intact; the given keys replace the action's whole
// list.
Bindings with(Bindings bindings, const std::string& action, Keys keys) {
    bindings[action] = std::move(keys);
    return bindings;
}

// A headless tree's action map, a translation service with the labels, and a
// fresh per-user folder for each test.
class KeyBindings : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.path() / InputSettings::kSaveFileName;
        rw::PoCatalogue english;
        english.set("UNBOUND", "Unbound");
        english.set("CONTROL_MOVE_LEFT", "Move left");
        translations_.add_catalogue("en", std::move(english));
    }

    // The counter is connected after construction, so it counts only later changes. The
    // constructor already reads the file, so a test that wants stored bindings at startup must
    // write them before calling this.
    std::unique_ptr<InputSettings> start() {
        auto settings = std::make_unique<InputSettings>(map(), translations_, path_);
        settings->bindings_changed.connect_fn(nullptr, [this] { ++changes_; });
        return settings;
    }
    rw::InputMap& map() { return rw::Input::of(tree_).map(); }
    Keys keys_of(const std::string& action) {
        Keys keys;
        for (const auto& event : map().action_get_events(action)) {
            // The cast to a reference throws if the action holds anything but a key event, so a
            // stray event fails the test instead of being skipped.
            keys.push_back(dynamic_cast<const rw::InputEventKey&>(*event).physical_keycode);
        }
        return keys;
    }
    Bindings in_map() {
        Bindings out;
        // Walks the table of known actions only; an action outside it must be asked for through
        // keys_of().
        for (const ActionBinding& row : kActions) {
            out[std::string(row.name)] = keys_of(std::string(row.name));
        }
        return out;
    }
    // The file as written: its keys in order and each action's codes.
    Bindings in_file(std::vector<std::string>* order = nullptr) {
        rw::ConfigFile config;
        EXPECT_EQ(config.load(path_), rw::ConfigError::Ok);
        if (order) {
            *order = config.get_section_keys("bindings");
        }
        Bindings out;
        for (const std::string& name : config.get_section_keys("bindings")) {
            for (const rw::Variant& code : config.get_value("bindings", name).as_list()) {
                out[name].push_back(static_cast<int>(code.as_int()));
            }
            // An action stored with an empty list never enters the inner loop, so it is added
            // here; otherwise unbound and missing would look alike. Existing entries are left as
            // they are.
            out.try_emplace(name);
        }
        return out;
    }

    rw::SceneTree tree_;
    rw::TranslationServer translations_;
    rw::testing::TempFolder dir_;
    fs::path path_;
    int changes_ = 0;
};

TEST_F(KeyBindings, FirstRunGivesDefaultsButKeepsActionsTheProjectDefined) {
    // The map is prepared before the service starts: jump already has a key, while interact exists
    // with its own dead zone but no keys. Only jump keeps what it had; interact receives its
    // default key.
    map().add_action("jump");
    map().action_add_event("jump", rw::InputEventKey(key::kJ, true));
    map().add_action("interact", 0.2);
    auto settings = start();
    EXPECT_EQ(in_map(), with(kDefaults, "jump", {key::kJ}));
    EXPECT_EQ(keys_of("ui_accept"), (Keys{key::kEnter, key::kKeypadEnter, key::kSpace}));
    EXPECT_FALSE(fs::exists(path_)) << "starting up writes nothing";
    EXPECT_EQ(settings->get_binding_text("move_left"), "A / Left");
    EXPECT_EQ(settings->get_action_label("move_left"), "Move left");
    rw::InputEventKey g(key::kG, true);
    // Rebinding has to swap the keys inside the existing action; removing and adding the action
    // again could lose the dead zone checked below.
    settings->rebind_action("interact", &g);
    EXPECT_DOUBLE_EQ(map().action_get_deadzone("interact"), 0.2)
        << "an action the project defined keeps its settings";
}

TEST_F(KeyBindings, LoadingReplacesEveryActionAndBadValuesFallBackToDefaults) {
    struct Case {
        const char* text;
        Bindings expected;
    };
    // Codes in the file are physical key codes, for example 13 for J and 20 for Q. An empty list
    // is valid and leaves the action unbound. One bad entry rejects the action's whole list: [13,
    // -4] gives the default, not J. A lone number, a text, a fraction, zero, a number too large
    // for an int and a nested list are refused likewise, while unknown sections and actions are
    // passed over.
    const std::vector<Case> cases = {
        {"[bindings]\njump = [13]\n", with(kDefaults, "jump", {key::kJ})},
        {"[bindings]\nmove_left = []\n", with(kDefaults, "move_left", {})},
        {"[bindings]\nmove_up = [20, 80]\n", with(kDefaults, "move_up", {key::kQ, key::kLeft})},
        {"[bindings]\njump = 13\n", kDefaults},
        {"[bindings]\njump = [\"13\"]\n", kDefaults},
        {"[bindings]\njump = [13.0]\n", kDefaults},
        {"[bindings]\njump = [13, -4]\n", kDefaults},
        {"[bindings]\njump = [0]\n", kDefaults},
        {"[bindings]\njump = [99999999999]\n", kDefaults},
        {"[bindings]\njump = [[13]]\n", kDefaults},
        {"[other]\njump = [13]\n", kDefaults},
        {"[bindings]\nsprint = [13]\n", kDefaults},
        // A file from before the era peek existed: the peek gets its defaults.
        {"[bindings]\nmove_left = [4, 80]\nmove_right = [7, 79]\nmove_up = [26, 82]\n"
         "move_down = [22, 81]\njump = [13]\nswitch_time = [8]\ninteract = [9]\n",
         with(kDefaults, "jump", {key::kJ})},
    };
    auto settings = start();
    rw::InputEventKey z(key::kZ, true);
    for (const Case& c : cases) {
        // What the actions held before must not leak through.
        settings->rebind_action("move_right", &z);
        settings->rebind_action("jump", &z);
        // Must come after the rebinds, since each of them saves to this same path and would
        // overwrite the text.
        ASSERT_TRUE(rw::files::write_atomic(path_, c.text));
        // The two rebinds have raised the counter; from here a load must signal exactly once, even
        // when everything falls back to defaults.
        changes_ = 0;
        settings->load_bindings();
        EXPECT_EQ(in_map(), c.expected) << c.text;
        EXPECT_EQ(changes_, 1) << c.text;
    }
    EXPECT_FALSE(map().has_action("sprint"));
}

// Unlike a bad value in a well-formed file, text that cannot be parsed does not bring back
// defaults: the rebound Q stays and no signal is sent.
TEST_F(KeyBindings, UnreadableFileChangesNothing) {
    auto settings = start();
    rw::InputEventKey q(key::kQ, true);
    settings->rebind_action("move_left", &q);
    const Bindings before = in_map();
    rw::LogCapture capture;
    // The length is given because the text begins with a zero byte, which would otherwise end it
    // at once: 3 bytes plus the 10 of "[bindings]" make 13.
    const std::string binary("\x00\xff\xfe[bindings]", 13);
    for (const std::string& text :
         {std::string("[bindings]\njump = [13"), binary, std::string("[bindings")}) {
        ASSERT_TRUE(rw::files::write_atomic(path_, text));
        changes_ = 0;
        settings->load_bindings();
        EXPECT_EQ(in_map(), before);
        EXPECT_EQ(changes_, 0);
    }
    EXPECT_TRUE(capture.lines().empty()) << "the service writes no messages";
}

TEST_F(KeyBindings, FailedSaveIsIgnoredSilently) {
    rw::SceneTree other;
    // The folder "gone" is never created, so saving has nowhere to write. The bindings still
    // change in memory, and the rebind and the reset each send their signal.
    InputSettings settings(rw::Input::of(other).map(), translations_,
                           dir_.path() / "gone" / "bindings.cfg");
    int emitted = 0;
    settings.bindings_changed.connect_fn(nullptr, [&] { ++emitted; });
    rw::LogCapture capture;
    rw::InputEventKey q(key::kQ, true);
    settings.rebind_action("move_left", &q);
    settings.reset_to_defaults();
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(emitted, 2);
    EXPECT_EQ(settings.get_binding_text("move_left"), "A / Left");
}

TEST_F(KeyBindings, UnboundActionReadsAsTranslatedUnbound) {
    ASSERT_TRUE(rw::files::write_atomic(path_, "[bindings]\ninteract = []\n"));
    auto settings = start();
    EXPECT_EQ(settings->get_binding_text("interact"), "Unbound");
    // An unknown action reads the same as one with no keys.
    EXPECT_EQ(settings->get_binding_text("no_such_action"), "Unbound");
}

TEST_F(KeyBindings, RebindingReplacesAllKeysSavesAndEmits) {
    auto settings = start();
    rw::InputEventKey q(key::kQ, true);
    q.shift = true; // a binding is the key alone
    settings->rebind_action("move_left", &q);
    EXPECT_EQ(keys_of("move_left"), Keys{key::kQ});
    EXPECT_EQ(settings->get_binding_text("move_left"), "Q");
    EXPECT_EQ(changes_, 1);
    std::vector<std::string> order;
    // A save writes the whole table, not just the action that changed.
    EXPECT_EQ(in_file(&order), with(kDefaults, "move_left", {key::kQ}));
    // The file follows this order rather than the alphabet, which would put interact first.
    EXPECT_EQ(order, (std::vector<std::string>{"move_left", "move_right", "move_up", "move_down",
                                               "jump", "switch_time", "interact", "peek_era"}));

    // Read back on the next run, whatever the project's map held.
    rw::SceneTree next_run;
    // The second tree has a map of its own, so Q can only have come from the file.
    InputSettings restarted(rw::Input::of(next_run).map(), translations_, path_);
    EXPECT_EQ(restarted.get_binding_text("move_left"), "Q");
}

TEST_F(KeyBindings, SameKeyOnTwoActionsFiresBoth) {
    auto settings = start();
    rw::InputEventKey e(key::kE, true);
    settings->rebind_action("jump", &e);
    // Binding E to jump does not take it from switch_time; no conflict is resolved, and one press
    // answers to both actions.
    EXPECT_EQ(in_map(), with(kDefaults, "jump", {key::kE}));
    rw::InputEventKey press(key::kE, true);
    EXPECT_EQ(map().actions_for_event(press), (std::vector<std::string>{"jump", "switch_time"}));
}

TEST_F(KeyBindings, ResetRestoresDefaultsWritesFileAndEmitsOnce) {
    auto settings = start();
    rw::InputEventKey z(key::kZ, true);
    for (const char* action : {"move_left", "move_right", "move_up", "move_down"}) {
        settings->rebind_action(action, &z);
    }
    // Drops the four signals of the rebinds, so the reset must account for exactly one, not one
    // per action.
    changes_ = 0;
    settings->reset_to_defaults();
    EXPECT_EQ(in_map(), kDefaults);
    EXPECT_EQ(in_file(), kDefaults);
    EXPECT_EQ(changes_, 1);
}

TEST_F(KeyBindings, EventsWithoutAPhysicalKeyAreIgnored) {
    auto settings = start();
    rw::InputEventKey no_code(key::kNone, true);
    rw::InputEventMouseButton click(rw::mouse::kLeft, true, {});
    // Three kinds of input carry no usable key: a null event, a key event without a code and a
    // mouse button. Each must return before anything is changed, signalled or saved.
    settings->rebind_action("jump", nullptr);
    settings->rebind_action("jump", &no_code);
    settings->rebind_action("jump", &click);
    EXPECT_EQ(in_map(), kDefaults);
    EXPECT_EQ(changes_, 0);
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(KeyBindings, ActionsOutsideTheTableAreBoundButNotStored) {
    auto settings = start();
    rw::InputEventKey x(key::kX, true);
    // This action is not in the map yet, so rebinding also has to create it. The save still
    // happens, but holds only the table's actions.
    settings->rebind_action("dash_attack", &x);
    EXPECT_EQ(keys_of("dash_attack"), Keys{key::kX});
    EXPECT_EQ(in_file(), kDefaults);
    struct Case {
        const char* name;
        const char* label;
    };
    // Without a translated label, one is made from the name: underscores separate words, empty
    // pieces are dropped, and each word gets one capital. "SUPER__dash_" thus becomes "Super
    // Dash".
    for (Case c : {Case{"dash_attack", "Dash Attack"}, Case{"SUPER__dash_", "Super Dash"},
                   Case{"x", "X"}, Case{"", ""}}) {
        EXPECT_EQ(settings->get_action_label(c.name), c.label) << c.name;
    }
}

// With the game's own catalogues: the names of keys that have words follow
// the language, in the rows of the settings and in the cleaning prompt alike
// (both read get_binding_text); letters stay as they are.
TEST(KeyNameTexts, KeysThatHaveWordsAreNamedInTheChosenLanguage) {
    rw::SceneTree tree;
    rw::TranslationServer translations;
    translations.set_catalogue_dir(fs::path(REWILD_TEST_ASSET_DIR) / "translations");
    rw::testing::TempFolder dir;
    InputSettings settings(rw::Input::of(tree).map(), translations,
                           dir.path() / InputSettings::kSaveFileName);
    rw::InputEventKey enter(key::kEnter, true);
    settings.rebind_action("interact", &enter);
    struct Case {
        const char* locale;
        const char* move_left;
        const char* jump;
        const char* interact;
    };
    for (const Case& c :
         {Case{"en", "A / Left", "Space", "Return"}, Case{"ru", "A / Влево", "Пробел", "Ввод"},
          Case{"kk", "A / Солға", "Бос орын", "Енгізу"}}) {
        // The language changes after the keys were bound, so the texts must be looked up at each
        // call and not kept from an earlier one.
        translations.set_locale(c.locale);
        EXPECT_EQ(settings.get_binding_text("move_left"), c.move_left) << c.locale;
        EXPECT_EQ(settings.get_binding_text("jump"), c.jump) << c.locale;
        EXPECT_EQ(settings.get_binding_text("interact"), c.interact) << c.locale;
        EXPECT_EQ(settings.get_binding_text("switch_time"), "E") << c.locale;
    }
}

// Every key name in the catalogues belongs to a key the input layer names,
// and its English text is that very name, so English reads as before.
TEST(KeyNameTexts, EveryKeyNameInTheCataloguesIsAKeysOwnName) {
    const fs::path english = fs::path(REWILD_TEST_ASSET_DIR) / "translations" / "en.po";
    std::optional<rw::PoCatalogue> catalogue = rw::PoCatalogue::load(english);
    ASSERT_TRUE(catalogue);
    size_t in_catalogue = 0;
    std::ifstream in(english);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Counts entries in the raw text, independently of the catalogue's parser, so the total can be
    // held against the names reached through key codes.
    for (size_t at = text.find("msgid \"KEY_"); at != std::string::npos;
         at = text.find("msgid \"KEY_", at + 1)) {
        ++in_catalogue;
    }
    std::set<std::string> reached; // two codes may share a name ("Return")
    for (int code = 1; code < 512; ++code) {
        std::string text_key = rw::key_name_text_key(code);
        // Codes with no text key, or whose text key the catalogue lacks, are skipped; a letter,
        // for instance, needs no entry.
        if (const std::string* name = text_key.empty() ? nullptr : catalogue->find(text_key)) {
            EXPECT_EQ(*name, rw::key_name(code)) << text_key;
            reached.insert(text_key);
        }
    }
    // Without this, a changed prefix would find nothing on either side and 0 == 0 would pass.
    EXPECT_GT(in_catalogue, 0u);
    // A catalogue entry that no key code leads to, such as a misspelt one, makes the raw count the
    // larger.
    EXPECT_EQ(reached.size(), in_catalogue);
}

} // namespace
} // namespace rewild
