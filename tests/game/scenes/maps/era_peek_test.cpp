/*
 * Checks the peek at the other era against what a real switch then does, and checks the outline it
 * offers for drawing. Each test starts a level with one box and a block that only the future has,
 * holds the peek action for some frames and reads would_crush() and outline(). The era must stay
 * as it was while the action is held, so a test that needs the other era calls switch_time()
 * itself.
 */
#include "game/scenes/maps/era_peek.h"
#include "tests/game/scenes/scene_fixture.h"

namespace rewild::test {
namespace {

// The future's block over cells 20 to 22, rows 2 and 3, is at x 320 to 368,
// y 32 to 64; a box stands at x = 200.
const std::vector<std::string>& kNature = kBlockedFutureNature;
const std::vector<std::string>& kTrash = kBlockedFutureTrash;
constexpr float kFloorTop = 64.0f;
constexpr float kBlockLeft = 20.0f * kTile;
// Feet at kBlockLeft - kHalfWidth put the robot's right side exactly on the block's left edge, x =
// 320.
constexpr float kHalfWidth = kRobotShape.x * 0.5f;
constexpr float kBoxX = 200.0f;

class EraPeekTest : public SceneFixture {
protected:
    LevelBase* start(rw::Vec2 feet) {
        LevelPlan p;
        p.nature = kNature;
        p.trash = kTrash;
        p.player_feet = feet;
        p.boxes = {{kBoxX, kFloorTop}};
        LevelBase* lvl = start_level(p);
        h_.physics_steps(2);
        return lvl;
    }
    EraPeek* peek() { return level()->era_peek(); }
    void switch_time() {
        h_.press("switch_time");
        h_.release("switch_time");
    }
};

TEST_F(EraPeekTest, WouldCrushIsExactlyWhatASwitchDoes) {
    struct Case {
        const char* where;
        rw::Vec2 feet;
        bool crushes;
    };
    // The side cases pin the border: touching the block is no crush, while one pixel of overlap
    // is. The last case stands on the box, one tile above the floor, where the future has only the
    // heap underneath.
    const std::vector<Case> cases = {
        {"inside the future's block", {kBlockLeft + 24.0f, kFloorTop}, true},
        {"a pixel into its side", {kBlockLeft - kHalfWidth + 1.0f, kFloorTop}, true},
        {"against its side", {kBlockLeft - kHalfWidth, kFloorTop}, false},
        {"beside it", {kBlockLeft - kHalfWidth - 4.0f, kFloorTop}, false},
        {"in the open", {100.0f, kFloorTop}, false},
        {"on the box, over the heap", {kBoxX, kFloorTop - kTile}, false},
    };
    for (const Case& c : cases) {
        start(c.feet);
        ASSERT_NE(peek(), nullptr) << c.where;
        EXPECT_FALSE(peek()->is_active()) << c.where;
        EXPECT_EQ(peek()->would_crush(), c.crushes) << c.where;
        // Peeking tells the same and changes nothing.
        h_.press(EraPeek::kAction);
        h_.frames(1);
        EXPECT_TRUE(peek()->is_active()) << c.where;
        EXPECT_EQ(peek()->would_crush(), c.crushes) << c.where;
        // The outline carries a robot shape just when the switch would crush it.
        EXPECT_EQ(peek()->outline().robot.empty(), !c.crushes) << c.where;
        EXPECT_FALSE(level()->is_future()) << c.where;
        h_.release(EraPeek::kAction);

        // The switch is made in the same level from the same spot, so the forecast is held against
        // the real outcome.
        switch_time();
        h_.physics_steps(2);
        EXPECT_TRUE(level()->is_future()) << c.where;
        EXPECT_EQ(player()->is_dying(), c.crushes) << c.where;
    }
}

TEST_F(EraPeekTest, FromTheFutureThePastsBoxIsWhereTheHeapStands) {
    start({100.0f, kFloorTop});
    switch_time();
    h_.physics_steps(2);
    ASSERT_TRUE(level()->is_future());
    h_.press(EraPeek::kAction);
    h_.frames(1);
    const EraPeek::Outline& o = peek()->outline();
    EXPECT_FALSE(o.other_is_future);
    // The past's ground is the future's minus its block: nothing new to fill
    // but the box, outlined with the floor.
    ASSERT_EQ(o.fills.size(), 1u);
    EXPECT_NEAR(o.fills[0].center().x, kBoxX, 0.5f);
    EXPECT_NEAR(o.fills[0].size.x, kTile, 0.01f);
    EXPECT_FALSE(o.edges.empty());
    EXPECT_FALSE(peek()->would_crush());
}

TEST_F(EraPeekTest, FillsOnlyWhatTheOtherEraAddsAndWarnsOncePerPeek) {
    start({kBlockLeft + 24.0f, kFloorTop});
    h_.press(EraPeek::kAction);
    h_.frames(3);
    // Three frames have passed under one press, so a warning given per frame would be counted
    // three times below.
    const EraPeek::Outline& o = peek()->outline();
    EXPECT_TRUE(o.other_is_future);
    // The block's two rows, and the box's heap.
    std::vector<rw::Rect2> tiles;
    for (const rw::Rect2& r : o.fills) {
        // The heap is one tile (16 px) wide and each row of the block three (48 px), so a limit of
        // 16.5 px keeps the rows alone.
        if (r.size.x > kTile + 0.5f) {
            tiles.push_back(r);
        }
    }
    ASSERT_EQ(tiles.size(), 2u);
    for (const rw::Rect2& r : tiles) {
        EXPECT_FLOAT_EQ(r.position.x, kBlockLeft);
        EXPECT_FLOAT_EQ(r.size.x, 3.0f * kTile);
    }
    EXPECT_EQ(cues_.count("time_switch_denied"), 1u);
    h_.release(EraPeek::kAction);
    h_.frames(1);
    EXPECT_FALSE(peek()->is_active());
    // Letting go empties the outline as well as ending the peek.
    EXPECT_TRUE(peek()->outline().fills.empty());
    h_.press(EraPeek::kAction);
    h_.frames(2);
    EXPECT_EQ(cues_.count("time_switch_denied"), 2u) << "a new peek warns again";
    // The switch's cooldown and the charge are the peek's business not at all.
    EXPECT_FALSE(level()->is_future());
    EXPECT_DOUBLE_EQ(level()->time_cooldown_timer(), 0.0);
}

} // namespace
} // namespace rewild::test
