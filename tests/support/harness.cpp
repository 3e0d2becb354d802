/*
 * Drives a SceneTree without a window: input helpers build an event and push it at once, and time
 * passes only when frames() steps the tree.
 */
#include "tests/support/harness.h"

#include <cmath>

namespace rw::test {

Harness::Harness(uint64_t seed) : tree_(std::make_unique<SceneTree>()) {
    tree_->random().seed(seed);
    Input::of(*tree_);
    tree_->set_current_scene(std::make_unique<Node>("Scene"));
}

Harness::~Harness() = default;

void Harness::press(const std::string& action, double strength) {
    InputEventAction e(action, true, strength);
    push(e);
}

void Harness::release(const std::string& action) {
    InputEventAction e(action, false, 0.0);
    push(e);
}

void Harness::key(int physical_keycode, bool pressed, bool echo, bool shift) {
    InputEventKey e(physical_keycode, pressed, echo);
    e.shift = shift;
    push(e);
}

void Harness::bind(const std::string& action, std::initializer_list<int> keys) {
    InputMap& map = input_map();
    map.add_action(action);
    // Without this, binding an action that already exists would add to its old keys.
    map.action_erase_events(action);
    for (int k : keys) {
        map.action_add_event(action, InputEventKey(k, true));
    }
}

void Harness::frames(int n, int physics_per_frame) {
    for (int i = 0; i < n; ++i) {
        tree_->step_frame(kFrame, physics_per_frame);
    }
}

void Harness::seconds(double seconds) {
    // Rounding matters because 1/60 is inexact and truncation could lose a frame: 0.55 s gives 33
    // frames.
    frames(static_cast<int>(std::lround(seconds / kFrame)));
}

} // namespace rw::test
