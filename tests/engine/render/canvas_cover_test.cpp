// A frame whose first picture covers it with opaque pixels is not cleared
// first; any other is, so nothing of the frame before ever shows through.

#include "engine/render/canvas_layer.h"
#include "engine/render/parallax_background.h"
#include "engine/render/polygon_2d.h"
#include "engine/render/sprite_2d.h"
#include "engine/render/texture.h"
#include "tests/engine/render/render_fixture.h"

#include <functional>

namespace rw::test {
namespace {

const Color kGreen{0, 1, 0, 1};

// A picture of `w` x `h` in `c`, with its pixel (0, 0) in `corner`.
std::shared_ptr<Texture> picture(int w, int h, Color c, Color corner) {
    auto t = Texture::solid(w, h, c);
    std::vector<uint8_t> px = t->pixels();
    uint32_t v = corner.to_rgba8();
    for (int i = 0; i < 4; ++i) {
        px[size_t(i)] = uint8_t(v >> (24 - 8 * i));
    }
    return Texture::from_pixels(w, h, std::move(px));
}

class CanvasCover : public RenderTest {
protected:
    // A magenta frame, then the background `make` builds: true when no
    // pixel of the magenta is left.
    bool nothing_stale(const std::function<void(Node& layer)>& make) {
        auto* stale = add<Polygon2D>();
        stale->set_polygon({{0, 0}, {1280, 0}, {1280, 720}, {0, 720}});
        stale->set_color({1, 0, 1, 1});
        frame();
        stale->hide();
        auto* back = add<CanvasLayer>("Back");
        back->set_layer(-1);
        make(*back);
        const PixelBuffer& px = frame();
        for (int y = 0; y < px.height; ++y) {
            for (int x = 0; x < px.width; ++x) {
                Color c = px.at(x, y);
                if (c.r > 0.5f && c.b > 0.5f) {
                    ADD_FAILURE() << "magenta left at " << x << ", " << y;
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(CanvasCover, NothingOfTheFrameBeforeShowsWhateverTheFirstPictureIs) {
    struct Case {
        const char* name;
        std::function<void(Sprite2D&)> change;
    };
    const std::vector<Case> cases = {
        {"covering", [](Sprite2D&) {}},
        {"a pixel short",
         [](Sprite2D& s) {
             s.set_position({1, 0});
         }},
        {"translucent",
         [](Sprite2D& s) {
             s.set_modulate({1, 1, 1, 0.9f});
         }},
        {"turned", [](Sprite2D& s) { s.set_rotation(0.01f); }},
        {"a clear pixel",
         [](Sprite2D& s) {
             s.set_texture(picture(640, 360, kGreen, {0, 0, 0, 0}));
         }},
        {"hidden", [](Sprite2D& s) { s.hide(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree_.set_current_scene(std::make_unique<Node>("Scene"));
        EXPECT_TRUE(nothing_stale([&](Node& layer) {
            auto* s = layer.add_new<Sprite2D>();
            s->set_texture(Texture::solid(640, 360, kGreen));
            s->set_centered(false);
            s->set_scale({2, 2});
            c.change(*s);
        }));
    }
}

// Mirrored copies of a drifting layer cover the frame together, unless
// they leave a gap.
TEST_F(CanvasCover, MirroredCopiesCoverTogetherOrAreCleared) {
    for (float period : {1280.0f, 1300.0f}) {
        SCOPED_TRACE(period);
        tree_.set_current_scene(std::make_unique<Node>("Scene"));
        auto* background = add<ParallaxBackground>();
        background->set_scroll_offset({-300, 0});
        auto* drift = background->add_new<ParallaxLayer>();
        drift->set_motion_mirroring({period, 0});
        auto* s = drift->add_new<Sprite2D>();
        s->set_texture(Texture::solid(640, 360, kGreen));
        s->set_centered(false);
        s->set_scale({2, 2});
        EXPECT_TRUE(nothing_stale([](Node&) {}));
        EXPECT_TRUE(colour_near(at(640, 360), kGreen));
        // The copies at -300 and at one period on: a gap after 980 for the longer one.
        EXPECT_TRUE(colour_near(at(990, 10), period > 1280.0f ? Color(0, 0, 0, 1) : kGreen));
    }
}

} // namespace
} // namespace rw::test
