/*
 * Gives render tests a ready scene, a software renderer and a way to read drawn pixels. A test
 * adds nodes with add(), calls frame() to draw and capture, then probes the result with at().
 */
#pragma once
// A tree drawn by the software renderer into a 1280x720 offscreen frame, with
// the built assets as its resources, and pixel probes.

#include "engine/core/log.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/font.h"
#include "engine/render/render_types.h"
#include "engine/render/software_renderer.h"
#include "engine/resources/resource_cache.h"
#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace rw::test {

// The default tolerance allows three steps of an 8-bit channel.
inline ::testing::AssertionResult colour_near(Color got, Color want, float tol = 3.0f / 255.0f) {
    if (got.is_equal_approx(want, tol)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a << ") want ("
           << want.r << ", " << want.g << ", " << want.b << ", " << want.a << ")";
}

class RenderTest : public ::testing::Test {
protected:
    RenderTest() : root_(REWILD_TEST_ASSET_DIR), cache_(root_) {
        register_render_resources(cache_);
        tree_.attach(cache_);
        Font::use_resources(&root_);
        renderer_ = std::make_unique<SoftwareRenderer>(Size2i{1280, 720});
        canvas_ = std::make_unique<CanvasRenderer>(*renderer_);
        canvas_->set_clear_color({0, 0, 0, 1});
        tree_.set_current_scene(std::make_unique<Node>("Scene"));
    }
    // The canvas refers to the renderer, so it goes first. Font lets go of root_ before the
    // members are destroyed.
    ~RenderTest() override {
        canvas_.reset();
        renderer_.reset();
        Font::stop_using_resources(&root_);
    }

    Node* scene() { return tree_.current_scene(); }
    template <class T, class... A> T* add(A&&... args) {
        return scene()->add_new<T>(std::forward<A>(args)...);
    }
    // The returned reference is to last_, which the next call overwrites.
    const PixelBuffer& frame() {
        canvas_->draw(tree_);
        last_ = canvas_->capture();
        return last_;
    }
    // Reads the last captured frame, so frame() must come first; fractions are dropped, making
    // 10.9 pixel 10.
    Color at(float x, float y) const { return last_.at(int(x), int(y)); }

    LogCapture log_;
    // Declaration order matters: cache_ is built from root_, and destruction runs in reverse,
    // tree_ before cache_ before root_.
    ResourceRoot root_;
    ResourceCache cache_;
    SceneTree tree_;
    std::unique_ptr<SoftwareRenderer> renderer_;
    std::unique_ptr<CanvasRenderer> canvas_;
    PixelBuffer last_;
};

} // namespace rw::test
