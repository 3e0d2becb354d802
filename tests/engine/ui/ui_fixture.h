#pragma once
// A headless tree with the built assets as the resource root (the font is
// measured even without a renderer), a canvas layer for screen-space
// controls, pointer and key helpers, and a node that records what reaches
// unhandled_input.

#include "engine/input/input_event.h"
#include "engine/input/keys.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/font.h"
#include "engine/render/render_types.h"
#include "engine/resources/resource_cache.h"
#include "engine/resources/resource_root.h"
#include "engine/ui/gui.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rw::test {

class UnhandledSpy : public Node {
public:
    UnhandledSpy() : Node("Spy") {}
    std::vector<std::string> seen;
    int presses = 0;
    void _unhandled_input(InputEvent& event) override {
        seen.push_back(event.as_text());
        presses += event.is_pressed() ? 1 : 0;
    }
};

class UiTest : public ::testing::Test {
protected:
    UiTest() : root_(REWILD_TEST_ASSET_DIR), cache_(root_) {
        register_render_resources(cache_);
        h_.tree().attach(cache_);
        Font::use_resources(&root_);
        spy_ = h_.add<UnhandledSpy>();
        layer_ = h_.add<CanvasLayer>("Hud");
    }
    ~UiTest() override { Font::stop_using_resources(&root_); }

    template <class T, class... A> T* ui(A&&... args) {
        return layer_->add_new<T>(std::forward<A>(args)...);
    }
    Gui& gui() { return Gui::of(h_.tree()); }

    void mouse_button(Vec2 at, bool pressed, int button = mouse::kLeft) {
        InputEventMouseButton e(button, pressed, at);
        h_.push(e);
    }
    void mouse_move(Vec2 at, bool left_held = false) {
        InputEventMouseMotion e;
        e.position = at;
        e.button_mask = left_held ? 1u : 0u;
        h_.push(e);
    }
    void click(Vec2 at) {
        mouse_move(at);
        mouse_button(at, true);
        mouse_button(at, false);
    }
    void touch(Vec2 at, bool pressed, int finger = 0) {
        InputEventScreenTouch e(finger, at, pressed);
        h_.push(e);
    }
    // A key press and release.
    void tap(int key_code, bool shift = false) {
        h_.key(key_code, true, false, shift);
        h_.key(key_code, false, false, shift);
    }
    // Presses (keys, buttons, touches) that reached unhandled_input.
    int unhandled_presses() const { return spy_->presses; }

    ResourceRoot root_;
    ResourceCache cache_;
    Harness h_;
    UnhandledSpy* spy_;
    CanvasLayer* layer_;
};

} // namespace rw::test
