// Level exits and the continue point: who sets an exit off, what it stores,
// where it leads (the next level through the loading screen, or the level's
// final sequence to the ending), and Continue's fallbacks.

#include "tests/game/datas/SceneChanger/flow_fixture.h"
#include "tests/game/datas/SceneChanger/recording_changer.h"

#include "engine/storage/config_file.h"
#include "game/datas/SceneChanger/continue_point.h"
#include "game/datas/SceneChanger/level_exit.h"
#include "game/scenes/ui/main_menu.h"

#include <vector>

namespace rewild::test {
namespace {

// Builds a small level with one exit in it and reads the exit's effect from the targets asked of
// the changer, the cues played, the continue file on disk and the log. An ExitPlan describes the
// exit, start() builds the level around it, and one physics step sets it off when the robot
// already stands inside. Tests with a recorder add it first, so targets are only noted down; the
// two that call start_changer() run a real change of scene. The second fixture needs no level: it
// writes scene and continue files and checks what ContinuePoint reads, writes and accepts.
const std::vector<std::string> kFloor = {"....................", "....................",
                                         "....................", "....................",
                                         "....................", "####################"};
// The same 20 by 6 grid as kFloor with no cell filled, so the trash layer adds nothing to stand
// on.
const std::vector<std::string> kEmpty(6, "....................");
// The filled row of kFloor is the sixth, index 5, so its upper edge lies five tiles down; feet
// placed at this height rest on it.
constexpr float kFeet = 5 * kTile;

// Left at its defaults this is a last exit: no next level, the default ending, saving on, and the
// x at which start() puts the robot.
struct ExitPlan {
    float x = 40.0f;
    // Empty means there is no next level, and the exit turns to the ending instead.
    std::string next;
    std::string ending = LevelExit::kDefaultEndingScene;
    bool save = true;
    bool nested = false; // below a holder node instead of the level itself
};

// The parent owns the exit through add_new; the returned pointer only refers to it.
LevelExit* add_exit(rw::Node& parent, const ExitPlan& e) {
    rw::Node* holder = e.nested ? parent.add_new<rw::CanvasItem2D>("Props") : &parent;
    auto* exit = holder->add_new<LevelExit>();
    // The shape is 32 high, so a centre 16 above the floor line puts its lower edge at kFeet. With
    // a width of 24, an exit at x = 40 covers 28 to 52.
    exit->set_position({e.x, kFeet - 16.0f});
    exit->add_new<rw::CollisionShape2D>("CollisionShape2D")->set_size({24.0f, 32.0f});
    exit->set_next_level_path(e.next);
    exit->set_ending_scene_path(e.ending);
    exit->set_save_continue_on_exit(e.save);
    return exit;
}

// Sets only the next level; the ending keeps its default, so a test can tell that the next level
// takes precedence.
ExitPlan leading_to(std::string next) {
    ExitPlan e;
    e.next = std::move(next);
    return e;
}

class LevelExitTest : public FlowFixture {
protected:
    // A level with the robot at x = 40 (inside an exit at the default x) and a
    // box at x = 200.
    LevelBase* start(const ExitPlan& e) {
        LevelPlan plan;
        plan.nature = kFloor;
        plan.trash = kEmpty;
        plan.player_feet = {40.0f, kFeet};
        plan.boxes = {{200.0f, kFeet}};
        // The plan is captured by value, so the callback stays valid whatever becomes of the
        // caller's ExitPlan.
        plan.extra = [e](LevelBase& level) { add_exit(level, e); };
        return start_level(plan);
    }
    // Creates the recorder on the first call and returns the same one afterwards, so the tree
    // never gets a second one from here. Call it before start() so that it is enlisted by the time
    // the exit goes off.
    RecordingChanger* recorder() {
        if (!recording_) {
            recording_ = static_cast<RecordingChanger*>(
                h_.tree().root()->add_child(std::make_unique<RecordingChanger>()));
        }
        return recording_;
    }
    // The two markers keep a missing file and a missing key apart from an empty scene, which is a
    // value an exit can really store. A file that exists but fails to load also gives "<no file>".
    std::string stored() const {
        rw::ConfigFile config;
        if (config.load(user_ / ContinuePoint::kFileName) != rw::ConfigError::Ok) {
            return "<no file>";
        }
        return config.get_value(ContinuePoint::kSection, ContinuePoint::kKey, "<no key>")
            .to_string();
    }
    // Looks the exit up by node name, and gives null when there is no such child or it is of
    // another type.
    LevelExit* exit() { return dynamic_cast<LevelExit*>(level()->find_child("LevelExit")); }

