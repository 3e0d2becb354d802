// Placement by anchors and offsets, minimum sizes, and the containers.

#include "engine/i18n/translation_server.h"
#include "engine/render/view.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/theme.h"
#include "tests/engine/ui/ui_fixture.h"

namespace rw::test {
namespace {

using Layout = UiTest;

// Tests read this straight after a change without running a frame, so the layout must already be
// up to date when it is asked for.
Rect2 rect_of(const Control* c) {
    return c->get_global_rect();
}

TEST_F(Layout, AnchorsAndOffsetsPlaceEdgesInTheView) {
    // The eco panel: anchored top-right, 236 x 72, 24 px in from the right and the top.
    auto* panel = ui<Control>("EcoHud");
    panel->set_anchors_preset(LayoutPreset::TopRight);
    panel->set_offset(Side::Left, -260);
    panel->set_offset(Side::Top, 24);
    panel->set_offset(Side::Right, -24);
    panel->set_offset(Side::Bottom, 96);
    // All four edges hang from the view's top-right corner, (1280, 0): left is 1280 - 260 = 1020,
    // right is 1280 - 24 = 1256, and top and bottom are 24 and 96.
    EXPECT_EQ(rect_of(panel), Rect2(1020, 24, 236, 72));

    // The prompt strip: bottom middle, 300 x 36, 72 px above the bottom.
    auto* prompt = ui<Control>("Prompt");
    prompt->set_anchors_preset(LayoutPreset::CenterBottom);
    prompt->set_offset(Side::Left, -150);
    prompt->set_offset(Side::Top, -108);
    prompt->set_offset(Side::Right, 150);
    prompt->set_offset(Side::Bottom, -72);
    // The anchor point is (640, 720), so the left edge is 640 - 150 = 490 and the top is 720 - 108
    // = 612.
    EXPECT_EQ(rect_of(prompt), Rect2(490, 612, 300, 36));

    auto* full = ui<Control>("Full");
    full->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    EXPECT_EQ(rect_of(full), Rect2(0, 0, 1280, 720));

    // A child anchors to its parent's rectangle, and follows it when it changes.
    auto* inner = panel->add_new<Control>("Inner");
    inner->set_anchors_and_offsets_preset(LayoutPreset::FullRect, 4);
    // The margin of 4 comes off every side: 236 - 8 = 228 wide and 72 - 8 = 64 high.
    EXPECT_EQ(rect_of(inner), Rect2(1024, 28, 228, 64));
    panel->set_offset(Side::Left, -124);
    // The panel now runs from 1156 to 1256, and the inset leaves 1160 and a width of 92.
    EXPECT_EQ(rect_of(inner), Rect2(1160, 28, 92, 64));

    // The view's size drives the top controls.
    View::of(h_.tree()).set_size({640, 360});
    EXPECT_EQ(rect_of(full), Rect2(0, 0, 640, 360));
    // The offsets stay as they were while the anchor moves to x = 640, giving 640 - 124 = 516.
    EXPECT_EQ(rect_of(panel).position, Vec2(516, 24));
}

TEST_F(Layout, PresetsPlaceTheCurrentSizeAndMinimumSizesWinOverOffsets) {
    auto* box = ui<Control>("Box");
    box->set_custom_minimum_size({200, 100});
    // The preset uses the minimum size as the current size: (1280 - 200) / 2 = 540 and (720 - 100)
    // / 2 = 310.
    box->set_anchors_and_offsets_preset(LayoutPreset::Center);
    EXPECT_EQ(rect_of(box), Rect2(540, 310, 200, 100));
    box->set_anchors_and_offsets_preset(LayoutPreset::BottomRight, 10);
    // Here the margin of 10 is kept from the right and bottom edges: 1280 - 200 - 10 = 1070.
    EXPECT_EQ(rect_of(box), Rect2(1070, 610, 200, 100));
    // Offsets that ask for less than the minimum grow right and down.
    box->set_anchors_preset(LayoutPreset::TopLeft);
    // With every anchor at the top-left corner, equal offsets describe an empty rectangle at (50,
    // 50), so the whole size comes from the minimum.
    for (Side s : {Side::Left, Side::Top, Side::Right, Side::Bottom}) {
        box->set_offset(s, 50);
    }
    EXPECT_EQ(rect_of(box), Rect2(50, 50, 200, 100));
    box->set_size({300, 120});
    box->set_position({10, 20});
    EXPECT_EQ(rect_of(box), Rect2(10, 20, 300, 120));
    // Size and position are stored as offsets. The left anchor is 0, so the right offset is 10 +
    // 300.
    EXPECT_FLOAT_EQ(box->offset(Side::Right), 310);
}

TEST_F(Layout, BoxesStackWithSeparationAndShareSpareRoomByRatio) {
    auto* row = ui<HBoxContainer>("Row");
    row->set_separation(10);
    row->set_anchors_preset(LayoutPreset::TopLeft);
    row->set_offset(Side::Right, 430);
    row->set_offset(Side::Bottom, 40);
    auto* fixed = row->add_new<Control>("Fixed");
    fixed->set_custom_minimum_size({100, 20});
    auto* one = row->add_new<Control>("One");
    one->set_size_flags_horizontal(size_flags::kExpandFill);
    auto* two = row->add_new<Control>("Two");
    two->set_size_flags_horizontal(size_flags::kExpandFill);
    two->set_size_flags_stretch_ratio(2);
    // 430 - 100 - 2 * 10 = 310 spare: one third and two thirds.
    EXPECT_EQ(rect_of(fixed), Rect2(0, 0, 100, 40));
    // A third of 310 is 103.3, which lands on whole pixels as 103. The second child starts at 110
    // + 103 + 10 = 223 and runs to the row's end at 430, so it takes the rounding remainder.
    EXPECT_EQ(rect_of(one), Rect2(110, 0, 103, 40));
    EXPECT_EQ(rect_of(two), Rect2(223, 0, 207, 40));

    // A child whose minimum beats its share keeps it; the others share the rest.
    one->set_custom_minimum_size({200, 0});
    EXPECT_EQ(rect_of(one).size.x, 200);
    // What is left of the 310 after the first child takes 200.
    EXPECT_EQ(rect_of(two).size.x, 110);
    // Hidden children take no room; shrink flags keep a child at its minimum.
    one->hide();
    fixed->set_size_flags_vertical(size_flags::kShrinkCenter);
    // The hidden child's separation goes too: 430 - 100 - 10 = 320.
    EXPECT_EQ(rect_of(two), Rect2(110, 0, 320, 40));
    // Centred in the row's height: (40 - 20) / 2 = 10.
    EXPECT_EQ(rect_of(fixed), Rect2(0, 10, 100, 20));
    // The minimum counts visible children only: 100 + 10 + 0 wide, and 20 high from the fixed
    // child.
    EXPECT_EQ(row->get_combined_minimum_size(), Vec2(110, 20));
}

TEST_F(Layout, VerticalBoxAlignsItsColumnAndReportsItsMinimum) {
    auto* col = ui<VBoxContainer>("Col");
    col->set_separation(6);
    col->set_alignment(BoxAlignment::Center);
    col->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    for (int i = 0; i < 3; ++i) {
        col->add_new<Control>()->set_custom_minimum_size({50, 30});
    }
    // Three rows of 30 and two gaps of 6.
    EXPECT_EQ(col->get_combined_minimum_size(), Vec2(50, 102));
    auto* first = dynamic_cast<Control*>(col->child(0));
    // The block of 102 is centred as a whole, so it starts at (720 - 102) / 2 = 309, while each
    // row still fills the column's width.
    EXPECT_EQ(rect_of(first), Rect2(0, 309, 1280, 30));
}

TEST_F(Layout, MarginPanelAndCenterContainersWrapTheirChildren) {
    auto* center = ui<CenterContainer>("Center");
    center->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* panel = center->add_new<PanelContainer>("Panel");
    auto* margin = panel->add_new<MarginContainer>("Margin");
    margin->set_margin_all(10);
    auto* content = margin->add_new<Control>("Content");
    content->set_custom_minimum_size({300, 200});
    Vec2 frame = panel->style().margin_size();
    // Minimum sizes add up from the inside out: the content's 300 x 200, 10 on each side from the
    // margin container, then the panel style's own margins.
    Vec2 want = Vec2(320, 220) + frame;
    EXPECT_EQ(panel->get_combined_minimum_size(), want);
    EXPECT_EQ(rect_of(panel).size, want);
    EXPECT_EQ(rect_of(panel).position, ((Vec2(1280, 720) - want) * 0.5f));
    // Entries 0 and 1 of content_margin serve as the left and top insets, and the 10 is the margin
    // container's.
    Vec2 content_at = rect_of(panel).position + Vec2(panel->style().content_margin[0] + 10,
                                                     panel->style().content_margin[1] + 10);
    EXPECT_EQ(rect_of(content), Rect2(content_at, {300, 200}));
}

TEST_F(Layout, LabelsNeedTheirTextAndWrappedLabelsGrowDownward) {
    auto* col = ui<VBoxContainer>("Col");
    col->set_anchors_preset(LayoutPreset::TopLeft);
    col->set_offset(Side::Right, 200);
    auto* plain = col->add_new<Label>("Plain", "Eco points: 120");
    plain->set_font_size(18);
    Vec2 one_line = plain->get_combined_minimum_size();
    EXPECT_GT(one_line.x, 100);
    EXPECT_GT(one_line.y, 15);
    auto* empty = col->add_new<Label>("Empty");
    // The empty label keeps the default font size, so this also relies on that size giving the
    // same line height as 18.
    EXPECT_FLOAT_EQ(empty->get_combined_minimum_size().y, one_line.y)
        << "an empty label keeps one line's height";

    auto* wrapped = col->add_new<Label>("Wrapped", "The swamp remembers every step you take "
                                                   "through its reeds and water");
    wrapped->set_font_size(18);
    wrapped->set_autowrap(true);
    std::vector<std::string> lines = wrapped->lines();
    EXPECT_GE(lines.size(), 3u);
    for (const std::string& line : lines) {
        // A throwaway label measures each line at the default font size. If the 18 set above
        // changes, it has to be set here as well.
        EXPECT_LE(Label("M", line).get_combined_minimum_size().x, 200) << line;
    }
    EXPECT_GE(rect_of(wrapped).size.y, one_line.y * float(lines.size()));
    // Widening the column rewraps it onto fewer lines.
    col->set_offset(Side::Right, 900);
    EXPECT_LT(wrapped->lines().size(), lines.size());
}

} // namespace
} // namespace rw::test

