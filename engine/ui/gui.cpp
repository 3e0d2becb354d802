/*
 * Routes input events to controls and keeps track of which one has the focus, the hover, the
 * pressed pointer and the modal role. Events arrive through a hook on the scene tree; handle_input
 * turns mouse and touch events into one Pointer form and sends everything else to handle_key. A
 * pointer event goes to an open modal first, then to the control that captured a press, then to
 * the controls under it from the top down. A key goes to the modal or the focused control, and may
 * move the focus if that control does not accept it. Controls are held through handles that read
 * as null once the node is freed, so they are tested before use.
 */
#include "engine/ui/gui.h"

#include "engine/i18n/translation_server.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/input/keys.h"
#include "engine/ui/gui_order.h"

#include <algorithm>

namespace rw {

// A pointer event in the form the widgets see: a mouse button or a motion.
struct Gui::Pointer {
    enum Kind { Button, Motion } kind = Motion;
    Vec2 position;
    // Touch events leave this at its default, so a finger acts as the left button.
    int button = mouse::kLeft;
    bool pressed = false;
    unsigned mask = 0;
    bool touch = false;

    // Outside a modal, other buttons are still delivered but neither move the focus nor start a
    // capture.
    bool is_click_button() const {
        return button == mouse::kLeft || button == mouse::kRight || button == mouse::kMiddle;
    }
};

Gui::Gui(SceneTree& tree) : tree_(tree) {
    // Events must carry the tree's action map for ui_accept and friends.
    Input::of(tree);
    tree.set_gui_input_hook([this](InputEvent& e) { handle_input(e); });
    // Connected without an owner, so the id is kept for the destructor to disconnect. Translated
    // texts can change size, hence the new layout.
    locale_connection_ = TranslationServer::of(tree).locale_changed.connect_fn(
        nullptr, [this](const std::string&) { relayout_all(); });
}

// Both callbacks hold `this` and would otherwise call into a destroyed Gui. The tree must still be
// alive here.
Gui::~Gui() {
    TranslationServer::of(tree_).locale_changed.disconnect_id(locale_connection_);
    tree_.set_gui_input_hook(nullptr);
}

void Gui::add(Control* control) {
    std::erase_if(controls_, [](const NodeRef<Control>& r) { return !r; });
    controls_.emplace_back(control);
}

// Takes every role away from a control that leaves the tree. This is silent: focus_exited is not
// emitted and the modal's dismiss callback is not called.
void Gui::remove(Control* control) {
    std::erase_if(controls_, [control](const NodeRef<Control>& r) { return !r || r == control; });
    if (focus_ == control) {
        focus_.reset();
    }
    if (hovered_ == control) {
        hovered_.reset();
    }
    if (capture_ == control) {
        capture_.reset();
        capture_buttons_ = 0;
    }
    if (modal_ == control) {
        modal_.reset();
        dismiss_ = nullptr;
    }
}

void Gui::relayout_all() {
    for (auto& ref : controls_) {
        if (Control* c = ref.get()) {
            // Called on each control because queue_layout clears cached sizes only from a control
            // upwards.
            c->queue_layout();
        }
    }
}

void Gui::set_focus(Control* control) {
    Control* old = focus_.get();
    if (old == control) {
        return;
    }
    // Changed before anyone is told, so has_focus already gives the new answer in the callbacks.
    // The old control hears first, then the new one; null just clears the focus. The focus mode is
    // not checked here but by callers such as grab_focus.
    focus_ = control;
    if (old) {
        old->_focus_changed();
        old->focus_exited.emit();
    }
    if (control) {
        control->_focus_changed();
        control->focus_entered.emit();
    }
}

void Gui::set_hovered(Control* control) {
    Control* old = hovered_.get();
    if (old == control) {
        return;
    }
    hovered_ = control;
    if (old) {
        old->set_hovered(false);
    }
    if (control) {
        control->set_hovered(true);
    }
}

// Replaces an earlier modal without calling its dismiss callback.
void Gui::open_modal(Control* popup, std::function<void()> dismiss) {
    modal_ = popup;
    dismiss_ = std::move(dismiss);
    set_hovered(nullptr);
}

void Gui::close_modal(Control* popup) {
    // A late call from a popup that has since been replaced leaves the newer one open.
    if (modal_ == popup) {
        modal_.reset();
        dismiss_ = nullptr;
    }
}

Control* Gui::live_modal() {
    Control* m = modal_.get();
    // A popup hidden by itself or through an ancestor counts as closed, and its dismiss callback
    // is dropped uncalled.
    if (m && !m->is_visible_in_tree()) {
        modal_.reset();
        dismiss_ = nullptr;
        return nullptr;
    }
    return m;
}

std::vector<Control*> Gui::controls_at(Vec2 view_position) const {
    std::vector<Control*> hits;
    for (const auto& ref : controls_) {
        Control* c = ref.get();
        // Controls that fail one of these tests are left out altogether, so the pointer reaches
        // what lies beneath them.
        if (!c || !c->is_inside_tree() || c->mouse_filter() == MouseFilter::Ignore ||
            !c->is_visible_in_tree() || !c->can_process()) {
            continue;
        }
        if (c->has_point(c->view_to_local(view_position))) {
            hits.push_back(c);
        }
    }
    sort_topmost_first(hits);
    return hits;
}

Control* Gui::control_at(Vec2 view_position) const {
    auto hits = controls_at(view_position);
    return hits.empty() ? nullptr : hits.front();
}

bool Gui::deliver(Control* control, InputEvent& event) {
    // Reset for each delivery so an earlier control's answer does not count for this one. After
    // the call only the Gui's own flag is read, as the control may be gone.
    accepted_ = false;
    control->_gui_input(event);
    return accepted_;
}

// Builds a new event for each receiver, because the position is in that control's own coordinates.
// Touch therefore reaches widgets as mouse events.
bool Gui::deliver_pointer(Control* control, const Pointer& p) {
    Vec2 local = control->view_to_local(p.position);
    const InputMap* map = &Input::of(tree_).map();
    if (p.kind == Pointer::Button) {
        InputEventMouseButton e(p.button, p.pressed, local);
        e.set_input_map(map);
        return deliver(control, e);
    }
    InputEventMouseMotion e;
    e.position = local;
    e.button_mask = p.mask;
    e.set_input_map(map);
    return deliver(control, e);
}

void Gui::handle_input(InputEvent& event) {
    if (!event.input_map()) {
        event.set_input_map(&Input::of(tree_).map());
    }
    Pointer p;
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        p.kind = Pointer::Button;
        p.position = mb->position;
        p.button = mb->button_index;
        p.pressed = mb->pressed;
    } else if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event)) {
        p.position = mm->position;
        p.mask = mm->button_mask;
    } else if (auto* st = dynamic_cast<InputEventScreenTouch*>(&event)) {
        // Only one finger drives the controls. Finger 0 down stores 0; finger 1 down then matches
        // neither test and is dropped, as are its drags and release, until finger 0 lifts and the
        // index returns to -1.
        if (st->pressed && touch_index_ < 0) {
            touch_index_ = st->index;
        } else if (st->index != touch_index_) {
            return;
        }
        if (!st->pressed) {
            touch_index_ = -1;
        }
        p.kind = Pointer::Button;
        p.position = st->position;
        p.pressed = st->pressed;
        p.touch = true;
    } else if (auto* sd = dynamic_cast<InputEventScreenDrag*>(&event)) {
        if (sd->index != touch_index_) {
            return;
        }
        p.position = sd->position;
        // Button n is bit n - 1, the same layout as capture_buttons_.
        p.mask = 1u << (mouse::kLeft - 1);
        p.touch = true;
    } else {
        handle_key(event);
        return;
    }
    handle_pointer(p);
}

