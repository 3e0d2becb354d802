#pragma once
// Base of every interface widget: a rectangle placed by anchors and offsets
// inside its parent control, or inside the view (1280x720 logical pixels) when
// its parent is not a control (a control under a canvas layer draws in screen
// space). Each edge sits at `anchor * parent size + offset`: a panel anchored
// to the top-right corner (anchors 1, 0, 1, 0) with offsets -260, 24, -24, 96
// is 236 x 72 px, 24 px from the right edge and 24 px below the top.
//
// Layout is worked out lazily: changing anchors, offsets, sizes, texts or
// children marks the tree of controls dirty, and the next query of a rectangle
// (or the next drawn frame) lays it out again from its top control down.
// A control is never smaller than its combined minimum size (the larger of
// `custom_minimum_size` and what its content needs); it then grows right and
// down. Inside a container, the container places it and its anchors are not
// used.
//
// Pointer and keyboard input reach controls through the tree's Gui (gui.h):
// `_gui_input` receives the events meant for this control with pointer
// positions in its own local coordinates; `accept_event` stops them there.

#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/render/canvas_item.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rw {

class Gui;
class InputEvent;
struct Theme;

enum class Side : uint8_t { Left, Top, Right, Bottom };

// What a control does with the pointer over it: Stop takes the event (it goes
// no further), Pass gives it to the control and then to whatever lies under
// it unless the control accepted it, Ignore lets it through untouched (and the
// control is never hovered).
enum class MouseFilter : uint8_t { Stop, Pass, Ignore };

// Click: focus only by pointer; All: by pointer and keyboard navigation.
enum class FocusMode : uint8_t { None, Click, All };

enum class LayoutPreset : uint8_t {
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    CenterLeft,
    CenterTop,
    CenterRight,
    CenterBottom,
    Center,
    LeftWide,
    TopWide,
    RightWide,
    BottomWide,
    VCenterWide,
    HCenterWide,
    FullRect,
};

// How a container sizes a child along one axis. Fill takes the whole cell,
// Expand asks for a share of the spare room (by `size_flags_stretch_ratio`);
// without Fill the child keeps its minimum size at the cell's start, centre
// or end.
namespace size_flags {
constexpr int kShrinkBegin = 0;
constexpr int kFill = 1;
constexpr int kExpand = 2;
constexpr int kExpandFill = kFill | kExpand;
constexpr int kShrinkCenter = 4;
constexpr int kShrinkEnd = 8;
} // namespace size_flags

class Control : public CanvasItem {
public:
    Control();
    explicit Control(std::string name);
    ~Control() override;
    const char* type_name() const override { return "Control"; }

    float anchor(Side side) const { return anchors_[int(side)]; }
    void set_anchor(Side side, float value);
    float offset(Side side) const { return offsets_[int(side)]; }
    void set_offset(Side side, float value);
    // Anchors only; offsets are kept.
    void set_anchors_preset(LayoutPreset preset);
    // Offsets that place the current size at the preset's spot, `margin`
    // pixels in from the edges it touches.
    void set_offsets_preset(LayoutPreset preset, float margin = 0);
    void set_anchors_and_offsets_preset(LayoutPreset preset, float margin = 0);

    // The rectangle within the parent control (or the view), after layout.
    Vec2 position() const;
    Vec2 size() const;
    Rect2 get_rect() const { return {position(), size()}; }
    // In the coordinates of this control's canvas (screen space under a
    // canvas layer).
    Vec2 global_position() const { return get_global_transform().origin; }
    Rect2 get_global_rect() const { return {global_position(), size()}; }
    // Move or resize by adjusting the offsets; the anchors stay.
    void set_position(Vec2 position);
    void set_size(Vec2 size);
    void set_global_position(Vec2 position);
    // The size of the area the anchors refer to.
    Vec2 parent_area_size() const;

    Transform2D get_global_transform() const override;
    Rect2 get_draw_rect() const override { return {{}, size()}; }

    Vec2 custom_minimum_size() const { return custom_min_; }
    void set_custom_minimum_size(Vec2 size);
    // What the content needs (text, children of a container, a texture).
    virtual Vec2 get_minimum_size() const { return {}; }
    Vec2 get_combined_minimum_size() const;
    // Content changed: minimum sizes and layout are worked out again.
    void update_minimum_size() { queue_layout(); }

    int size_flags_horizontal() const { return h_flags_; }
    void set_size_flags_horizontal(int flags);
    int size_flags_vertical() const { return v_flags_; }
    void set_size_flags_vertical(int flags);
    float size_flags_stretch_ratio() const { return stretch_ratio_; }
    void set_size_flags_stretch_ratio(float ratio);