namespace rw::test {
namespace {

// The key itself is the label's text, and the shown text is looked up from it, so a change of
// locale alone must resize the row.
TEST_F(Layout, TextsFollowTheLanguageAndTheirLayoutFollowsTheText) {
    auto& ts = TranslationServer::of(h_.tree());
    PoCatalogue en, ru;
    en.set("TEST_UI_TITLE", "Map");
    ru.set("TEST_UI_TITLE", "Карта местности");
    ts.add_catalogue("en", std::move(en));
    ts.add_catalogue("ru", std::move(ru));
    ts.set_locale("en");

    auto* row = ui<HBoxContainer>("Row");
    auto* title = row->add_new<Label>("Title", "TEST_UI_TITLE");
    auto* raw = row->add_new<Label>("Raw", "TEST_UI_TITLE");
    raw->set_auto_translate(false);
    auto* after = row->add_new<Control>("After");
    EXPECT_EQ(title->shown_text(), "Map");
    EXPECT_EQ(raw->shown_text(), "TEST_UI_TITLE");
    // Both values are taken before the switch, as the same controls are measured again afterwards.
    float narrow = title->size().x;
    float after_x = after->position().x;

    ts.set_locale("ru");
    EXPECT_EQ(title->shown_text(), "Карта местности");
    // The Russian title has 15 characters against 3, so doubling is a loose bound that does not
    // depend on exact glyph widths.
    EXPECT_GT(title->size().x, narrow * 2);
    EXPECT_GT(after->position().x, after_x) << "the row makes room for the longer text";
}

} // namespace
} // namespace rw::test

namespace rw::test {
namespace {

TEST_F(Layout, AThemeGivenToAPanelReachesEveryControlBelowIt) {
    auto* panel = ui<VBoxContainer>("Panel");
    auto* inner = panel->add_new<Button>("Inner");
    auto* outside = ui<Button>("Outside");
    inner->set_text("Go");
    outside->set_text("Go");
    // Starting from a copy of the default theme leaves widget_height as the only difference, and
    // both buttons show the same text, so a difference in height can come only from the theme.
    auto dense = std::make_shared<Theme>(Theme::default_theme());
    dense->widget_height = 24;
    panel->set_theme(dense);
    // Addresses are compared, so the control must use the very theme object given to the panel,
    // not an equal copy.
    EXPECT_EQ(&inner->theme(), dense.get());
    EXPECT_EQ(&outside->theme(), &Theme::default_theme());
    EXPECT_LT(inner->get_combined_minimum_size().y, outside->get_combined_minimum_size().y);
    // Clearing the panel's theme must also undo the size the inner button worked out under it.
    panel->set_theme(nullptr);
    EXPECT_EQ(inner->get_combined_minimum_size().y, outside->get_combined_minimum_size().y);
}

} // namespace
} // namespace rw::test