void Gui::handle_pointer(const Pointer& p) {
    if (Control* m = live_modal()) {
        // Marked handled whether or not the popup wants the event, so nothing beneath it reacts.
        tree_.set_input_as_handled();
        bool inside = m->has_point(m->view_to_local(p.position));
        if (p.kind == Pointer::Button && p.pressed && !inside) {
            // Copied because the callback may call close_modal, which clears dismiss_ while it
            // would still be running.
            auto dismiss = dismiss_;
            if (dismiss) {
                dismiss();
            }
            // Closes the popup if the callback did not. If the callback opened another one, the
            // comparison fails and that one stays.
            close_modal(m);
            return;
        }
        // After a press inside, the popup keeps receiving events outside its rectangle, such as
        // the rest of a drag.
        if (inside || capture_ == m) {
            if (p.kind == Pointer::Button && p.pressed) {
                capture_ = m;
                capture_buttons_ |= 1u << (p.button - 1);
            }
            deliver_pointer(m, p);
        }
        // Counted even if the release was not delivered, so a button pressed before the popup
        // opened does not hold the capture.
        if (p.kind == Pointer::Button && !p.pressed) {
            capture_buttons_ &= ~(1u << (p.button - 1));
            if (capture_buttons_ == 0) {
                capture_.reset();
            }
        }
        return;
    }

    // The pressed control gets all pointer events until the last button is up. With buttons 1 and
    // 2 down the mask is 3; releasing 1 leaves 2 and the capture holds; releasing 2 gives 0 and
    // ends it.
    if (Control* cap = capture_.get(); cap && cap->is_visible_in_tree()) {
        tree_.set_input_as_handled();
        deliver_pointer(cap, p);
        if (p.kind == Pointer::Button && !p.pressed) {
            capture_buttons_ &= ~(1u << (p.button - 1));
        } else if (p.kind == Pointer::Button && p.is_click_button()) {
            capture_buttons_ |= 1u << (p.button - 1);
        }
        bool inside = cap->has_point(cap->view_to_local(p.position));
        if (capture_buttons_ == 0) {
            capture_.reset();
            // A list the release opened starts with nothing under the pointer lit.
            set_hovered(p.touch || live_modal() ? nullptr : control_at(p.position));
        } else {
            // During a capture no other control lights up; the captured one loses its hover
            // outside and regains it on return.
            set_hovered(inside ? cap : nullptr);
        }
        return;
    }
    // Also reached when the capturing control was freed or hidden, so its leftover buttons must be
    // forgotten.
    capture_.reset();
    capture_buttons_ = 0;

    // Handles, not pointers: hover and focus signals and the controls' own
    // handling may free controls on the way.
    std::vector<NodeRef<Control>> chain;
    for (Control* c : controls_at(p.position)) {
        chain.emplace_back(c);
    }
    bool releasing_touch = p.touch && p.kind == Pointer::Button && !p.pressed;
    set_hovered(chain.empty() || releasing_touch ? nullptr : chain.front().get());
    bool press = p.kind == Pointer::Button && p.pressed && p.is_click_button();
    // The handle is tested again because the hover signals may have freed the control. A press on
    // empty space, or on a control that refuses click focus, leaves the focus where it was.
    if (press && !chain.empty() && chain.front() && chain.front()->_accepts_click_focus()) {
        set_focus(chain.front().get());
    }
    for (auto& ref : chain) {
        Control* c = ref.get();
        if (!c) {
            continue;
        }
        bool accepted = deliver_pointer(c, p);
        // A Stop control ends the walk even without accepting; an unaccepted Pass control hands
        // the event to the next one down. The handle is tested before `c` is used, since handling
        // may have freed it. If nothing ends the walk, the event stays unhandled.
        if (accepted || (ref && c->mouse_filter() == MouseFilter::Stop)) {
            tree_.set_input_as_handled();
            // The control that ended the walk takes the capture, which need not be the topmost
            // one.
            if (press && ref) {
                capture_ = c;
                capture_buttons_ = 1u << (p.button - 1);
            }
            break;
        }
    }
}

