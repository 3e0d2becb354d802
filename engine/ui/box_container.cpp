/*
 * Measures and places the visible children along one axis, with vertical_ choosing which of x and
 * y is the length. get_minimum_size() adds up minimum lengths and gaps. _sort_children() takes
 * those same minimums, shares the remaining length among expanding children, then walks the row
 * once more and hands each child its cell through fit_child_in_rect().
 */
#include "engine/ui/box_container.h"

#include "engine/ui/theme.h"

#include <algorithm>
#include <cmath>

namespace rw {

BoxContainer::BoxContainer(bool vertical, std::string name)
    : Container(std::move(name)), vertical_(vertical) {}

int BoxContainer::separation() const {
    return separation_ >= 0 ? separation_ : theme().separation;
}

void BoxContainer::set_separation(int pixels) {
    separation_ = pixels;
    queue_layout();
}

void BoxContainer::set_alignment(BoxAlignment a) {
    alignment_ = a;
    queue_layout();
}

Vec2 BoxContainer::get_minimum_size() const {
    auto kids = layout_children();
    float main = 0, cross = 0;
    for (Control* c : kids) {
        Vec2 m = c->get_combined_minimum_size();
        main += vertical_ ? m.y : m.x;
        cross = std::max(cross, vertical_ ? m.x : m.y);
    }
    if (!kids.empty()) {
        main += float(separation()) * float(kids.size() - 1);
    }
    return vertical_ ? Vec2(cross, main) : Vec2(main, cross);
}

void BoxContainer::_sort_children() {
    auto kids = layout_children();
    if (kids.empty()) {
        return;
    }
    Vec2 box = laid_out_size();
    float avail = vertical_ ? box.y : box.x;
    float cross = vertical_ ? box.x : box.y;
    float sep = float(separation());
    size_t n = kids.size();

    std::vector<float> len(n), mins(n);
    std::vector<bool> expand(n);
    float min_total = sep * float(n - 1);
    // The length left for expanding children: gaps go off here, the minimums of the other children
    // in the loop.
    float stretch_space = avail - sep * float(n - 1);
    for (size_t i = 0; i < n; ++i) {
        Vec2 m = kids[i]->get_combined_minimum_size();
        mins[i] = len[i] = vertical_ ? m.y : m.x;
        int flags = vertical_ ? kids[i]->size_flags_vertical() : kids[i]->size_flags_horizontal();
        expand[i] = (flags & size_flags::kExpand) != 0;
        min_total += mins[i];
        if (!expand[i]) {
            stretch_space -= mins[i];
        }
    }
    // Share the room among expanding children; one whose minimum beats its
    // share keeps the minimum and leaves the sharing, until all shares fit.
    std::vector<bool> sharing = expand;
    bool any_expand = std::find(expand.begin(), expand.end(), true) != expand.end();
    // With 300 pixels, no gaps, equal ratios and minimums 200 and 50, the first share of 150 is
    // too small for 200. That child keeps 200, and the next pass gives the other the remaining
    // 100. Each refit takes one child out of the sharing, so the loop ends.
    for (bool refit = any_expand; refit;) {
        refit = false;
        float ratios = 0;
        for (size_t i = 0; i < n; ++i) {
            if (sharing[i]) {
                ratios += kids[i]->size_flags_stretch_ratio();
            }
        }
        // Stops at the first misfit, because the shares already handed out in this pass rest on
        // outdated totals.
        for (size_t i = 0; i < n && !refit; ++i) {
            if (!sharing[i]) {
                continue;
            }
            // With no ratio to divide by the share is 0, so a child with a positive minimum falls
            // back to it.
            float share =
                ratios > 0 ? stretch_space * kids[i]->size_flags_stretch_ratio() / ratios : 0;
            if (share < mins[i]) {
                sharing[i] = false;
                stretch_space -= mins[i];
                len[i] = mins[i];
                refit = true;
            } else {
                len[i] = share;
            }
        }
    }

    float pos = 0;
    // When the children do not fit, pos stays 0 and the row runs over its far end.
    if (!any_expand && avail > min_total) {
        if (alignment_ == BoxAlignment::Center) {
            pos = std::floor((avail - min_total) * 0.5f);
        } else if (alignment_ == BoxAlignment::End) {
            pos = avail - min_total;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        // Rounds both edges instead of the length, so rounding errors do not add up: three lengths
        // of 33.33 without gaps give cells of 33, 34 and 33.
        float a = std::round(pos), b = std::round(pos + len[i]);
        Rect2 cell = vertical_ ? Rect2(0, a, cross, b - a) : Rect2(a, 0, b - a, cross);
        fit_child_in_rect(kids[i], cell);
        pos += len[i] + sep;
    }
}

} // namespace rw
