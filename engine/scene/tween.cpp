/*
 * Moves tweens forward one frame at a time. The builder calls sort tweeners into groups, and
 * Tween::step hands the frame's time to the tweeners of the current group, which report whether
 * they are still running and pass back the time they did not need. The smallest leftover is
 * carried into the next group, so a chain of short steps does not lose time at frame borders.
 * Signals and callbacks run in the middle of this and may call kill(), which is why alive_ is read
 * again after them.
 */
#include "engine/scene/tween.h"

#include "engine/scene/node.h"

#include <algorithm>

namespace rw {

namespace {
// Sums of frame deltas are not exact: 120 steps of 1/60 s count as 2 s.
constexpr double kTimeEpsilon = 1e-9;
} // namespace

void PropertyTweener::start() {
    Tweener::start();
    // A new loop reads the start value again, so a relative move without from() adds up: an offset
    // of 10 from 0 ends at 10, then at 20.
    captured_ = false;
}

bool PropertyTweener::step(double& delta) {
    if (!channel_->target_alive()) {
        // The object is gone: nothing left to move, and no time used.
        return false;
    }
    elapsed_ += delta;
    if (elapsed_ + kTimeEpsilon < delay_) {
        delta = 0.0;
        return true;
    }
    if (!captured_) {
        channel_->capture();
        captured_ = true;
    }
    double t = elapsed_ - delay_;
    if (t + kTimeEpsilon < duration_) {
        channel_->apply(ease_weight(trans_, ease_, t / duration_));
        delta = 0.0;
        return true;
    }
    channel_->apply(1.0);
    // With no delay, a duration of 0.5 s and 0.53 s elapsed, 0.03 s goes back to the tween. The
    // clamp covers a finish let through by kTimeEpsilon, where the difference can be just below
    // zero.
    delta = std::max(t - duration_, 0.0);
    return false;
}

bool IntervalTweener::step(double& delta) {
    elapsed_ += delta;
    if (elapsed_ + kTimeEpsilon < duration_) {
        delta = 0.0;
        return true;
    }
    delta = std::max(elapsed_ - duration_, 0.0);
    return false;
}

bool CallbackTweener::step(double& delta) {
    elapsed_ += delta;
    if (elapsed_ + kTimeEpsilon < delay_) {
        delta = 0.0;
        return true;
    }
    if (!guarded_ || !guard_.expired()) {
        fn_();
    }
    delta = std::max(elapsed_ - delay_, 0.0);
    return false;
}

Tween::Tween(Node* bound, uint64_t created_frame) : node_(bound), created_frame_(created_frame) {}

template <class T> T& Tween::add(std::unique_ptr<T> tweener) {
    T& ref = *tweener;
    // parallel() and chain() each count for one tweener and are cleared below; when both were
    // called, chain() wins. The first tweener opens a step whatever the flags say.
    bool join = !steps_.empty() && !chain_next_ && (join_next_ || parallel_all_);
    if (!join) {
        steps_.emplace_back();
    }
    steps_.back().push_back(std::move(tweener));
    join_next_ = false;
    chain_next_ = false;
    return ref;
}

PropertyTweener& Tween::add_property(std::unique_ptr<PropertyTweener::Channel> ch,
                                     double duration) {
    return add(
        std::make_unique<PropertyTweener>(std::move(ch), std::max(duration, 0.0), trans_, ease_));
}

IntervalTweener& Tween::tween_interval(double seconds) {
    return add(std::make_unique<IntervalTweener>(std::max(seconds, 0.0)));
}

CallbackTweener& Tween::tween_callback(std::function<void()> fn, const Object* guard) {
    return add(std::make_unique<CallbackTweener>(std::move(fn), guard));
}

Tween* Tween::set_parallel(bool parallel) {
    parallel_all_ = parallel;
    return this;
}

Tween* Tween::parallel() {
    join_next_ = true;
    return this;
}

Tween* Tween::chain() {
    chain_next_ = true;
    return this;
}

Tween* Tween::set_loops(int loops) {
    loops_ = std::max(loops, 0);
    return this;
}

Tween* Tween::set_trans(TransitionType trans) {
    trans_ = trans;
    return this;
}

Tween* Tween::set_ease(EaseType ease) {
    ease_ = ease;
    return this;
}

Tween* Tween::set_speed_scale(double scale) {
    speed_ = std::max(scale, 0.0);
    return this;
}

void Tween::kill() {
    alive_ = false;
}

void Tween::start_step() {
    for (auto& tw : steps_[current_]) {
        tw->start();
    }
}

bool Tween::step(double delta) {
    if (!alive_) {
        return false;
    }
    if (paused_) {
        return true;
    }
    if (steps_.empty()) {
        alive_ = false;
        finished.emit();
        return false;
    }
    if (!started_) {
        started_ = true;
        current_ = 0;
        start_step();
    }
    double remaining = delta * speed_;
    // A loop that takes no time would spin forever; stop for this frame.
    bool time_used_this_loop = false;
    bool first_pass = true;
    // first_pass lets the group run even with a delta of zero. Later groups need time left over:
    // when a step ends exactly on the frame's end, the next one is started but first advances on
    // the next call.
    while ((remaining > 0.0 || first_pass) && alive_) {
        first_pass = false;
        double left = remaining;
        bool active = false;
        auto& group = steps_[current_];
        for (size_t i = 0; i < group.size() && alive_; ++i) {
            double d = remaining;
            active = group[i]->step(d) || active;
            // The group is as slow as its slowest tweener: leftovers of 0.03 s and 0.01 s carry
            // 0.01 s on.
            left = std::min(left, d);
        }
        if (!alive_) {
            return false;
        }
        if (left < remaining) {
            time_used_this_loop = true;
        }
        remaining = left;
        if (active) {
            break;
        }
        step_finished.emit(static_cast<int>(current_));
        if (!alive_) {
            return false;
        }
        ++current_;
        if (current_ < steps_.size()) {
            start_step();
            continue;
        }
        ++loops_done_;
        if (loops_ != 0 && loops_done_ >= loops_) {
            alive_ = false;
            finished.emit();
            return false;
        }
        loop_finished.emit(loops_done_);
        current_ = 0;
        start_step();
        if (!time_used_this_loop) {
            break;
        }
        time_used_this_loop = false;
    }
    return alive_;
}

} // namespace rw
