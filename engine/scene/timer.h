#pragma once
// A one-shot timer made by SceneTree::create_timer. It counts down either per
// frame (after the tweens) or per physics step (after the step's callbacks),
// emits `timeout` once and is then dropped by the tree. A 2.0 s physics timer
// fires at the end of the 120th physics step after it was made.

#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace rw {

class SceneTreeTimer : public Object {
public:
    SceneTreeTimer(double seconds, bool process_in_physics, bool process_always)
        : time_left_(seconds), physics_(process_in_physics), always_(process_always) {}

    double time_left() const { return time_left_; }
    void set_time_left(double seconds) { time_left_ = seconds; }
    bool process_in_physics() const { return physics_; }
    // Whether it keeps counting while the tree is paused.
    bool process_always() const { return always_; }
    bool has_fired() const { return fired_; }

    Signal<> timeout;

private:
    friend class SceneTree;
    // Counts down; returns true when it is time to fire.
    bool tick(double delta);

    double time_left_;
    bool physics_;
    bool always_;
    bool fired_ = false;
};

} // namespace rw
