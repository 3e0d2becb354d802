/*
 * Drives tweens with chosen frame lengths and checks the values, callbacks and signals that
 * result. The fixture puts one Box node into a harness tree, and frame() advances that tree once
 * without physics steps, so expected values follow from the sum of the deltas. The tests build a
 * tween from steps, advance it and read the property back, covering start values, step order,
 * leftover time, loops, pauses and lifetime. The easing test needs no tree and calls the weight
 * function directly.
 */
#include "engine/scene/tween.h"

#include "tests/support/harness.h"
#include "tests/support/signal_spy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rw {
namespace {

// A node with a plain property to animate.
class Box : public Node {
public:
    double x = 0.0;
    Vec2 pos;
    double get_x() const { return x; }
    void set_x(double v) { x = v; }
    Vec2 position() const { return pos; }
    void set_position(Vec2 p) { pos = p; }
};

constexpr double kQuarter = 0.25; // exact in binary, so sums of deltas are exact

// Members are initialised in the order they are declared, so h must stay above box, which is
// created through it.
struct TweenTest : ::testing::Test {
    test::Harness h;
    Box* box = h.add<Box>();
    void frame(double delta = kQuarter) { h.tree().step_frame(delta, 0); }
};

TEST_F(TweenTest, StartValueIsReadWhenTheTweenFirstAdvances) {
    box->create_tween()->tween_property(box, &Box::get_x, &Box::set_x, 10.0, 1.0);
    box->x = 6.0; // set after creating: this is where it begins
    // A quarter of the way from 6 to 10 is 7. A start value taken at creation would have been 0
    // and given 2.5.
    frame();
    EXPECT_DOUBLE_EQ(box->x, 7.0);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameFirstAdvancesInTheNextFrame) {
    struct Starter : Box {
        void _process(double) override {
            // The flag limits this to one tween. Without it every frame would add another one for
            // the same property.
            if (!started) {
                started = true;
                create_tween()->tween_property(this, &Box::get_x, &Box::set_x, 1.0, 1.0);
            }
        }
        bool started = false;
    };
    auto* s = h.add<Starter>();
    frame();
    EXPECT_DOUBLE_EQ(s->x, 0.0);
    frame();
    EXPECT_DOUBLE_EQ(s->x, 0.25);
}

TEST_F(TweenTest, NewestTweenWinsOnASharedPropertyAndTheOlderContinuesAfter) {
    box->create_tween()->tween_property(box, &Box::get_x, &Box::set_x, 10.0, 1.0);
    box->create_tween()->tween_property(box, &Box::get_x, &Box::set_x, 100.0, 0.5);
    std::vector<double> seen;
    // In frame 2 the new tween ends at 100, written after the older one's 5. From frame 3 the
    // older one writes alone, from its own start and elapsed time: 0.75 of the way from 0 to 10 is
    // 7.5, with no trace of the 100.
    for (int i = 0; i < 4; ++i) {
        frame();
        seen.push_back(box->x);
    }
    // Frame 1: the old one moves to 2.5, the new one starts there and goes halfway to 100.
    EXPECT_EQ(seen, (std::vector<double>{51.25, 100.0, 7.5, 10.0}));
}

TEST_F(TweenTest, StepsRunInSequenceAndCarryLeftoverTime) {
    double y = 0.0;
    std::vector<std::string> calls;
    auto* t = box->create_tween();
    // Not a multiple of the frame length, so this step ends in the middle of the second frame: 0.5
    // - 0.375 leaves 0.125 s for the next step.
    t->tween_property(box, &Box::get_x, &Box::set_x, 1.0, 0.375);
    t->tween_property([&] { return y; }, [&](double v) { y = v; }, 1.0, 1.0);
    t->tween_interval(0.25);
    t->tween_callback([&] { calls.push_back("done"); });
    frame();
    EXPECT_DOUBLE_EQ(box->x, 0.25 / 0.375);
    EXPECT_DOUBLE_EQ(y, 0.0);
    frame(); // 0.125 s left over from the first step moves y
    EXPECT_DOUBLE_EQ(box->x, 1.0);
    EXPECT_DOUBLE_EQ(y, 0.125);
    frame(0.875); // y ends with 0 s left: the interval waits for the next frame
    EXPECT_DOUBLE_EQ(y, 1.0);
    // Only half of the 0.25 s interval has passed, so the callback must still wait.
    frame(0.125);
    EXPECT_TRUE(calls.empty());
    frame(0.25); // the interval ends with 0.125 s left, enough for the callback
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
}

TEST_F(TweenTest, ParallelJoinsThePreviousStep) {
    double y = 0.0;
    auto* t = box->create_tween();
    t->tween_property(box, &Box::get_x, &Box::set_x, 1.0, 0.5);
    // parallel() ties just the next step to the one before. Both start at 0 s, so after 0.25 s the
    // 0.5 s step is halfway and the 1 s step a quarter through.
    t->parallel()->tween_property([&] { return y; }, [&](double v) { y = v; }, 1.0, 1.0);
    frame();
    EXPECT_DOUBLE_EQ(box->x, 0.5);
    EXPECT_DOUBLE_EQ(y, 0.25);

    double a = 0.0, b = 0.0;
    auto* all = box->create_tween()->set_parallel();
    all->tween_property([&] { return a; }, [&](double v) { a = v; }, 1.0, 1.0);
    all->tween_property([&] { return b; }, [&](double v) { b = v; }, 1.0, 1.0);
    // chain() ends the parallel group, so this step waits until both steps above are done. It then
    // reads a as its start value.
    all->chain()->tween_property([&] { return a; }, [&](double v) { a = v; }, 0.0, 1.0);
    frame();
    EXPECT_DOUBLE_EQ(a, 0.25);
    EXPECT_DOUBLE_EQ(b, 0.25);
    frame(0.75);
    // The previous frame brought a to exactly 1.0 with no time left over. Half of the 1 s step
    // back to 0 then gives 0.5.
    frame(0.5);
    EXPECT_DOUBLE_EQ(a, 0.5);
}

TEST_F(TweenTest, FinishedOnceThenTheTweenIsFreed) {
    Tween* t = box->create_tween();
    t->tween_property(box, &Box::position, &Box::set_position, Vec2{4, 8}, 0.5);
    test::SignalSpy<> finished(t->finished);
    // The tween is freed once it has finished, so the raw pointer t must not be used after that.
    // The reference can still be asked whether its object exists.
    NodeRef<Tween> ref(t);
    frame();
    EXPECT_TRUE(ref->is_running());
    EXPECT_EQ(box->pos, (Vec2{2, 4}));
    frame();
    // One frame more than the tween needs, to show that finished is not emitted again.
    frame();
    EXPECT_EQ(finished.count(), 1u);
    EXPECT_FALSE(ref.is_valid());
    EXPECT_EQ(h.tree().tween_count(), 0u);
}

TEST_F(TweenTest, KillStopsWithoutFinishedAndLoopsRepeat) {
    int finished = 0;
    Tween* t = box->create_tween();
    t->tween_property(box, &Box::get_x, &Box::set_x, 1.0, 1.0);
    t->finished.connect_fn(nullptr, [&] { ++finished; });
    frame();
    t->kill();
    frame();
    EXPECT_DOUBLE_EQ(box->x, 0.25);
    EXPECT_EQ(finished, 0);

    int calls = 0;
    auto* loop = box->create_tween()->set_loops(3);
    loop->tween_interval(0.25);
    loop->tween_callback([&] { ++calls; });
    loop->finished.connect_fn(nullptr, [&] { ++finished; });
    // One long frame has room for all three passes of 0.25 s. The callback runs in each pass, but
    // finished comes once, after the last.
    frame(10.0);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, DiesWithItsNodeAndFollowsItsPause) {
    auto* other = h.add<Box>();
    // The tween belongs to other but animates box, which shows that pause and lifetime follow the
    // owner and not the target.
    Tween* t = other->create_tween();
    t->tween_property(box, &Box::get_x, &Box::set_x, 1.0, 1.0);
    NodeRef<Tween> ref(t);
    h.tree().set_paused(true);
    frame();
    EXPECT_DOUBLE_EQ(box->x, 0.0);
    h.tree().set_paused(false);
    frame();
    EXPECT_DOUBLE_EQ(box->x, 0.25);
    other->queue_free(); // still advances in this frame, freed at its end
    frame();
    EXPECT_FALSE(ref.is_valid());
    // The value stays at the 0.5 reached in the frame of the free, since no tween is left to move
    // it.
    frame();
    EXPECT_DOUBLE_EQ(box->x, 0.5);
}

TEST_F(TweenTest, AFreedTargetIsLeftAloneAndTheTweenGoesOn) {
    auto* target = h.add<Box>();
    bool called = false;
    auto* t = box->create_tween();
    t->tween_property(target, &Box::get_x, &Box::set_x, 1.0, 1.0);
    t->tween_callback([&] { called = true; });
    target->queue_free();
    frame();
    // Two frames make 0.5 s, less than the 1 s step. The callback is reached only because the step
    // of a freed target ends early.
    frame();
    EXPECT_TRUE(called);
}

TEST(Easing, EndsAreFixedAndCurvesHaveTheirShape) {
    // The loops rely on the enumerators being consecutive from 0, with Bounce and OutIn last. A
    // value added after those would not be covered.
    for (int tr = 0; tr <= static_cast<int>(TransitionType::Bounce); ++tr) {
        for (int e = 0; e <= static_cast<int>(EaseType::OutIn); ++e) {
            auto trans = static_cast<TransitionType>(tr);
            auto ease = static_cast<EaseType>(e);
            EXPECT_NEAR(ease_weight(trans, ease, 0.0), 0.0, 1e-9) << tr << " " << e;
            EXPECT_NEAR(ease_weight(trans, ease, 1.0), 1.0, 1e-9) << tr << " " << e;
        }
    }
    // Quad out at 0.5 is 1 - 0.5 * 0.5 = 0.75. Cubic in-out squeezes a full ease-in into the first
    // half, so at 0.25 it is (2 * 0.25)^3 / 2 = 0.0625.
    struct Case {
        TransitionType trans;
        EaseType ease;
        double t, expected;
    } cases[] = {
        {TransitionType::Linear, EaseType::InOut, 0.3, 0.3},
        {TransitionType::Quad, EaseType::In, 0.5, 0.25},
        {TransitionType::Quad, EaseType::Out, 0.5, 0.75},
        {TransitionType::Cubic, EaseType::InOut, 0.25, 0.0625},
        {TransitionType::Sine, EaseType::InOut, 0.5, 0.5},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ease_weight(c.trans, c.ease, c.t), c.expected, 1e-9);
    }
    EXPECT_LT(ease_weight(TransitionType::Back, EaseType::In, 0.2), 0.0);     // pulls back first
    EXPECT_GT(ease_weight(TransitionType::Elastic, EaseType::Out, 0.2), 1.0); // overshoots
}

} // namespace
} // namespace rw
