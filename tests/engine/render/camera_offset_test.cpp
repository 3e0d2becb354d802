// The camera's view offset moves the view after the limits have held it, so
// a shake or a lean still shows against the level's edges, at any zoom.

#include "engine/render/camera_2d.h"
#include "engine/render/view.h"
#include "tests/engine/render/render_fixture.h"

namespace rw::test {
namespace {

using CameraOffset = RenderTest;

TEST_F(CameraOffset, MovesTheViewPastItsLimitsAtEveryZoom) {
    auto* player = add<CanvasItem2D>("Player");
    auto* cam = player->add_new<Camera2D>();
    cam->set_limit_left(0);
    cam->set_limit_top(0);
    cam->set_limit_right(2400);
    cam->set_limit_bottom(384);
    View& view = View::of(tree_);
    ASSERT_EQ(view.current_camera(), cam);
    // Near the top-left corner the limits hold the view's corner at (0, 0).
    player->set_position({50, 50});
    for (float zoom : {1.0f, 2.0f}) {
        SCOPED_TRACE(zoom);
        cam->set_zoom({zoom, zoom});
        cam->set_offset({});
        EXPECT_TRUE(view.world_to_screen({0, 0}).is_equal_approx({0, 0}));
        // An offset of (-8, 6) world pixels shifts everything by (8, -6) of them.
        cam->set_offset({-8, 6});
        EXPECT_TRUE(view.world_to_screen({0, 0}).is_equal_approx({8 * zoom, -6 * zoom}));
    }
}

} // namespace
} // namespace rw::test