    RecordingChanger* recording_ = nullptr;
};

TEST_F(LevelExitTest, TheRobotSetsItOffOnceAndItStoresAndLeadsToTheNextLevel) {
    recorder();
    start(leading_to("scenes/second"));
    // The robot starts in the middle of the exit, so it need not walk and a single step is enough.
    h_.physics_steps(1);
    EXPECT_EQ(recorder()->calls, std::vector<std::string>{"scenes/second"});
    EXPECT_EQ(cues_.count("ui_click"), 1u);
    EXPECT_EQ(stored(), "scenes/second");
    EXPECT_FALSE(level()->final_sequence_started());

    // Out and back in: the exit is spent.
    player()->set_position({150.0f, kFeet - kRobotFeet});
    // x = 150 is well clear of the exit's 28 to 52. The steps on each side let the physics see the
    // robot leave and then enter again, which would set off an exit that was not spent.
    h_.physics_steps(5);
    player()->set_position({40.0f, kFeet - kRobotFeet});
    h_.physics_steps(5);
    EXPECT_EQ(recorder()->calls.size(), 1u);
    EXPECT_EQ(cues_.count("ui_click"), 1u);
}

TEST_F(LevelExitTest, ABoxPassesThroughWithoutEffect) {
    recorder();
    ExitPlan over_box = leading_to("scenes/second");
    // Moves the exit onto the box at x = 200, which leaves the robot at x = 40 outside it; the box
    // is the only one of the two that touches it.
    over_box.x = 200.0f;
    start(over_box);
    h_.physics_steps(10);
    // Still monitoring means the box has not used the exit up, so the robot could set it off
    // later.
    EXPECT_TRUE(exit()->is_monitoring());
    EXPECT_TRUE(recorder()->calls.empty());
    EXPECT_EQ(cues_.count("ui_click"), 0u);
    EXPECT_EQ(stored(), "<no file>");
}

TEST_F(LevelExitTest, TheLastExitStoresTheEndingAndPlaysTheLevelsFinalSequence) {
    recorder();
    start(ExitPlan());
    h_.physics_steps(1);
    EXPECT_EQ(stored(), "scenes/ui/ending_screen") << "Continue afterwards opens the ending";
    EXPECT_TRUE(level()->final_sequence_started());
    EXPECT_TRUE(recorder()->calls.empty()) << "the level hands it on after its fade";
    // The sequence has to finish its fade before the level asks for the ending, so the request
    // that was absent after one step must be there 1.4 s later.
    h_.seconds(1.4);
    EXPECT_EQ(recorder()->calls, std::vector<std::string>{"scenes/ui/ending_screen"});
}

TEST_F(LevelExitTest, AnExitDeeperInTheLevelGoesStraightToTheEnding) {
    recorder();
    ExitPlan nested;
    // The exit's parent is now the "Props" node and not the level, so there is no final sequence
    // to start and the exit asks the changer for the ending itself, within the same step.
    nested.nested = true;
    start(nested);
    h_.physics_steps(1);
    EXPECT_FALSE(level()->final_sequence_started());
    EXPECT_EQ(recorder()->calls, std::vector<std::string>{"scenes/ui/ending_screen"});
}

TEST_F(LevelExitTest, WithSavingOffTheContinuePointStaysAsItWas) {
    recorder();
    // Gives the file a known earlier value; an untouched file then reads differently both from a
    // stored "scenes/second" and from no file at all.
    ContinuePoint(user_ / ContinuePoint::kFileName).store("scenes/earlier");
    ExitPlan unsaved = leading_to("scenes/second");
    unsaved.save = false;
    start(unsaved);
    h_.physics_steps(1);
    EXPECT_EQ(recorder()->calls.size(), 1u);
    EXPECT_EQ(stored(), "scenes/earlier");
}

TEST_F(LevelExitTest, AnExitLeadingNowhereWarnsAndStoresTheEmptyScene) {
    recorder();
    ExitPlan nowhere;
    // With the next level empty as well, neither target is left to go to.
    nowhere.ending = "";
    start(nowhere);
    h_.physics_steps(1);
    EXPECT_EQ(h_.log().texts(rw::LogLevel::Warning),
              std::vector<std::string>{"Предупреждение: Путь к следующему уровню пуст!"});
    EXPECT_TRUE(recorder()->calls.empty());
    EXPECT_FALSE(level()->final_sequence_started());
    // The store happens even though no change follows. ContinuePoint::load answers an empty scene
    // with the first level, as the table in ContinuePointTest shows.
    EXPECT_EQ(stored(), "");
}

TEST_F(LevelExitTest, TheRobotCrossesIntoTheNextLevelBehindTheLoadingScreen) {
    folder_.write("scenes/datas/SceneChanger/LoadingScreen.scene.json", loading_screen_json());
    // The next level has every child a level needs, so its load is clean.
    folder_.write("scenes/second.scene.json", R"({"root": {"type": "level_base",
        "name": "SecondLevel", "children": [
        {"type": "Node2D", "name": "World", "children": [
            {"type": "TileLayer", "name": "NatureLayer"},
            {"type": "TileLayer", "name": "TrashLayer"}]},
        {"type": "ParallaxBackground", "name": "Background", "children": [
            {"type": "ParallaxLayer", "name": "NatureBackground"},
            {"type": "ParallaxLayer", "name": "TrashBackground"}]},
        {"type": "CanvasModulate", "name": "CanvasModulate"},
        {"type": "player", "name": "Player", "children": [
            {"type": "AnimatedSprite2D", "name": "AnimatedSprite2D"},
            {"type": "Camera2D", "name": "Camera2D"},
            {"type": "AnimatedSprite2D", "name": "ExplosionSprite"}]}]}})");
    start(leading_to("scenes/second"));
    start_changer();
    pending_ = "scenes/second";
    h_.physics_steps(1);
    EXPECT_TRUE(screen());
    // A whole change takes about 2.1 s, some 126 frames at 60 a second, so 200 leaves room and
    // still ends the loop if the screen never goes.
    for (int i = 0; i < 200 && screen(); ++i) {
        frame();
    }
    EXPECT_EQ(scene_id(), "scenes/second");
    EXPECT_TRUE(dynamic_cast<LevelBase*>(h_.scene()));
    // The level's id is the path it was loaded from, not its node name "SecondLevel".
    EXPECT_EQ(eco_->get_current_level_id(), "scenes/second");
    EXPECT_EQ(h_.log().count(rw::LogLevel::Error), 0u);
}

