// Keyboard focus: Tab order with wrap-around, directions, accept on the
// focused button, and what a consumed key leaves for unhandled_input.

#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "tests/engine/ui/ui_fixture.h"

namespace rw::test {
namespace {

class Focus : public UiTest {
protected:
    // A 2 x 2 grid of buttons: rows of an HBox inside a VBox, plus a label.
    Focus() {
        auto* col = ui<VBoxContainer>("Col");
        col->set_anchors_and_offsets_preset(LayoutPreset::TopLeft, 20);
        col->add_new<Label>("Title", "Settings");
        const char* names[2][2] = {{"A", "B"}, {"C", "D"}};
        for (auto& row_names : names) {
            auto* row = col->add_new<HBoxContainer>();
            for (const char* n : row_names) {
                auto* b = row->add_new<Button>(n, n);
                b->set_custom_minimum_size({120, 40});
                b->pressed.connect_fn(b, [this, n] { pressed_.push_back(n); });
                buttons_.push_back(b);
            }
        }
    }
    std::string focused() {
        Control* f = gui().focus_owner();
        return f ? f->name() : "";
    }
    std::vector<Button*> buttons_;
    std::vector<std::string> pressed_;
};

TEST_F(Focus, TabWalksTheTreeOrderAndWrapsBothWays) {
    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i) {
        tap(key::kTab);
        order.push_back(focused());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "D", "A"}));
    tap(key::kTab, true);
    EXPECT_EQ(focused(), "D") << "Shift+Tab goes back past the start";
    tap(key::kTab, true);
    EXPECT_EQ(focused(), "C");
    EXPECT_EQ(unhandled_presses(), 0) << "focus moves consume their keys";

    // Disabled and hidden buttons are skipped; explicit next wins.
    buttons_[1]->set_disabled(true);
    buttons_[2]->hide();
    buttons_[0]->grab_focus();
    tap(key::kTab);
    EXPECT_EQ(focused(), "D");
    buttons_[3]->set_focus_next(buttons_[0]);
    tap(key::kTab);
    EXPECT_EQ(focused(), "A");
}

TEST_F(Focus, ArrowsMoveToTheNearestControlInThatDirection) {
    tap(key::kDown);
    EXPECT_EQ(focused(), "A") << "with no focus an arrow focuses the first control";
    struct Step {
        int key;
        const char* want;
    };
    for (Step s : {Step{key::kRight, "B"}, Step{key::kDown, "D"}, Step{key::kLeft, "C"},
                   Step{key::kUp, "A"}}) {
        tap(s.key);
        EXPECT_EQ(focused(), s.want);
    }
    // Nothing further up: the key is not consumed and reaches unhandled_input.
    tap(key::kUp);
    EXPECT_EQ(focused(), "A");
    EXPECT_EQ(unhandled_presses(), 1);
    buttons_[0]->set_focus_neighbor(Side::Top, buttons_[3]);
    tap(key::kUp);
    EXPECT_EQ(focused(), "D");
}

// A settings row: a wide toggle and a short list side by side under a slider
// on the right that spans both. Down enters the row at its first control,
// though the list's centre lies nearer, and so does Up from a wider row below;
// Right and Left stay on the row, though the slider above lies nearer.
TEST_F(UiTest, DownIntoARowEntersItAtItsFirstControl) {
    auto place = [this](const char* name, float x, float y, float w) {
        auto* b = ui<Button>(name, name);
        b->set_position({x, y});
        b->set_size({w, 28});
        return b;
    };
    Button* slider = place("Slider", 560, 100, 440);
    place("Toggle", 280, 150, 413);
    place("List", 833, 150, 167);
    place("Below", 280, 200, 720);
    slider->grab_focus();
    struct Step {
        int key;
        const char* want;
    };
    for (Step s : {Step{key::kDown, "Toggle"}, Step{key::kRight, "List"},
                   Step{key::kLeft, "Toggle"}, Step{key::kUp, "Slider"}, Step{key::kDown, "Toggle"},
                   Step{key::kDown, "Below"}, Step{key::kUp, "Toggle"}}) {
        tap(s.key);
        Control* f = gui().focus_owner();
        EXPECT_EQ(f ? f->name() : "", s.want);
    }
}

TEST_F(Focus, AcceptPressesTheFocusedButtonAndNeverReachesUnhandledInput) {
    buttons_[1]->grab_focus();
    tap(key::kEnter);
    h_.key(key::kSpace, true);
    h_.key(key::kSpace, true, true); // a held key's repeat presses nothing
    h_.key(key::kSpace, false);
    EXPECT_EQ(pressed_, (std::vector<std::string>{"B", "B"}));
    EXPECT_EQ(spy_->seen.size(), 0u) << "presses, repeats and releases of accept are all taken";

    // Injected action events take the same path.
    h_.press("ui_accept");
    h_.release("ui_accept");
    EXPECT_EQ(pressed_.size(), 3u);

    // Keys the interface has no use for go on to unhandled_input.
    tap(key::kF);
    EXPECT_EQ(unhandled_presses(), 1);

    // A disabled button ignores accept, which then passes on.
    buttons_[1]->set_disabled(true);
    tap(key::kEnter);
    EXPECT_EQ(pressed_.size(), 3u);
    EXPECT_EQ(unhandled_presses(), 2);
}

TEST_F(Focus, HidingOrFreeingTheFocusedControlDropsTheFocus) {
    buttons_[0]->grab_focus();
    EXPECT_TRUE(buttons_[0]->has_focus());
    buttons_[0]->hide();
    EXPECT_EQ(gui().focus_owner(), nullptr);
    buttons_[3]->grab_focus();
    buttons_[3]->queue_free();
    h_.frames(1);
    EXPECT_EQ(gui().focus_owner(), nullptr);
    // A label cannot take the focus.
    layer_->get_node_as<Label>("Col/Title")->grab_focus();
    EXPECT_EQ(gui().focus_owner(), nullptr);
}

} // namespace
} // namespace rw::test
