/*
 * Checks how controller mapping files are parsed, matched to pads and used to open a real SDL
 * device. The database tests feed text or small files to GamepadDatabase and read back its size,
 * candidates and one-line report. The last test attaches a virtual joystick, writes a mapping for
 * its GUID and lets SdlGamepads load that file and open the pad. That order matters, since SDL
 * does not treat the joystick as a game controller until a mapping for it is known.
 */
#include "engine/app/gamepad_database.h"
#include "engine/app/sdl_gamepads.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene_tree.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace rw {
namespace {

constexpr const char* kPadGuid = "030000005e0400008e02000014010000";

// Builds one mapping line without a line end. A null platform leaves that field out, and such a
// line is accepted on every platform.
std::string mapping(const std::string& guid, const std::string& name, const char* platform) {
    std::string line = guid + "," + name + ",a:b0,b:b1,x:b2,y:b3,";
    return platform ? line + "platform:" + platform + "," : line;
}

TEST(GamepadDatabase, KeepsThisPlatformsMappingsAndSaysWhatItSkipped) {
    std::string text = "# a comment\n\n" + mapping(kPadGuid, "Pad A", "Linux") + "\r\n" +
                       mapping(kPadGuid, "Pad A for Windows", "Windows") + "\n" +
                       mapping("03000000d620000011a7000000000000", "No platform", nullptr) + "\n" +
                       "not a mapping\n" + "xinput,XInput Controller,a:b0,platform:Windows,\n" +
                       "0300,short guid,a:b0,\n";
    GamepadDatabase db = GamepadDatabase::parse(text, "Linux", "pads.txt");
    // Kept are the Linux line and the one without a platform. The Windows line with a valid GUID
    // is dropped silently; the three reported lines are the plain text, the one starting with
    // "xinput" and the one with the short GUID.
    EXPECT_EQ(db.size(), 2u);
    // Comparing the whole line also shows that the carriage return of a "\r\n" ending is not kept.
    EXPECT_EQ(db.candidates(kPadGuid),
              std::vector<std::string>{mapping(kPadGuid, "Pad A", "Linux")});
    EXPECT_EQ(db.candidates("03000000d620000011a7000000000000").size(), 1u);
    EXPECT_TRUE(db.candidates("03000000000000000000000000000000").empty());
    EXPECT_EQ(db.report(), "gamepads: 'pads.txt': skipped 3 lines that are not mappings");

    EXPECT_EQ(GamepadDatabase::parse(mapping(kPadGuid, "Pad", nullptr), "Linux", "x").report(), "")
        << "a last line without a newline is whole";
}

TEST(GamepadDatabase, APadMatchesUnderAnotherVersionOrNameChecksum) {
    GamepadDatabase db = GamepadDatabase::parse(mapping(kPadGuid, "Pad", "Linux"), "Linux", "x");
    // The same vendor and product with SDL's name checksum and a newer version, in capitals.
    EXPECT_EQ(db.candidates("03001A2B5E0400008E02000099990000").size(), 1u);
    // Another product is another pad.
    EXPECT_TRUE(db.candidates("030000005e0400008f02000014010000").empty());
}

TEST(GamepadDatabase, ALargeFileIsCutAtTheLimitsInOneLine) {
    std::string text;
    for (size_t i = 0; i < GamepadDatabase::kMaxMappings + 7; ++i) {
        char guid[33];
        // Eight fixed characters, eight hex digits of i and sixteen zeros make 32, which with the
        // terminator fill guid exactly. Each i gives a different GUID, so no mapping replaces
        // another.
        std::snprintf(guid, sizeof guid, "03000000%08zx0000000000000000", i);
        text += mapping(guid, "Pad " + std::to_string(i), "Linux") + "\n";
    }
    // The junk line comes after the limit is reached and is still counted, apart from the 7
    // surplus mappings.
    GamepadDatabase db = GamepadDatabase::parse(text + "junk\n", "Linux", "db.txt");
    EXPECT_EQ(db.size(), GamepadDatabase::kMaxMappings);
    EXPECT_EQ(db.report(), "gamepads: 'db.txt': skipped 7 mappings beyond the first 5000 and 1 "
                           "lines that are not mappings");

    testing::TempFolder dir;
    // One byte over the limit is enough to refuse the whole file; none of it is parsed.
    dir.write("huge.txt", std::string(GamepadDatabase::kMaxBytes + 1, '#'));
    dir.write("small.txt", mapping(kPadGuid, "Pad", "Linux"));
    GamepadDatabase huge = GamepadDatabase::read_first(
        {dir / "missing.txt", dir / "huge.txt", dir / "small.txt"}, "Linux");
    EXPECT_EQ(huge.size(), 0u) << "only the first file that exists is read";
    EXPECT_NE(huge.report().find("huge.txt' is larger than 1 MiB"), std::string::npos)
        << huge.report();
    EXPECT_EQ(GamepadDatabase::read_first({dir / "small.txt"}, "Linux").size(), 1u);
}

// A pad SDL has no mapping of its own for: a virtual joystick.
class VirtualPad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // Two axes, four buttons and no hats: enough for the buttons b0 to b3 that mapping()
        // binds.
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
        ASSERT_GE(index_, 0) << SDL_GetError();
        char guid[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index_), guid, sizeof guid);
        guid_ = guid;
        guid_.replace(4, 4, "0000"); // mapping files leave out SDL's name checksum
    }
    void TearDown() override {
        SDL_JoystickDetachVirtual(index_);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    int index_ = -1;
    std::string guid_;
};

TEST_F(VirtualPad, IsOpenedOnceTheMappingFileHasBeenRead) {
    ASSERT_FALSE(SDL_IsGameController(index_)) << "SDL must not know the pad already";
    testing::TempFolder dir;
    dir.write("gamecontrollerdb.txt", mapping(guid_, "Test Pad", SDL_GetPlatform()) + "\n");
    LogCapture log;
    SdlGamepads pads;
    ASSERT_TRUE(pads.start({dir / "gamecontrollerdb.txt"}));
    // The pad can be opened only with the mapping from the file, so loading has to be complete
    // before the count is read.
    pads.finish_loading();
    EXPECT_EQ(pads.open_count(), 1u);
    EXPECT_TRUE(log.contains("Test Pad connected")) << "the file's name for the pad";
    EXPECT_EQ(log.count(LogLevel::Warning), 0u);

    // Its "added" event arriving later opens nothing twice.
    SDL_PumpEvents();
    SceneTree tree;
    SDL_Event event;
    // Attaching the joystick queued events of its own. Draining them through handle_event() must
    // leave the already open pad counted once.
    while (SDL_PollEvent(&event)) {
        pads.handle_event(event, Input::of(tree));
    }
    EXPECT_EQ(pads.open_count(), 1u);
}

} // namespace
} // namespace rw