TEST_F(LevelExitTest, AFinalSequenceWhoseChangeFailsLeavesForTheMainMenu) {
    // Without this the level would stay black, with its input switched off.
    folder_.write("scenes/datas/SceneChanger/LoadingScreen.scene.json", loading_screen_json());
    // A bare Control is enough here, since only the path of the arriving scene is checked.
    folder_.write("scenes/ui/main_menu.scene.json", R"({"root": {"type": "Control"}})");
    ExitPlan broken;
    broken.ending = "scenes/ui/no_such_ending";
    start(broken);
    start_changer();
    h_.physics_steps(1);
    ASSERT_TRUE(level()->final_sequence_started());
    // A change through the loading screen swaps scenes 1.8 s after the request at the earliest
    // (0.3 s fade-in and 1.5 s loading). The menu is current after 1.5 s in all, so it is reached
    // without that screen.
    h_.seconds(1.5);
    EXPECT_TRUE(h_.log().contains("SceneChanger: Файл уровня не найден по пути: "
                                  "scenes/ui/no_such_ending"));
    EXPECT_EQ(scene_id(), "scenes/ui/main_menu");
}

TEST_F(LevelExitTest, StartOverwritesTheContinuePointBeforeLeavingForTheFirstLevel) {
    recorder();
    // Stands for a finished game: Continue would lead to the ending until Start replaces the
    // stored scene.
    ContinuePoint(user_ / ContinuePoint::kFileName).store("scenes/ui/ending_screen");
    h_.add<MainMenu>()->_on_start_pressed();
    EXPECT_EQ(stored(), ContinuePoint::kFirstLevel);
    EXPECT_EQ(recorder()->calls, std::vector<std::string>{ContinuePoint::kFirstLevel});
}

