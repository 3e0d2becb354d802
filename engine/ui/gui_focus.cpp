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
        float perp = horizontal ? interval_gap(f.position.y, f.end().y, r.position.y, r.end().y)
                                : interval_gap(f.position.x, f.end().x, r.position.x, r.end().x);
        float centres = (r.center() - f.center()).length();
        float score = along + 4.0f * perp + 0.01f * centres;
        if (score < best_score) {
            best_score = score;
            best = c;
        }
    }
    return best;
}

} // namespace rw