    MouseFilter mouse_filter() const { return mouse_filter_; }
    void set_mouse_filter(MouseFilter filter) { mouse_filter_ = filter; }
    // Whether a local point is inside (the rectangle, unless a widget says
    // otherwise).
    virtual bool has_point(Vec2 local) const;
    // Pointer position in view coordinates to this control's local ones.
    Vec2 view_to_local(Vec2 view_position) const;
    bool is_hovered() const { return hovered_; }

    FocusMode focus_mode() const { return focus_mode_; }
    void set_focus_mode(FocusMode mode);
    void grab_focus();
    bool has_focus() const;
    void release_focus();
    // Whether keyboard navigation may move the focus here now.
    virtual bool is_focus_selectable() const;
    // Optional explicit neighbours for ui_left/up/right/down and Tab order.
    void set_focus_neighbor(Side side, Control* control) { neighbors_[int(side)] = control; }
    Control* focus_neighbor(Side side) const { return neighbors_[int(side)].get(); }
    void set_focus_next(Control* control) { focus_next_ = control; }
    Control* focus_next() const { return focus_next_.get(); }
    void set_focus_previous(Control* control) { focus_prev_ = control; }
    Control* focus_previous() const { return focus_prev_.get(); }

    // Texts set on widgets are looked up as translation keys (a text with no
    // translation shows as it is) and follow language changes.
    bool is_auto_translating() const { return auto_translate_; }
    void set_auto_translate(bool on);
    std::string translated(std::string_view text) const;

    // During _gui_input: the event goes no further (not to controls under
    // this one, not to unhandled_input).
    void accept_event();

    // The theme of the nearest control up the tree that has one of its own,
    // else the default theme. A panel can so give its controls a denser look.
    const Theme& theme() const;
    // nullptr goes back to the parent's theme.
    void set_theme(std::shared_ptr<const Theme> theme);

    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> resized;
    Signal<> minimum_size_changed;

    // The event meant for this control (see the top of this file). Public so
    // that the Gui and tests can feed it; game code overrides it.
    virtual void _gui_input(InputEvent& /*event*/) {}

protected:
    // Overrides must call this base: it re-lays out the children.
    void _children_changed() override;
    // After the rectangle changed in a layout pass (size or position).
    virtual void _rect_changed() {}
    // Places the child controls inside this control's rectangle; the default
    // follows each child's anchors. Containers override it.
    virtual void _layout_children();
    // Whether a click may give this control the focus now.
    virtual bool _accepts_click_focus() const { return focus_mode_ != FocusMode::None; }
    virtual void _hover_changed() { queue_redraw(); }
    virtual void _focus_changed() { queue_redraw(); }

    // Marks the layout (and minimum sizes up the chain) out of date.
    void queue_layout();
    // Runs the pending layout of this control's tree of controls.
    void ensure_layout() const;
    // Sets the rectangle directly (containers place their children with it).
    void set_layout_rect(Vec2 position, Vec2 size);
    Control* parent_control() const;
    // The size from the last layout pass, without running a pending one
    // (for minimum sizes that depend on the width, such as wrapped text).
    Vec2 laid_out_size() const { return size_; }

private:
    friend class Gui;
    friend class Container;

    Control* layout_root() const;
    void run_layout();
    void place_by_anchors(Vec2 parent_size);
    void offsets_for(Vec2 position, Vec2 size);
    void set_hovered(bool on);
    void connect_tree_signals();

    float anchors_[4] = {0, 0, 0, 0};
    float offsets_[4] = {0, 0, 0, 0};
    Vec2 position_;
    Vec2 size_;
    Vec2 custom_min_;
    mutable Vec2 min_cache_;
    mutable bool min_cache_valid_ = false;
    bool layout_dirty_ = true;
    bool in_layout_ = false;
    Vec2 laid_out_parent_size_{-1, -1};
    int h_flags_ = size_flags::kFill;
    int v_flags_ = size_flags::kFill;
    float stretch_ratio_ = 1.0f;
    MouseFilter mouse_filter_ = MouseFilter::Stop;
    FocusMode focus_mode_ = FocusMode::None;
    NodeRef<Control> neighbors_[4];
    NodeRef<Control> focus_next_, focus_prev_;
    bool hovered_ = false;
    bool auto_translate_ = true;
    std::shared_ptr<const Theme> theme_;
};

// Anchors (left, top, right, bottom) of a preset.
void preset_anchors(LayoutPreset preset, float out[4]);

} // namespace rw
