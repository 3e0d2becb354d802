#pragma once
// A headless tree for tests: a fixed clock (1/60 s frames, one physics step
// each by default), a seeded random generator, the tree's Input ready, an
// empty current scene to add nodes to, and every log line captured.

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/scene/scene_tree.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rw::test {

class Harness {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit Harness(uint64_t seed = 1);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    SceneTree& tree() { return *tree_; }
    Input& input() { return Input::of(*tree_); }
    InputMap& input_map() { return input().map(); }
    LogCapture& log() { return log_; }

    // The current scene (an empty node named "Scene" until replaced).
    Node* scene() { return tree_->current_scene(); }
    void set_scene(std::unique_ptr<Node> scene) { tree_->set_current_scene(std::move(scene)); }
    template <class T, class... A> T* add(A&&... args) {
        return scene()->add_new<T>(std::forward<A>(args)...);
    }

    // Device-like input, dispatched at once through the tree's three passes
    // (and the polled state), as the app does before a frame.
    void push(InputEvent& event) { tree_->push_input(event); }
    void press(const std::string& action, double strength = 1.0);
    void release(const std::string& action);
    void key(int physical_keycode, bool pressed, bool echo = false, bool shift = false);
    // Adds `action` to the map with the given keys (replacing its events).
    void bind(const std::string& action, std::initializer_list<int> keys);

    // `n` frames of the fixed clock, each with `physics_per_frame` steps.
    void frames(int n = 1, int physics_per_frame = 1);
    // Frames until `n` physics steps have run (one per frame).
    void physics_steps(int n) { frames(n, 1); }
    // Frames covering `seconds` of game time (rounded to whole frames).
    void seconds(double seconds);

private:
    LogCapture log_;
    std::unique_ptr<SceneTree> tree_;
};

} // namespace rw::test
