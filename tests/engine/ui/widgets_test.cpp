// Sliders, drop-down lists and ranges, by keyboard and by pointer.

#include "engine/ui/h_slider.h"
#include "engine/ui/option_button.h"
#include "engine/ui/popup_list.h"
#include "engine/ui/progress_bar.h"
#include "tests/engine/ui/ui_fixture.h"

namespace rw::test {
namespace {

using Widgets = UiTest;

// Drives sliders, ranges and drop-down lists with made-up key, mouse and touch events and compares
// the control's state, the signals it sent and the presses that got past it to unhandled_input.
// Signal handlers append to lists, so the checks cover order and repeats as well as the last
// value. Within the slider and dropdown tests the steps build on each other: each starts from the
// value, focus or selection that the one before left. The range test needs no tree and works on
// bare controls.
TEST_F(Widgets, SliderMovesByKeyboardAndByDragAndSaysSoOnlyOnChange) {
    auto* slider = ui<HSlider>("Master");
    slider->set_min(0);
    slider->set_max(1);
    slider->set_step(0.01);
    slider->set_value_no_signal(0.5);
    slider->set_position({100, 100});
    slider->set_size({220, 40});
    std::vector<double> heard;
    slider->value_changed.connect_fn(slider, [&](double v) { heard.push_back(v); });

    slider->grab_focus();
    // A key moves the value by 0.05 here, five steps of 0.01, so it goes 0.5, 0.55, 0.50, 0.45.
    tap(key::kRight);
    h_.key(key::kLeft, true);
    h_.key(key::kLeft, true, true); // held: repeats keep moving
    h_.key(key::kLeft, false);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NEAR(heard[0], 0.55, 1e-9);
    EXPECT_NEAR(heard[2], 0.45, 1e-9);
    EXPECT_EQ(unhandled_presses(), 0);
    tap(key::kDown);
    EXPECT_EQ(unhandled_presses(), 1) << "up and down are not the slider's";
    EXPECT_TRUE(slider->has_focus());

    // The track runs from the grabber's radius (10) to the width less it.
    heard.clear();
    // The track is 220 - 2 * 10 = 200 wide and starts at x 110: a pointer at 110 gives 0, at 210
    // it gives 100 / 200 = 0.5, and 900 is clamped to 1.
    Vec2 start{100 + 10, 120};
    mouse_button(start, true);
    EXPECT_DOUBLE_EQ(slider->value(), 0.0) << "a press jumps the grabber under the pointer";
    mouse_move({100 + 110, 120}, true);
    EXPECT_DOUBLE_EQ(slider->value(), 0.5);
    mouse_move({900, 400}, true); // dragging past the end, even off the slider
    EXPECT_DOUBLE_EQ(slider->value(), 1.0);
    mouse_button({900, 400}, false);
    mouse_move(start); // released: moving no longer drags
    EXPECT_DOUBLE_EQ(slider->value(), 1.0);
    EXPECT_EQ(heard, (std::vector<double>{0.0, 0.5, 1.0}));

    // A slider that is not editable ignores both.
    slider->set_editable(false);
    mouse_button(start, true);
    mouse_button(start, false);
    slider->grab_focus();
    tap(key::kLeft);
    EXPECT_DOUBLE_EQ(slider->value(), 1.0);
}

TEST_F(Widgets, RangesClampAndSnapWhateverOrderTheirSettingsCome) {
    ProgressBar bar;
    bar.set_value(70); // before the maximum that makes it a fraction
    bar.set_max(1);
    // The 70 is remembered and just reads as 1 for now, so raising the maximum to 100 brings it
    // back. That is what lets a scene give these settings in any order.
    EXPECT_DOUBLE_EQ(bar.value(), 1.0);
    bar.set_max(100);
    EXPECT_DOUBLE_EQ(bar.value(), 70.0);
    EXPECT_DOUBLE_EQ(bar.ratio(), 0.7);

    HSlider s;
    s.set_value_no_signal(0.7);
    s.set_max(1);
    EXPECT_DOUBLE_EQ(s.value(), 1.0) << "the default step of 1 snaps";
    s.set_step(0.1);
    EXPECT_NEAR(s.value(), 0.7, 1e-9);
    s.set_value(-3);
    EXPECT_DOUBLE_EQ(s.value(), 0.0);
}

class Dropdown : public UiTest {
protected:
    Dropdown() {
        opt_ = ui<OptionButton>("ResolutionOptions");
        for (const char* item : {"1280x720", "1600x900", "1920x1080"}) {
            opt_->add_item(item);
        }
        opt_->set_position({100, 100});
        opt_->set_size({240, 40});
        opt_->item_selected.connect_fn(opt_, [this](int64_t i) { chosen_.push_back(i); });
        opt_->pressed.connect_fn(opt_, [this] { ++pressed_; });
    }
    // item_rect() is relative to the list, so the list's position is added to get a point to
    // click. The tests call this while the list is open.
    Vec2 item_centre(int i) {
        PopupList* p = opt_->popup();
        return p->get_global_rect().position + p->item_rect(i).center();
    }
    OptionButton* opt_;
    std::vector<int64_t> chosen_;
    int pressed_ = 0;
};

TEST_F(Dropdown, SelectFromCodeSaysNothing) {
    opt_->select(0);
    opt_->select(2);
    EXPECT_EQ(opt_->selected(), 2);
    EXPECT_EQ(opt_->text(), "1920x1080");
    // Three items make 0 to 2 valid; 7 is logged and leaves the selection alone.
    opt_->select(7);
    EXPECT_EQ(opt_->selected(), 2);
    EXPECT_TRUE(h_.log().contains("no item 7"));
    EXPECT_TRUE(chosen_.empty());
}

TEST_F(Dropdown, KeyboardOpensMovesChoosesAndCancels) {
    opt_->select(0);
    opt_->grab_focus();
    tap(key::kEnter);
    ASSERT_TRUE(opt_->is_popup_open());
    EXPECT_EQ(pressed_, 1) << "opening counts as pressing the button";
    EXPECT_EQ(opt_->popup()->highlighted(), 0);
    tap(key::kDown);
    tap(key::kDown);
    tap(key::kDown); // wraps to the top
    tap(key::kDown);
    // The highlight has gone 0, 1, 2, 0, 1; this takes it to 2, which Enter then chooses.
    tap(key::kTab); // Tab also walks the list, and never leaves it
    EXPECT_TRUE(opt_->has_focus());
    tap(key::kEnter);
    EXPECT_FALSE(opt_->is_popup_open());
    EXPECT_EQ(chosen_, (std::vector<int64_t>{2}));
    EXPECT_EQ(opt_->selected(), 2);
    EXPECT_TRUE(opt_->has_focus());

    // Cancel closes without a choice; choosing the selected item still tells.
    tap(key::kEnter);
    tap(key::kUp);
    tap(key::kEscape);
    EXPECT_FALSE(opt_->is_popup_open());
    EXPECT_EQ(opt_->selected(), 2);
    // The list opens again at the selected item 2, not at the 1 that Up had reached before Escape,
    // so the second Enter chooses 2.
    tap(key::kEnter);
    tap(key::kEnter);
    EXPECT_EQ(chosen_, (std::vector<int64_t>{2, 2}));
    EXPECT_EQ(unhandled_presses(), 0);
}

TEST_F(Dropdown, PointerOpensHighlightsAndChooses) {
    click({150, 120});
    ASSERT_TRUE(opt_->is_popup_open());
    Rect2 list = opt_->popup()->get_global_rect();
    EXPECT_GE(list.position.y, 140) << "the list opens under the button";
    mouse_move(item_centre(1));
    EXPECT_EQ(opt_->popup()->highlighted(), 1);
    click(item_centre(1));
    EXPECT_FALSE(opt_->is_popup_open());
    EXPECT_EQ(chosen_, (std::vector<int64_t>{1}));
    EXPECT_EQ(opt_->text(), "1600x900");

    // A press outside closes the list and goes no further.
    click({150, 120});
    ASSERT_TRUE(opt_->is_popup_open());
    click({900, 600});
    EXPECT_FALSE(opt_->is_popup_open());
    EXPECT_EQ(chosen_.size(), 1u);
    EXPECT_EQ(unhandled_presses(), 0);
    // Touch works the same way.
    touch({150, 120}, true);
    touch({150, 120}, false);
    ASSERT_TRUE(opt_->is_popup_open());
    touch(item_centre(2), true);
    touch(item_centre(2), false);
    EXPECT_EQ(chosen_, (std::vector<int64_t>{1, 2}));
}

TEST_F(Dropdown, ListOpensAboveWhenThereIsNoRoomBelowAndDiesWithItsButton) {
    // The button now ends at 700 in a view 720 high, which leaves 20 pixels below it, too few for
    // three rows.
    opt_->set_position({100, 660});
    click({150, 680});
    ASSERT_TRUE(opt_->is_popup_open());
    EXPECT_LE(opt_->popup()->get_global_rect().end().y, 660);
    opt_->hide();
    EXPECT_FALSE(opt_->is_popup_open());
    // A list still modal after its button was hidden would go on catching input meant for other
    // controls.
    EXPECT_EQ(gui().modal(), nullptr);
    opt_->show();
    click({150, 680});
    opt_->queue_free();
    // queue_free() puts the removal off, so a frame has to run before the button and its open list
    // are gone.
    h_.frames(1);
    EXPECT_EQ(gui().modal(), nullptr);
    click({150, 680});
    EXPECT_EQ(unhandled_presses(), 1) << "nothing is left to stop the pointer";
}

} // namespace
} // namespace rw::test
