/*
 * Works out control rectangles on demand and connects each control to the Gui of its scene tree.
 * Layout setters record a value and call queue_layout, which marks the top control of the chain.
 * The next query of a position, size or global transform goes through ensure_layout to that top
 * control, which places itself and then its children downwards. Rectangles are stored relative to
 * the parent, so global transforms are composed on each request. Focus is held by the Gui and not
 * here, so the focus methods do nothing outside a tree.
 */
#include "engine/ui/control.h"

#include "engine/i18n/translation_server.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/view.h"
#include "engine/ui/gui.h"
#include "engine/ui/theme.h"

#include <algorithm>
#include <cmath>

namespace rw {

namespace {
Transform2D translation(Vec2 v) {
    return Transform2D({1, 0}, {0, 1}, v);
}
Vec2 round_vec(Vec2 v) {
    return {std::round(v.x), std::round(v.y)};
}
} // namespace

// The enum value is the row index, so rows must stay in the order LayoutPreset declares them.
// TopRight is 1 and reads {1, 0, 1, 0}; a new preset needs its row at the same place.
void preset_anchors(LayoutPreset preset, float out[4]) {
    // left, top, right, bottom
    static constexpr float table[16][4] = {
        {0, 0, 0, 0},       {1, 0, 1, 0},       {0, 1, 0, 1},
        {1, 1, 1, 1},       {0, 0.5f, 0, 0.5f}, {0.5f, 0, 0.5f, 0},
        {1, 0.5f, 1, 0.5f}, {0.5f, 1, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f},
        {0, 0, 0, 1},       {0, 0, 1, 0},       {1, 0, 1, 1},
        {0, 1, 1, 1},       {0, 0.5f, 1, 0.5f}, {0.5f, 0, 0.5f, 1},
        {0, 0, 1, 1},
    };
    for (int i = 0; i < 4; ++i) {
        out[i] = table[int(preset)][i];
    }
}

Control::Control() : Control(std::string()) {}

Control::Control(std::string name) : CanvasItem() {
    if (!name.empty()) {
        set_name(std::move(name));
    }
    connect_tree_signals();
}

Control::~Control() = default;

void Control::connect_tree_signals() {
    // Signals rather than the enter/exit callbacks, so subclasses that
    // override those cannot forget to register with the Gui.
    tree_entered.connect_fn(this, [this] {
        Gui::of(*tree()).add(this);
        // The area the anchors refer to may differ in the new tree, so an earlier layout cannot be
        // kept.
        queue_layout();
    });
    tree_exiting.connect_fn(this, [this] {
        if (tree()) {
            Gui::of(*tree()).remove(this);
        }
    });
    visibility_changed.connect_fn(this, [this] {
        if (Control* p = parent_control()) {
            p->queue_layout();
        }
        queue_layout();
        // Keys must not go to a control that was hidden while focused. Gui::handle_key checks
        // again for hidden ancestors when a key arrives.
        if (!is_visible() && has_focus()) {
            release_focus();
        }
    });
}

// Null both at the top and under a parent that is not a control. Such a control is the top of its
// own layout, even if other controls exist further up.
Control* Control::parent_control() const {
    return dynamic_cast<Control*>(parent());
}

Control* Control::layout_root() const {
    const Control* c = this;
    while (Control* p = c->parent_control()) {
        c = p;
    }
    // Queries such as size() are const yet may have to run the pending layout, hence the cast.
    return const_cast<Control*>(c);
}

// Clears the cached minimum at each level because a parent's minimum can depend on its children's.
// The dirty flag goes only to the top control, where ensure_layout and run_layout read it. Caches
// of controls below this one are kept.
void Control::queue_layout() {
    for (Control* c = this; c; c = c->parent_control()) {
        c->min_cache_valid_ = false;
        if (!c->parent_control()) {
            c->layout_dirty_ = true;
        }
    }
    queue_redraw();
}

void Control::_children_changed() {
    queue_layout();
}

Vec2 Control::parent_area_size() const {
    if (Control* p = parent_control()) {
        return p->size();
    }
    if (SceneTree* t = tree()) {
        if (View* v = t->find_system<View>()) {
            return v->size();
        }
    }
    // Lets a control be laid out before it enters a tree.
    return View::kLogicalSize;
}

void Control::ensure_layout() const {
    Control* root = layout_root();
    // Code that runs during a pass and asks for a size gets the values reached so far; without
    // this check it would start the layout again from inside itself.
    if (root->in_layout_) {
        return;
    }
    Vec2 area = root->parent_area_size();
    // The area comparison catches a resized view, which no setter reports. The stored size starts
    // at (-1, -1), so the first query differs from a real area.
    if (root->layout_dirty_ || !(root->laid_out_parent_size_ == area)) {
        root->run_layout();
    }
}

void Control::run_layout() {
    in_layout_ = true;
    // A pass can change minimum sizes (a wrapped label's height follows its
    // width), which asks for another; a few passes settle any sane layout.
    for (int pass = 0;
         pass < 4 && (layout_dirty_ || !(laid_out_parent_size_ == parent_area_size())); ++pass) {
        // Cleared before placing, so a queue_layout call made during the pass sets it again and
        // the loop goes round once more.
        layout_dirty_ = false;
        laid_out_parent_size_ = parent_area_size();
        place_by_anchors(laid_out_parent_size_);
    }
    // Drops a request still open after the fourth pass; otherwise a layout that keeps asking would
    // run again on each query.
    layout_dirty_ = false;
    in_layout_ = false;
}

void Control::place_by_anchors(Vec2 ps) {
    Vec2 begin{anchors_[0] * ps.x + offsets_[0], anchors_[1] * ps.y + offsets_[1]};
    Vec2 end{anchors_[2] * ps.x + offsets_[2], anchors_[3] * ps.y + offsets_[3]};
    Vec2 min = get_combined_minimum_size();
    // With anchors 0, 0, 1, 1 and offsets 10, 10, -10, -10 in a 300 x 200 parent, the edges are 10
    // to 290 and 10 to 190, so the size is 280 x 180. A minimum width of 320 makes it 320 wide,
    // still starting at 10.
    Vec2 s{std::max(end.x - begin.x, min.x), std::max(end.y - begin.y, min.y)};
    set_layout_rect(round_vec(begin), round_vec(s));
}

void Control::set_layout_rect(Vec2 position, Vec2 size) {
    bool resized_now = !(size == size_);
    bool moved = !(position == position_);
    position_ = position;
    size_ = size;
    if (resized_now || moved) {
        queue_redraw();
        _rect_changed();
    }
    // Runs even if this rectangle is unchanged, since a change in a child may be what asked for
    // the layout. The resized signal comes afterwards, so its listeners find the children already
    // placed.
    _layout_children();
    if (resized_now) {
        resized.emit();
    }
}

void Control::_layout_children() {
    for (const auto& child : children()) {
        if (auto* c = dynamic_cast<Control*>(child.get())) {
            c->place_by_anchors(size_);
        }
    }
}

Vec2 Control::position() const {
    ensure_layout();
    return position_;
}

Vec2 Control::size() const {
    ensure_layout();
    return size_;
}

Transform2D Control::get_global_transform() const {
    ensure_layout();
    Transform2D t = translation(position_);
    if (auto* ci = dynamic_cast<const CanvasItem*>(parent())) {
        t = ci->get_global_transform() * t;
    }
    return t;
}

void Control::set_anchor(Side side, float value) {
    anchors_[int(side)] = value;
    queue_layout();
}

void Control::set_offset(Side side, float value) {
    offsets_[int(side)] = value;
    queue_layout();
}

void Control::set_anchors_preset(LayoutPreset preset) {
    preset_anchors(preset, anchors_);
    queue_layout();
}

void Control::set_offsets_preset(LayoutPreset preset, float margin) {
    float a[4];
    preset_anchors(preset, a);
    // Read before the offsets change; this runs a pending layout, so it reflects anchors set just
    // before.
    Vec2 s = size();
    float o[4];
    // Each axis: an edge anchored at 0 or 1 keeps `margin` from it; centred
    // edges straddle the anchor; stretched pairs keep the margin at both ends.
    for (int axis = 0; axis < 2; ++axis) {
        // For a 200 x 50 control with margin 10, BottomRight gives offsets -210, -60, -10, -10.
        float lo = a[axis], hi = a[axis + 2];
        float len = axis == 0 ? s.x : s.y;
        if (lo != hi) {
            o[axis] = margin;
            o[axis + 2] = -margin;
        } else if (lo == 0.0f) {
            o[axis] = margin;
            o[axis + 2] = margin + len;
        } else if (lo == 1.0f) {
            o[axis] = -margin - len;
            o[axis + 2] = -margin;
        } else {
            // Only the first edge is rounded and the length is added to it, so the size stays
            // exact: a length of 201 gives -101 and 100. The margin has no effect on a centred
            // axis.
            o[axis] = -std::round(len * 0.5f);
            o[axis + 2] = o[axis] + len;
        }
    }
    for (int i = 0; i < 4; ++i) {
        offsets_[i] = o[i];
    }
    queue_layout();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, float margin) {
    // Anchors go first, so the size used for the offsets is the one they produce. A FullRect
    // control with zero offsets switched to Center shrinks to its minimum size and is centred at
    // that size.
    set_anchors_preset(preset);
    set_offsets_preset(preset, margin);
}

// The inverse of place_by_anchors: each offset is the wanted edge minus anchor times parent size.
// With both horizontal anchors at 1 in a 1280 wide parent, x 1020 and width 236 give -260 and -24.
void Control::offsets_for(Vec2 position, Vec2 size) {
    Vec2 ps = parent_area_size();
    offsets_[0] = position.x - anchors_[0] * ps.x;
    offsets_[1] = position.y - anchors_[1] * ps.y;
    offsets_[2] = position.x + size.x - anchors_[2] * ps.x;
    offsets_[3] = position.y + size.y - anchors_[3] * ps.y;
    queue_layout();
}

void Control::set_position(Vec2 p) {
    offsets_for(p, size());
}

void Control::set_size(Vec2 s) {
    offsets_for(position(), s);
}

void Control::set_global_position(Vec2 p) {
    Vec2 parent_origin;
    if (auto* ci = dynamic_cast<const CanvasItem*>(parent())) {
        parent_origin = ci->get_global_transform().origin;
    }
    set_position(p - parent_origin);
}

void Control::set_custom_minimum_size(Vec2 s) {
    custom_min_ = s;
    queue_layout();
}

// The larger value wins on each axis: content 80 x 20 with a custom minimum of 100 x 10 gives 100
// x 20. The result is kept until queue_layout clears it, so a widget whose content changes must
// call update_minimum_size.
Vec2 Control::get_combined_minimum_size() const {
    if (!min_cache_valid_) {
        Vec2 m = get_minimum_size();
        min_cache_ = {std::max(m.x, custom_min_.x), std::max(m.y, custom_min_.y)};
        min_cache_valid_ = true;
    }
    return min_cache_;
}

void Control::set_size_flags_horizontal(int flags) {
    h_flags_ = flags;
    queue_layout();
}

void Control::set_size_flags_vertical(int flags) {
    v_flags_ = flags;
    queue_layout();
}

void Control::set_size_flags_stretch_ratio(float ratio) {
    stretch_ratio_ = std::max(0.0f, ratio);
    queue_layout();
}

bool Control::has_point(Vec2 local) const {
    return Rect2({}, size()).has_point(local);
}

// Goes from view to canvas, by the canvas layer's transform or else the View's, then from canvas
// to local. A control at global (120, 60) sees canvas point (130, 75) as (10, 15).
Vec2 Control::view_to_local(Vec2 p) const {
    Vec2 canvas_pos = p;
    if (CanvasLayer* layer = canvas_layer_of(this)) {
        canvas_pos = layer->get_transform().affine_inverse().xform(p);
    } else if (SceneTree* t = tree()) {
        canvas_pos = View::of(*t).screen_to_world(p);
    }
    return get_global_transform().affine_inverse().xform(canvas_pos);
}

void Control::set_hovered(bool on) {
    // Keeps mouse_entered and mouse_exited alternating when the same state is set twice.
    if (hovered_ == on) {
        return;
    }
    hovered_ = on;
    _hover_changed();
    if (on) {
        mouse_entered.emit();
    } else {
        mouse_exited.emit();
    }
}

void Control::set_focus_mode(FocusMode mode) {
    focus_mode_ = mode;
    if (mode == FocusMode::None && has_focus()) {
        release_focus();
    }
}

bool Control::is_focus_selectable() const {
    return focus_mode_ == FocusMode::All && is_visible_in_tree();
}

void Control::grab_focus() {
    if (focus_mode_ == FocusMode::None || !tree()) {
        return;
    }
    Gui::of(*tree()).set_focus(this);
}

bool Control::has_focus() const {
    return tree() && Gui::of(*tree()).focus_owner() == this;
}

void Control::release_focus() {
    // Without this check, releasing would take the focus from whichever other control holds it.
    if (has_focus()) {
        Gui::of(*tree()).set_focus(nullptr);
    }
}

void Control::set_auto_translate(bool on) {
    auto_translate_ = on;
    queue_layout();
}

std::string Control::translated(std::string_view text) const {
    // Outside a tree there is no language yet: the key stands for itself.
    if (!auto_translate_ || text.empty() || !tree()) {
        return std::string(text);
    }
    return TranslationServer::of(*tree()).translate(text);
}

void Control::accept_event() {
    if (tree()) {
        Gui::of(*tree()).accept_event();
    }
}

// The reference points into a theme held by a control up the chain, so do not keep it across a
// set_theme call.
const Theme& Control::theme() const {
    for (const Control* c = this; c; c = c->parent_control()) {
        if (c->theme_) {
            return *c->theme_;
        }
    }
    return Theme::default_theme();
}

namespace {

// Every control below `node` measures itself again.
void invalidate_below(Node& node) {
    for (const auto& child : node.children()) {
        if (auto* c = dynamic_cast<Control*>(child.get())) {
            c->update_minimum_size();
        }
        invalidate_below(*child);
    }
}

} // namespace

void Control::set_theme(std::shared_ptr<const Theme> theme) {
    theme_ = std::move(theme);
    queue_layout();
    // Controls below may inherit this theme and have cached minimum sizes measured with the old
    // one, which queue_layout does not reach because it only walks upwards.
    invalidate_below(*this);
}

} // namespace rw
