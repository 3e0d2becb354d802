// The gauge's setters: clamping only when `value` is set, a floor of 0 for
// `max_value`, a redraw asked for by every setter, and the arc's sweep.

#include "game/scenes/ui/round_progress_bar.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

namespace rewild {
namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;

TEST(RoundProgressBar, ValueClampsWhenSetAndTheSweepFollowsIt) {
    struct Case {
        double max_value, value;
        double want_max, want_value, want_sweep;
    };
    const Case cases[] = {
        {100, 60, 100, 60, 0.6 * kTurn},
        {100, 150, 100, 100, kTurn}, // a full charge closes the ring
        {100, -5, 100, 0, 0},        // no arc at all
        {50, 25, 50, 25, 0.5 * kTurn},
        {0, 30, 0, 0, 0}, // only the background ring
        {-20, 30, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RoundProgressBar bar;
        bar.set_max_value(c.max_value);
        bar.set_value(c.value);
        EXPECT_EQ(bar.max_value(), c.want_max) << c.max_value << ", " << c.value;
        EXPECT_EQ(bar.value(), c.want_value) << c.max_value << ", " << c.value;
        EXPECT_NEAR(bar.sweep(), c.want_sweep, 1e-12) << c.max_value << ", " << c.value;
    }
}

TEST(RoundProgressBar, ALaterMaximumDoesNotClampTheValueAgain) {
    RoundProgressBar bar;
    bar.set_value(80);
    bar.set_max_value(40);
    EXPECT_EQ(bar.value(), 80);
    EXPECT_NEAR(bar.sweep(), 2 * kTurn, 1e-12);
    bar.set_value(80);
    EXPECT_EQ(bar.value(), 40);
}

TEST(RoundProgressBar, EverySetterAsksForARedrawEvenWithTheSameValue) {
    RoundProgressBar bar;
    const std::function<void()> setters[] = {
        [&] { bar.set_value(bar.value()); },
        [&] { bar.set_max_value(bar.max_value()); },
        [&] { bar.set_radius(bar.radius()); },
        [&] { bar.set_line_width(bar.line_width()); },
        [&] { bar.set_progress_color(bar.progress_color()); },
        [&] { bar.set_background_color(bar.background_color()); },
    };
    for (size_t i = 0; i < std::size(setters); ++i) {
        bar.clear_redraw();
        setters[i]();
        EXPECT_TRUE(bar.is_redraw_queued()) << "setter " << i;
    }
}

} // namespace
} // namespace rewild
