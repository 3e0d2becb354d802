#pragma once
// The tree's interface pass, between the `input` callbacks and
// `unhandled_input` (installed as the tree's gui input hook when the first
// control enters the tree). It keeps the keyboard focus, the hovered control,
// the control that took a pointer press (it gets the motion and the release
// until the button goes up, so sliders can be dragged) and an open modal
// popup (a drop-down list).
//
// Pointer events (mouse, and the first finger on a touch screen, which acts
// as the left mouse button) go to the topmost control under the pointer whose
// mouse filter is not Ignore, in drawing order (canvas layer, z index, tree
// order). A Stop control consumes the event; a Pass control gets it and, if
// it did not accept it, so does the next control under the pointer. Event
// positions arrive in view coordinates (the app maps window pixels through
// the letterbox); each control gets them in its local coordinates.
//
// Keyboard and action events go to the focused control first; if it does not
// accept them, ui_focus_next / ui_focus_prev (Tab / Shift+Tab) move the focus
// in tree order with wrap-around and ui_up/down/left/right move it to the
// nearest control in that direction (or the explicit neighbour): left and
// right keep to the row while it has a control that way, and up or down into
// a row that the focused control spans enter it at the row's first control,
// so no control of a row is skipped. With no
// focus yet, any of them focuses the first reachable control. A consumed
// event is marked handled, so it never reaches unhandled_input. Like the
// other input passes, the interface skips controls that the tree's pause
// stops (a pause menu marks its controls to run while paused).

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"

#include <functional>
#include <vector>

namespace rw {

class InputEvent;

class Gui : public TreeSystem {
public:
    explicit Gui(SceneTree& tree);
    ~Gui() override;
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;
    static Gui& of(SceneTree& tree) { return tree.system<Gui>(); }

    Control* focus_owner() const { return focus_.get(); }
    Control* hovered() const { return hovered_.get(); }
    Control* pointer_capture() const { return capture_.get(); }
    Control* modal() const { return modal_.get(); }

    // Controls that take the pointer at a view position, topmost first.
    std::vector<Control*> controls_at(Vec2 view_position) const;
    Control* control_at(Vec2 view_position) const;
    // Controls keyboard navigation can reach, in tree order.
    std::vector<Control*> focusable_controls() const;
    // The control Tab (or Shift+Tab) moves to from `from` (nullptr: the
    // first, or the last going backwards), wrapping around; nullptr if none.
    Control* next_focus(Control* from, bool backwards) const;
    // The control ui_left/up/right/down moves to; nullptr if none lies that way.
    Control* neighbor_focus(Control* from, Side direction) const;

    // The interface pass for one event (what the tree's hook calls).
    void handle_input(InputEvent& event);

    // Opens `popup` as modal: it gets every pointer event and the key events
    // first; a press outside it calls `dismiss` (which should close it) and
    // is consumed. Closing clears it; a popup that is hidden or freed stops
    // being modal by itself.
    void open_modal(Control* popup, std::function<void()> dismiss);
    void close_modal(Control* popup);

private:
    friend class Control;
    struct Pointer;

    void add(Control* control);
    void remove(Control* control);
    void set_focus(Control* control);
    void accept_event() { accepted_ = true; }

    void handle_pointer(const Pointer& p);
    void handle_key(InputEvent& event);
    bool deliver(Control* control, InputEvent& event);
    bool deliver_pointer(Control* control, const Pointer& p);
    void set_hovered(Control* control);
    Control* live_modal();
    void relayout_all();

    SceneTree& tree_;
    std::vector<NodeRef<Control>> controls_;
    NodeRef<Control> focus_;
    NodeRef<Control> hovered_;
    NodeRef<Control> capture_;
    unsigned capture_buttons_ = 0;
    NodeRef<Control> modal_;
    std::function<void()> dismiss_;
    int touch_index_ = -1; // the finger acting as the mouse, -1 for none
    bool accepted_ = false;
    uint64_t locale_connection_ = 0;
};

} // namespace rw