void Gui::handle_key(InputEvent& event) {
    if (Control* m = live_modal()) {
        if (deliver(m, event)) {
            tree_.set_input_as_handled();
        }
        // Unlike pointer events, a key the modal does not accept is left unhandled, but it cannot
        // move the focus behind the popup.
        return;
    }
    Control* focus = focus_.get();
    if (focus && !focus->is_visible_in_tree()) {
        set_focus(nullptr);
        focus = nullptr;
    }
    // Under the tree's pause, only controls that run while paused take keys.
    if (focus && !focus->can_process()) {
        // The focus is kept, so the control has it again when it can process.
        return;
    }
    if (focus && deliver(focus, event)) {
        tree_.set_input_as_handled();
        return;
    }
    if (!event.is_pressed()) {
        return;
    }
    // Read again because handling the key may have moved the focus or freed the control.
    NodeRef<Control> from(focus_.get());
    Control* next = nullptr;
    if (event.is_action_pressed("ui_focus_next", true, true)) {
        next = next_focus(from.get(), false);
    } else if (event.is_action_pressed("ui_focus_prev", true, true)) {
        next = next_focus(from.get(), true);
    } else if (event.is_action_pressed("ui_up", true)) {
        next = neighbor_focus(from.get(), Side::Top);
    } else if (event.is_action_pressed("ui_down", true)) {
        next = neighbor_focus(from.get(), Side::Bottom);
    } else if (event.is_action_pressed("ui_left", true)) {
        next = neighbor_focus(from.get(), Side::Left);
    } else if (event.is_action_pressed("ui_right", true)) {
        next = neighbor_focus(from.get(), Side::Right);
    }
    // With no target, the key stays unhandled and remains available to the rest of the tree.
    if (next) {
        set_focus(next);
        tree_.set_input_as_handled();
    }
}

} // namespace rw
