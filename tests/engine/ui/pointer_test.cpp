// Pointer input: hover, click, capture, mouse filters, touch, canvas layers.

#include "engine/ui/button.h"
#include "engine/ui/check_button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/panel.h"
#include "tests/engine/ui/ui_fixture.h"

namespace rw::test {
namespace {

class Pointer : public UiTest {
protected:
    Pointer() {
        button_ = ui<Button>("Play", "Play");
        button_->set_position({100, 100});
        button_->set_size({200, 50});
        button_->pressed.connect_fn(button_, [this] { ++presses_; });
        button_->mouse_entered.connect_fn(button_, [this] { ++entered_; });
        button_->mouse_exited.connect_fn(button_, [this] { ++exited_; });
    }
    // A rectangle over the button with the given filter.
    ColorRect* overlay(MouseFilter filter) {
        auto* r = ui<ColorRect>("Overlay", Color(0, 0, 0, 0.5f));
        r->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
        r->set_mouse_filter(filter);
        return r;
    }
    Button* button_;
    int presses_ = 0, entered_ = 0, exited_ = 0;
};

TEST_F(Pointer, ClickPressesAndHoverEntersAndExitsOnce) {
    mouse_move({150, 120});
    mouse_move({160, 125});
    EXPECT_EQ(entered_, 1);
    EXPECT_TRUE(button_->is_hovered());
    EXPECT_EQ(button_->state(), ButtonState::Hover);
    mouse_button({160, 125}, true);
    EXPECT_EQ(button_->state(), ButtonState::Pressed);
    EXPECT_EQ(presses_, 0) << "a click completes on release";
    mouse_button({160, 125}, false);
    EXPECT_EQ(presses_, 1);
    EXPECT_TRUE(button_->has_focus()) << "a click focuses the button";
    mouse_move({500, 500});
    EXPECT_EQ(exited_, 1);
    EXPECT_FALSE(button_->is_hovered());
    EXPECT_EQ(unhandled_presses(), 0);

    // Pressing on the button and letting go elsewhere is no click; the
    // button kept the pointer meanwhile, so nothing reached the game.
    mouse_button({150, 120}, true);
    mouse_move({600, 600}, true);
    EXPECT_EQ(button_->state(), ButtonState::Normal);
    mouse_button({600, 600}, false);
    EXPECT_EQ(presses_, 1);
    EXPECT_EQ(unhandled_presses(), 0);
    // A click on empty space belongs to the game.
    click({700, 600});
    EXPECT_EQ(unhandled_presses(), 1);
}

TEST_F(Pointer, MouseFiltersDecideWhoSeesThePointer) {
    struct Case {
        MouseFilter filter;
        int presses;
        bool reaches_game;
    };
    // Stop takes everything under it; Pass and Ignore let the button have it.
    for (Case c : {Case{MouseFilter::Stop, 0, false}, Case{MouseFilter::Pass, 1, false},
                   Case{MouseFilter::Ignore, 1, false}}) {
        presses_ = 0;
        spy_->presses = 0;
        ColorRect* over = overlay(c.filter);
        click({150, 120});
        EXPECT_EQ(presses_, c.presses) << int(c.filter);
        EXPECT_EQ(unhandled_presses() > 0, c.reaches_game) << int(c.filter);
        // Over empty space only Stop keeps the click from the game.
        spy_->presses = 0;
        click({700, 600});
        EXPECT_EQ(unhandled_presses() > 0, c.filter != MouseFilter::Stop) << int(c.filter);
        over->queue_free();
        h_.frames(1);
    }
}

TEST_F(Pointer, APassControlThatAcceptsKeepsTheEvent) {
    struct Taker : ColorRect {
        int seen = 0;
        void _gui_input(InputEvent& e) override {
            if (dynamic_cast<InputEventMouseButton*>(&e)) {
                ++seen;
                accept_event();
            }
        }
    };
    auto* taker = ui<Taker>();
    taker->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    taker->set_mouse_filter(MouseFilter::Pass);
    click({150, 120});
    EXPECT_EQ(taker->seen, 2);
    EXPECT_EQ(presses_, 0);
}

TEST_F(Pointer, DisabledButtonsIgnoreClicksButStillStopThem) {
    button_->set_disabled(true);
    click({150, 120});
    EXPECT_EQ(presses_, 0);
    EXPECT_FALSE(button_->has_focus());
    EXPECT_EQ(button_->state(), ButtonState::Disabled);
    EXPECT_EQ(unhandled_presses(), 0);
}

TEST_F(Pointer, ThePauseStopsControlsThatDoNotRunWhilePaused) {
    h_.tree().set_paused(true);
    click({150, 120});
    EXPECT_EQ(presses_, 0);
    button_->set_process_mode(ProcessMode::WhenPaused);
    click({150, 120});
    tap(key::kEnter);
    EXPECT_EQ(presses_, 2);
}

TEST_F(Pointer, TogglesFlipAndTellTheirNewStateBeforePressed) {
    auto* toggle = ui<CheckButton>("Fullscreen", "Full screen");
    toggle->set_position({100, 300});
    toggle->set_size({300, 40});
    std::vector<std::string> heard;
    toggle->toggled.connect_fn(toggle, [&](bool on) { heard.push_back(on ? "on" : "off"); });
    toggle->pressed.connect_fn(toggle, [&] { heard.push_back("pressed"); });
    click({200, 320});
    tap(key::kEnter); // it has the focus from the click
    EXPECT_EQ(heard, (std::vector<std::string>{"on", "pressed", "off", "pressed"}));
    // From code: toggled when it changes, nothing without a change or with no_signal.
    toggle->set_pressed(true);
    toggle->set_pressed(true);
    toggle->set_pressed_no_signal(false);
    EXPECT_EQ(heard.size(), 5u);
    EXPECT_FALSE(toggle->is_pressed());
}

TEST_F(Pointer, FirstFingerActsAsTheMouseAndOtherFingersPassBy) {
    touch({700, 600}, true, 0); // finger 0 on empty space (the joystick, say)
    touch({150, 120}, true, 1);
    touch({150, 120}, false, 1);
    EXPECT_EQ(presses_, 0);
    touch({700, 600}, false, 0);
    touch({150, 120}, true, 2);
    EXPECT_EQ(entered_, 1);
    touch({150, 120}, false, 2);
    EXPECT_EQ(presses_, 1);
    EXPECT_FALSE(button_->is_hovered()) << "a lifted finger hovers nothing";
}

TEST_F(Pointer, LayersOffsetsAndDrawingOrderPickTheTopControl) {
    layer_->set_offset({50, 0});
    mouse_move({140, 120}); // 90 in the layer: left of the button
    EXPECT_EQ(entered_, 0);
    mouse_move({160, 120});
    EXPECT_EQ(entered_, 1);

    // A higher layer's control lies on top of a lower one's.
    auto* top = h_.add<CanvasLayer>("Top");
    top->set_layer(5);
    auto* cover = top->add_new<Panel>("Cover");
    cover->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    EXPECT_EQ(gui().control_at({160, 120}), cover);
    // A higher z index within one canvas beats tree order.
    top->hide();
    EXPECT_EQ(gui().control_at({160, 120}), button_);
    auto* under = ui<Panel>("Under");
    under->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    EXPECT_EQ(gui().control_at({160, 120}), under);
    button_->set_z_index(1);
    EXPECT_EQ(gui().control_at({160, 120}), button_);
}

} // namespace
} // namespace rw::test