// A throwaway game folder with one scene for each kind of answer, and a separate user folder for
// the continue file.
class ContinuePointTest : public ::testing::Test {
protected:
    ContinuePointTest() {
        folder_.write("scenes/next.scene.json",
                      R"({"id": "next_one", "root": {"type": "level_base"}})");
        folder_.write("scenes/ui/ending_screen.scene.json",
                      R"({"root": {"type": "ending_screen"}})");
        // Scenes of the game that are no level: nothing would lead out of them.
        folder_.write("scenes/ui/ui.scene.json", R"({"id": "hud", "root": {"type": "ui"}})");
        folder_.write("scenes/player/player.scene.json", R"({"root": {"type": "player"}})");
        folder_.write("scenes/ui/main_menu.scene.json", R"({"root": {"type": "main_menu"}})");
        // The JSON stops in the middle of the root, so the file exists but cannot be parsed.
        folder_.write("scenes/broken.scene.json", R"({"root": {"type": )");
        // A level extending another; scenes that instance each other for ever.
        folder_.write("scenes/extended.scene.json",
                      R"({"root": {"instance": "id://next_one", "name": "Extended"}})");
        // Following the instances goes from loop_a to loop_b and back without meeting a type, so
        // the check must end by itself and reject the scene.
        folder_.write("scenes/loop_a.scene.json", R"({"root": {"instance": "scenes/loop_b"}})");
        folder_.write("scenes/loop_b.scene.json", R"({"root": {"instance": "scenes/loop_a"}})");
        root_.index_ids();
    }
    // The folders must stay declared above root_ and point_, which are initialised from their
    // paths in declaration order.
    rw::testing::TempFolder folder_;
    rw::testing::TempFolder user_;
    rw::ResourceRoot root_{folder_.path()};
    ContinuePoint point_{user_ / ContinuePoint::kFileName};
};

TEST_F(ContinuePointTest, ContinueStartsTheFirstLevelUnlessTheFileNamesALevelOrAnEnding) {
    EXPECT_FALSE(point_.exists());
    EXPECT_EQ(point_.load(root_), ContinuePoint::kFirstLevel) << "no file";
    struct Case {
        const char* file;
        const char* expected;
    };
    // Accepted paths come back in one plain spelling: "././scenes/./next" and
    // "scenes/next.scene.json" both become "scenes/next". An id reference comes back as written,
    // and an extended level counts because its instance leads to a level_base root. The rest fall
    // back to the first level: scenes of another type, scenes that are missing, broken or
    // circular, paths that are absolute or contain "..", a wrong key or section, and files that do
    // not parse.
    const Case cases[] = {
        {"[continue]\nscene = \"scenes/next\"\n", "scenes/next"},
        {"[continue]\nscene = \"scenes/ui/ending_screen\"\n", "scenes/ui/ending_screen"},
        {"[continue]\nscene = \"id://next_one\"\n", "id://next_one"},
        {"[continue]\nscene = \"./scenes/next\"\n", "scenes/next"},
        {"[continue]\nscene = \"././scenes/./next\"\n", "scenes/next"},
        {"[continue]\nscene = \"scenes/next.scene.json\"\n", "scenes/next"},
        {"[continue]\nscene = \"scenes/ui/ui\"\n", ContinuePoint::kFirstLevel},
        {"[continue]\nscene = \"id://hud\"\n", ContinuePoint::kFirstLevel},
        {"[continue]\nscene = \"scenes/player/player\"\n", ContinuePoint::kFirstLevel},
        {"[continue]\nscene = \"scenes/ui/main_menu\"\n", ContinuePoint::kFirstLevel},
        {"[continue]\nscene = \"scenes/broken\"\n", ContinuePoint::kFirstLevel},
        {"[continue]\nscene = \"scenes/extended\"\n", "scenes/extended"},
        {"[continue]\nscene = \"scenes/loop_a\"\n", ContinuePoint::kFirstLevel},
        {"[continue]\nscene = \"scenes/gone\"\n", ContinuePoint::kFirstLevel},
        {"[continue]\nscene = \"id://gone\"\n", ContinuePoint::kFirstLevel},
        {"[continue]\nscene = \"\"\n", ContinuePoint::kFirstLevel},
        {"[continue]\nscene = \"../scenes/next\"\n", ContinuePoint::kFirstLevel},
        {"[continue]\nscene = \"/etc/passwd\"\n", ContinuePoint::kFirstLevel},
        {"[continue]\nscene = \"scenes/../../outside\"\n", ContinuePoint::kFirstLevel},
        {"[continue]\nother = \"scenes/next\"\n", ContinuePoint::kFirstLevel},
        {"[elsewhere]\nscene = \"scenes/next\"\n", ContinuePoint::kFirstLevel},
        {"[continue\nscene = \"scenes/next\"\n", ContinuePoint::kFirstLevel},
        {"\xff\xfe garbage", ContinuePoint::kFirstLevel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        rw::LogCapture quiet;
        user_.write(ContinuePoint::kFileName, c.file);
        // True for every row, even the unreadable ones: exists() speaks for the file alone, and
        // load() judges its content.
        EXPECT_TRUE(point_.exists());
        EXPECT_EQ(point_.load(root_), c.expected);
    }
}

// Uses the game's real assets, so a level or screen whose root type changes shows up here.
TEST_F(ContinuePointTest, OfTheGamesOwnScenesOnlyTheLevelsAndTheEndingCanBeContinued) {
    rw::ResourceRoot game(REWILD_TEST_ASSET_DIR);
    game.index_ids();
    const std::vector<std::string> journey = {"scenes/maps/tutorial/TutorialLevel",
                                              "scenes/maps/level_1/Level1",
                                              "scenes/maps/level_2/Level2",
                                              "scenes/maps/level_3/Level3",
                                              "scenes/ui/ending_screen",
                                              "id://level_2"};
    for (const std::string& scene : journey) {
        EXPECT_TRUE(ContinuePoint::is_journey_scene(game, scene)) << scene;
    }
    const std::vector<std::string> no_level = {"scenes/ui/ui",
                                               "scenes/player/player",
                                               "scenes/objects/time_object",
                                               "scenes/objects/garbage/garbage_collectible",
                                               "scenes/datas/SceneChanger/LoadingScreen",
                                               "scenes/ui/mobile_controls",
                                               "scenes/ui/main_menu",
                                               "id://hud",
                                               "id://player",
                                               "id://garbage_collectible"};
    for (const std::string& scene : no_level) {
        // A scene that does not exist would be rejected too, so without this check a misspelt or
        // moved path would pass for the wrong reason.
        ASSERT_TRUE(game.scene_exists(game.resolve_id(scene))) << scene;
        EXPECT_FALSE(ContinuePoint::is_journey_scene(game, scene)) << scene;
    }
}

TEST_F(ContinuePointTest, AStoreWritesTheFileAnewWithOnlyItsKey) {
    user_.write(ContinuePoint::kFileName, "[continue]\nscene = \"x\"\nextra = 1\n[other]\nk = 2\n");
    point_.store("scenes/next");
    // The whole text is compared, because the extra key and the [other] section must be gone as
    // well as the old value "x".
    EXPECT_EQ(user_.read(ContinuePoint::kFileName), "[continue]\nscene = \"scenes/next\"\n");
    EXPECT_EQ(point_.load(root_), "scenes/next");
}

} // namespace
} // namespace rewild::test
