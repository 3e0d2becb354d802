// Keyboard focus navigation of the interface pass: Tab order and directions.

#include "engine/ui/gui.h"
#include "engine/ui/gui_order.h"

#include <algorithm>
#include <limits>

namespace rw {

std::vector<Control*> Gui::focusable_controls() const {
    std::vector<Control*> out;
    for (const auto& ref : controls_) {
        Control* c = ref.get();
        if (c && c->is_inside_tree() && c->is_focus_selectable() && c->can_process()) {
            out.push_back(c);
        }
    }
    sort_tree_order(out);
    return out;
}

Control* Gui::next_focus(Control* from, bool backwards) const {
    if (from) {
        Control* explicit_next = backwards ? from->focus_previous() : from->focus_next();
        if (explicit_next && explicit_next->is_focus_selectable()) {
            return explicit_next;
        }
    }
    std::vector<Control*> list = focusable_controls();
    std::erase(list, from);
    if (list.empty()) {
        return nullptr;
    }
    if (!from) {
        return backwards ? list.back() : list.front();
    }
    // `from` may not be in the list (click-only focus), so find its place by path.
    std::vector<int> here = tree_path(from);
    if (!backwards) {
        for (Control* c : list) {
            if (tree_path(c) > here) {
                return c;
            }
        }
        return list.front();
    }
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (tree_path(*it) < here) {
            return *it;
        }
    }
    return list.back();
}

namespace {

// Distance between the intervals [a0, a1] and [b0, b1] (0 when they overlap).
float interval_gap(float a0, float a1, float b0, float b1) {
    return std::max({0.0f, b0 - a1, a0 - b1});
}

// Far more than any distance across a view.
constexpr float kOffRowPenalty = 1.0e6f;

// Whether the intervals share more than an edge.
bool overlap(float a0, float a1, float b0, float b1) {
    return std::min(a1, b1) > std::max(a0, b0);
}

// Up or down into a row of controls that `from` spans more than one of
// enters the row at its first one, as a row is read, rather than at the one
// whose centre happens to lie nearest: the row's start is never skipped.
// `ahead` holds the controls that lie in the direction of the move.
Control* row_start(const std::vector<Control*>& ahead, Control& best, const Rect2& from) {
    Rect2 b = best.get_global_rect();
    if (!overlap(from.position.x, from.end().x, b.position.x, b.end().x)) {
        return &best;
    }
    Control* first = &best;
    float first_x = b.position.x;
    for (Control* c : ahead) {
        Rect2 r = c->get_global_rect();
        if (overlap(b.position.y, b.end().y, r.position.y, r.end().y) &&
            overlap(from.position.x, from.end().x, r.position.x, r.end().x) &&
            r.position.x < first_x) {
            first = c;
            first_x = r.position.x;
        }
    }
    return first;
}

} // namespace

Control* Gui::neighbor_focus(Control* from, Side direction) const {
    if (from) {
        Control* n = from->focus_neighbor(direction);
        if (n && n->is_focus_selectable()) {
            return n;
        }
    }
    std::vector<Control*> list = focusable_controls();
    std::erase(list, from);
    if (list.empty()) {
        return nullptr;
    }
    if (!from) {
        return list.front();
    }
    bool horizontal = direction == Side::Left || direction == Side::Right;
    bool forward = direction == Side::Right || direction == Side::Bottom;
    Rect2 f = from->get_global_rect();
    Control* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    std::vector<Control*> ahead;
    for (Control* c : list) {
        Rect2 r = c->get_global_rect();
        // Along the direction: the candidate must start past the middle of
        // `from`, so controls beside it on the same row do not count as below.
        float f0 = horizontal ? f.position.x : f.position.y;
        float f1 = horizontal ? f.end().x : f.end().y;
        float fc = (f0 + f1) * 0.5f;
        float r0 = horizontal ? r.position.x : r.position.y;
        float r1 = horizontal ? r.end().x : r.end().y;
        float along;
        if (forward) {
            if (r0 <= fc) {
                continue;
            }
            along = std::max(0.0f, r0 - f1);
        } else {
            if (r1 >= fc) {
                continue;
            }
            along = std::max(0.0f, f0 - r1);
        }
        ahead.push_back(c);
        float perp = horizontal ? interval_gap(f.position.y, f.end().y, r.position.y, r.end().y)
                                : interval_gap(f.position.x, f.end().x, r.position.x, r.end().x);
        float centres = (r.center() - f.center()).length();
        float score = along + 4.0f * perp + 0.01f * centres;
        // Left or right stays on the row while the row has a control that way.
        if (horizontal && !overlap(f.position.y, f.end().y, r.position.y, r.end().y)) {
            score += kOffRowPenalty;
        }
        if (score < best_score) {
            best_score = score;
            best = c;
        }
    }
    if (best && !horizontal) {
        best = row_start(ahead, *best, f);
    }
    return best;
}

} // namespace rw
