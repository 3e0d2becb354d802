/*
 * Fills the class registry with the interface controls, so that scene data can reach their
 * properties, signals and handlers by name. Each group function adds classes under their parents'
 * names and attaches setters; plain member functions go through the builder's own calls, while
 * enum and node path settings are built by two helper templates that write a SettingInfo straight
 * into the builder's info. Enum settings travel as an index into a name list, so the order of
 * those lists carries meaning. Control is registered first, since the other groups descend from
 * it.
 */
#include "engine/ui/ui_types.h"

#include "engine/resources/class_registry.h"
#include "engine/ui/box_container.h"
#include "engine/ui/center_container.h"
#include "engine/ui/check_button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/option_button.h"
#include "engine/ui/panel.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/texture_rect.h"

#include <array>

namespace rw {

namespace {

// Position is the value: anchors_preset and layout_preset cast the index straight to LayoutPreset,
// so "top_left" arrives as 0 and "full_rect" as 15. Inserting or reordering a name without the
// same change in that enum shifts the presets after it.
const std::vector<std::string> kPresets = {
    "top_left",     "top_right",     "bottom_left",  "bottom_right", "center_left", "center_top",
    "center_right", "center_bottom", "center",       "left_wide",    "top_wide",    "right_wide",
    "bottom_wide",  "vcenter_wide",  "hcenter_wide", "full_rect"};
const std::vector<std::string> kSizeFlags = {"shrink_begin", "fill",          "expand",
                                             "expand_fill",  "shrink_center", "shrink_end"};
// Runs parallel to kSizeFlags, entry for entry: "expand_fill" is index 3, and slot 3 here holds
// kExpandFill. Unlike the presets, the index is looked up rather than cast, so both lists must
// change together.
constexpr std::array<int, 6> kSizeFlagValues = {size_flags::kShrinkBegin,  size_flags::kFill,
                                                size_flags::kExpand,       size_flags::kExpandFill,
                                                size_flags::kShrinkCenter, size_flags::kShrinkEnd};
// Must keep the order of Side, because the loops below use one counter for both: i = 2 gives the
// suffix "right" and Side(2).
const std::array<const char*, 4> kSides = {"left", "top", "right", "bottom"};

// An enum setting through any callable fn(T&, index).
template <class T, class F>
void enum_fn(ClassBuilder<T>& b, std::string name, std::vector<std::string> names, F fn) {
    SettingInfo s;
    s.name = name;
    s.kind = SettingKind::Enum;
    s.enum_names = std::move(names);
    // fn and name are captured by value, since the stored function outlives this call. When
    // node_as yields no T for the node, the setting is skipped and fn is not called.
    s.set_value = [fn, name](Node& n, const Variant& v) {
        if (T* self = detail::node_as<T>(n, name)) {
            fn(*self, int(v.as_int()));
        }
    };
    b.info().settings[name] = std::move(s);
}

// A node path setting through any callable fn(T&, Control*).
template <class T, class F> void control_path_fn(ClassBuilder<T>& b, std::string name, F fn) {
    SettingInfo s;
    s.name = name;
    s.kind = SettingKind::NodePath;
    s.set_node = [fn, name](Node& n, Node* target) {
        auto* c = dynamic_cast<Control*>(target);
        T* self = detail::node_as<T>(n, name);
        // A null target gets past the first test with c null, so fn receives nullptr; a target
        // that is some other kind of node is refused with false. Looking at c alone could not tell
        // these two cases apart.
        if ((target && !c) || !self) {
            return false;
        }
        fn(*self, c);
        return true;
    };
    b.info().settings[name] = std::move(s);
}

void register_control(ClassRegistry& r) {
    auto b = r.add<Control>("Control", "CanvasItem");
    for (int i = 0; i < 4; ++i) {
        // A local that each lambda copies, so every setter keeps its own side after the loop has
        // moved on. The pass with i = 0 yields anchor_left, offset_left and focus_neighbor_left.
        Side side = Side(i);
        b.setting_fn<double>(std::string("anchor_") + kSides[size_t(i)],
                             [side](Control& c, double v) { c.set_anchor(side, float(v)); });
        b.setting_fn<double>(std::string("offset_") + kSides[size_t(i)],
                             [side](Control& c, double v) { c.set_offset(side, float(v)); });
        control_path_fn(b, std::string("focus_neighbor_") + kSides[size_t(i)],
                        [side](Control& c, Control* n) { c.set_focus_neighbor(side, n); });
    }
    // Shares its name list with layout_preset and differs in the setter: this one moves through
    // set_anchors_preset, the other through set_anchors_and_offsets_preset.
    enum_fn(b, "anchors_preset", kPresets,
            [](Control& c, int i) { c.set_anchors_preset(LayoutPreset(i)); });
    enum_fn(b, "layout_preset", kPresets,
            [](Control& c, int i) { c.set_anchors_and_offsets_preset(LayoutPreset(i)); });
    // The array is indexed directly, so i has to lie in 0 to 5; "shrink_center" comes in as 4 and
    // goes out as kShrinkCenter.
    enum_fn(b, "size_flags_horizontal", kSizeFlags,
            [](Control& c, int i) { c.set_size_flags_horizontal(kSizeFlagValues[size_t(i)]); });
    enum_fn(b, "size_flags_vertical", kSizeFlags,
            [](Control& c, int i) { c.set_size_flags_vertical(kSizeFlagValues[size_t(i)]); });
    enum_fn(b, "mouse_filter", {"stop", "pass", "ignore"},
            [](Control& c, int i) { c.set_mouse_filter(MouseFilter(i)); });
    enum_fn(b, "focus_mode", {"none", "click", "all"},
            [](Control& c, int i) { c.set_focus_mode(FocusMode(i)); });
    control_path_fn(b, "focus_next", [](Control& c, Control* n) { c.set_focus_next(n); });
    control_path_fn(b, "focus_previous", [](Control& c, Control* n) { c.set_focus_previous(n); });
    b.setting("position", &Control::set_position)
        .setting("size", &Control::set_size)
        .setting("custom_minimum_size", &Control::set_custom_minimum_size)
        .setting("size_flags_stretch_ratio", &Control::set_size_flags_stretch_ratio)
        .setting("auto_translate", &Control::set_auto_translate)
        .signal("mouse_entered", &Control::mouse_entered)
        .signal("mouse_exited", &Control::mouse_exited)
        .signal("focus_entered", &Control::focus_entered)
        .signal("focus_exited", &Control::focus_exited)
        .signal("resized", &Control::resized)
        .handler("grab_focus", &Control::grab_focus)
        .handler("release_focus", &Control::release_focus);
}

// A template because Panel and PanelContainer sit under different parents, Control and Container,
// and so have no common styled ancestor to carry these four settings; T picks each class's own
// setters.
template <class T> void panel_style_settings(ClassBuilder<T>& b) {
    b.setting("bg_color", &T::set_bg_color)
        .setting("border_color", &T::set_border_color)
        .setting("border_width", &T::set_border_width)
        .setting("corner_radius", &T::set_corner_radius);
}

void register_containers(ClassRegistry& r) {
    r.add<Container>("Container", "Control");
    auto box = r.add<BoxContainer>("BoxContainer", "Container");
    box.setting("separation", &BoxContainer::set_separation);
    enum_fn(box, "alignment", {"begin", "center", "end"},
            [](BoxContainer& c, int i) { c.set_alignment(BoxAlignment(i)); });
    r.add<VBoxContainer>("VBoxContainer", "BoxContainer");
    r.add<HBoxContainer>("HBoxContainer", "BoxContainer");
    auto margin = r.add<MarginContainer>("MarginContainer", "Container");
    margin.setting("margin", &MarginContainer::set_margin_all);
    for (int i = 0; i < 4; ++i) {
        Side side = Side(i);
        // set_margin needs a side as well as a value, so it cannot be bound as a plain
        // one-argument setter; the lambda supplies the side, and i = 3 gives margin_bottom.
        margin.setting_fn<double>(
            std::string("margin_") + kSides[size_t(i)],
            [side](MarginContainer& c, double v) { c.set_margin(side, float(v)); });
    }
    r.add<CenterContainer>("CenterContainer", "Container");
    auto panel = r.add<Panel>("Panel", "Control");
    panel_style_settings(panel);
    auto panel_container = r.add<PanelContainer>("PanelContainer", "Container");
    panel_style_settings(panel_container);
}

void register_text_and_pictures(ClassRegistry& r) {
    auto label = r.add<Label>("Label", "Control");
    label.setting("text", &Label::set_text)
        .setting("font_size", &Label::set_font_size)
        .setting("font_color", &Label::set_font_color)
        .setting("autowrap", &Label::set_autowrap)
        .setting("bold", &Label::set_bold)
        .setting("outline_size", &Label::set_outline_size)
        .setting("outline_color", &Label::set_outline_color);
    enum_fn(label, "horizontal_alignment", {"left", "center", "right"},
            [](Label& l, int i) { l.set_horizontal_alignment(HAlign(i)); });
    enum_fn(label, "vertical_alignment", {"top", "center", "bottom"},
            [](Label& l, int i) { l.set_vertical_alignment(VAlign(i)); });

    r.add<ColorRect>("ColorRect", "Control").setting("color", &ColorRect::set_color);
    auto tex = r.add<TextureRect>("TextureRect", "Control");
    tex.resource("texture", &TextureRect::set_texture_path)
        .setting("expand", &TextureRect::set_expand)
        .setting("flip_h", &TextureRect::set_flip_h)
        .setting("flip_v", &TextureRect::set_flip_v);
    // Another list in enum order: "keep_aspect" is index 4 and becomes StretchMode(4).
    enum_fn(tex, "stretch_mode",
            {"scale", "tile", "keep", "keep_centered", "keep_aspect", "keep_aspect_centered",
             "keep_aspect_covered"},
            [](TextureRect& t, int i) { t.set_stretch_mode(StretchMode(i)); });
}

void register_buttons(ClassRegistry& r) {
    r.add<BaseButton>("BaseButton", "Control")
        .setting("disabled", &BaseButton::set_disabled)
        .setting("toggle_mode", &BaseButton::set_toggle_mode)
        .setting("button_pressed", &BaseButton::set_pressed_no_signal)
        .signal("pressed", &BaseButton::pressed)
        .signal("toggled", &BaseButton::toggled)
        .signal("button_down", &BaseButton::button_down)
        .signal("button_up", &BaseButton::button_up);
    auto button = r.add<Button>("Button", "BaseButton");
    button.setting("text", &Button::set_text)
        .setting("font_size", &Button::set_font_size)
        .setting("flat", &Button::set_flat);
    // Casts to HAlign just as Label's horizontal_alignment does, so a change to that enum has to
    // reach both name lists.
    enum_fn(button, "alignment", {"left", "center", "right"},
            [](Button& b, int i) { b.set_alignment(HAlign(i)); });
    r.add<CheckButton>("CheckButton", "Button");
    r.add<OptionButton>("OptionButton", "Button")
        .setting("items", &OptionButton::set_items)
        .setting("selected", &OptionButton::select)
        .signal("item_selected", &OptionButton::item_selected);
}

void register_ranges(ClassRegistry& r) {
    // The value setting goes through set_value_no_signal, apart from the value_changed signal
    // registered beside it.
    r.add<Range>("Range", "Control")
        .setting("min_value", &Range::set_min)
        .setting("max_value", &Range::set_max)
        .setting("step", &Range::set_step)
        .setting("value", &Range::set_value_no_signal)
        .signal("value_changed", &Range::value_changed);
    r.add<HSlider>("HSlider", "Range")
        .setting("editable", &HSlider::set_editable)
        .setting("keyboard_step", &HSlider::set_keyboard_step);
    r.add<ProgressBar>("ProgressBar", "Range")
        .setting("show_percentage", &ProgressBar::set_show_percentage)
        .setting("fill_color", &ProgressBar::set_fill_color)
        .setting("background_color", &ProgressBar::set_background_color)
        .setting("font_size", &ProgressBar::set_font_size);
}

} // namespace

void register_ui_types(ClassRegistry& registry) {
    // Control goes first because the other groups name it as a parent. Those four do not refer to
    // one another's classes, so their order among themselves is free; within a group, a parent is
    // added before its children.
    register_control(registry);
    register_containers(registry);
    register_text_and_pictures(registry);
    register_buttons(registry);
    register_ranges(registry);
}

} // namespace rw
