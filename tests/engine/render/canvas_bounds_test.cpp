// Subtrees out of sight are passed over whole, from bounds kept in the
// nodes: the frame stays the same as when every item is looked at, and a
// change anywhere inside shows in the next frame.

#include "engine/render/animated_sprite_2d.h"
#include "engine/render/sprite_2d.h"
#include "engine/render/texture.h"
#include "tests/engine/render/render_fixture.h"

#include <functional>
#include <string>
#include <utility>

namespace rw::test {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlack{0, 0, 0, 1};

// A sprite that counts how often its rectangle is asked for.
class CountedSprite : public Sprite2D {
public:
    Rect2 get_draw_rect() const override {
        ++asked;
        return Sprite2D::get_draw_rect();
    }
    mutable int asked = 0;
};

// An item that may draw anywhere (a class with its own _draw) but draws
// nothing: a group holding one is never passed over.
class MayDrawAnywhere : public CanvasItem2D {
public:
    void _draw(Canvas& /*canvas*/) override {}
};

Sprite2D* sprite(Node& parent, Vec2 at, const std::shared_ptr<Texture>& picture) {
    auto* s = parent.add_new<Sprite2D>();
    s->set_texture(picture);
    s->set_centered(false);
    s->set_position(at);
    return s;
}

// `n` counted sprites in a row far right of the frame, under `parent`.
std::vector<CountedSprite*> far_pieces(Node& parent, int n) {
    auto picture = Texture::solid(16, 16, kRed);
    std::vector<CountedSprite*> counted;
    for (int i = 0; i < n; ++i) {
        auto* s = parent.add_new<CountedSprite>();
        s->set_texture(picture);
        s->set_position({3000.0f + float(i) * 20, 100});
        counted.push_back(s);
    }
    return counted;
}

// How often the pieces were asked for their rectangles since the last call.
int asked_since(const std::vector<CountedSprite*>& counted) {
    int asked = 0;
    for (CountedSprite* s : counted) {
        asked += std::exchange(s->asked, 0);
    }
    return asked;
}

using CanvasBounds = RenderTest;

TEST_F(CanvasBounds, ASubtreeOutOfSightIsNotVisited) {
    auto* world = add<CanvasItem2D>("World");
    std::vector<CountedSprite*> counted = far_pieces(*world->add_new<CanvasItem2D>("Pieces"), 50);
    frame(); // the first frame learns what the group and the sprites draw
    frame();
    asked_since(counted);
    frame();
    frame();
    EXPECT_EQ(canvas_->stats().culled, 50);
    EXPECT_EQ(asked_since(counted), 0);
    // The world moving under the camera moves the group with it: its bounds
    // stay, and it comes into sight at once.
    world->set_position({-2990, 0});
    frame();
    EXPECT_EQ(canvas_->stats().culled, 0);
    EXPECT_TRUE(colour_near(at(15, 105), kRed));
}

// A group that cannot be passed over (it holds an item that may draw
// anywhere) passes over runs of its children instead, and a piece moved
// into sight from one shows.
TEST_F(CanvasBounds, RunsOfChildrenOutOfSightAreNotVisited) {
    auto* world = add<CanvasItem2D>("World");
    world->add_new<MayDrawAnywhere>();
    std::vector<CountedSprite*> counted = far_pieces(*world, 200);
    frame();
    frame();
    asked_since(counted);
    frame();
    EXPECT_EQ(canvas_->stats().culled, 200);
    EXPECT_EQ(asked_since(counted), 0);
    counted[150]->set_position({8, 108});
    frame();
    EXPECT_TRUE(colour_near(at(8, 108), kRed));
    EXPECT_EQ(canvas_->stats().culled, 199);
}

// Each change to something inside a group out of sight that brings a
// picture into sight at (0..16, 100..116) shows in the next frame.
TEST_F(CanvasBounds, ChangesInsideAPassedOverGroupShowInTheNextFrame) {
    auto picture = Texture::solid(64, 64, kRed);
    struct Case {
        const char* name;
        std::function<void(Node& group, Sprite2D& piece)> change;
    };
    const std::vector<Case> cases = {
        {"moved",
         [](Node&, Sprite2D& s) {
             s.set_position({0, 100});
         }},
        {"scaled",
         [](Node&, Sprite2D& s) {
             s.set_scale({2.5f, 1});
         }},
        {"offset",
         [](Node&, Sprite2D& s) {
             s.set_offset({24, 0});
         }},
        {"larger region",
         [](Node&, Sprite2D& s) {
             s.set_region_rect({0, 0, 64, 16});
         }},
        {"whole picture", [](Node&, Sprite2D& s) { s.set_region_enabled(false); }},
        {"a new child",
         [&](Node& group, Sprite2D&) {
             sprite(group, {0, 100}, picture)->set_scale({1, 0.25f});
         }},
        {"shown", [](Node&, Sprite2D& s) { s.get_node_as<Sprite2D>("Hidden")->show(); }},
        {"a grandchild moved",
         [](Node&, Sprite2D& s) {
             s.get_node_as<Sprite2D>("Below")->set_position({-24, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree_.set_current_scene(std::make_unique<Node>("Scene"));
        auto* world = add<CanvasItem2D>("World");
        auto* group = world->add_new<CanvasItem2D>("Group");
        sprite(*group, {2000, 0}, picture); // keeps the group's bounds far away
        // 16x16 of the picture, ending 8 pixels left of the frame.
        Sprite2D* piece = sprite(*group, {-24, 100}, picture);
        piece->set_region_rect({0, 0, 16, 16});
        Sprite2D* hidden = sprite(*piece, {24, 0}, picture);
        hidden->set_name("Hidden");
        hidden->set_region_rect({0, 0, 16, 16});
        hidden->hide();
        sprite(*piece, {-2000, 0}, picture)->set_name("Below");
        frame();
        frame();
        ASSERT_EQ(canvas_->stats().culled, 3);
        ASSERT_TRUE(colour_near(at(4, 108), kBlack));
        c.change(*group, *piece);
        frame();
        EXPECT_TRUE(colour_near(at(4, 108), kRed));
    }
}

// An animated sprite whose frames differ in size tells its group when a
// larger frame comes up.
TEST_F(CanvasBounds, AnAnimatedSpriteGrowingIntoSightShows) {
    auto frames = std::make_shared<SpriteFrames>();
    frames->add_animation("default");
    frames->add_frame("default", Texture::solid(4, 4, kRed));
    frames->add_frame("default", Texture::solid(64, 64, kRed));
    auto* group = add<CanvasItem2D>("Group");
    auto* animated = group->add_new<AnimatedSprite2D>();
    animated->set_sprite_frames(frames);
    animated->set_position({-8, 108}); // centred: 4x4 ends 6 pixels out
    frame();
    frame();
    ASSERT_EQ(canvas_->stats().culled, 1);
    animated->set_frame(1);
    frame();
    EXPECT_TRUE(colour_near(at(4, 108), kRed));
}

// Groups moving across the frame's edge, overlapping in z and in tree
// order, and many pieces side by side, give the same frames as when no
// group or run of pieces can be passed over.
TEST_F(CanvasBounds, FramesAreTheSameAsWhenEveryItemIsLookedAt) {
    SceneTree reference_tree;
    SoftwareRenderer reference_renderer(Size2i{1280, 720});
    CanvasRenderer reference(reference_renderer);
    reference.set_clear_color({0, 0, 0, 1});
    reference_tree.set_current_scene(std::make_unique<Node>("Scene"));
    auto build = [](Node& scene, bool block) {
        std::vector<Node2D*> groups;
        auto* world = scene.add_new<CanvasItem2D>("World");
        for (int g = 0; g < 4; ++g) {
            auto* group = world->add_new<CanvasItem2D>();
            group->set_position({-600.0f + float(g) * 40, float(g) * 150});
            group->set_z_index(g % 2 ? 1 : 0);
            for (int i = 0; i < 12; ++i) {
                auto* s = group->add_new<Sprite2D>();
                Color c{float(i % 3) * 0.5f, float(g) / 3.0f, float(i % 4) / 3.0f, 1};
                s->set_texture(Texture::solid(48 + i * 4, 40, c));
                s->set_position({float(i) * 30, float(i % 3) * 20});
                s->set_flip_h(i % 2 == 0);
                s->set_z_index(i % 3 == 0 ? 1 : 0);
                s->set_modulate({1, 1, 1, i % 5 == 0 ? 0.6f : 1.0f});
            }
            if (block) {
                group->add_new<MayDrawAnywhere>();
            }
            groups.push_back(group);
        }
        // Many pieces straight in the world beside what may draw anywhere:
        // passed over by runs of children (or, blocked, one by one).
        auto* pieces = scene.add_new<CanvasItem2D>("Pieces");
        pieces->add_new<MayDrawAnywhere>();
        for (int i = 0; i < 300; ++i) {
            auto* s = pieces->add_new<Sprite2D>();
            s->set_texture(Texture::solid(30, 30, {float(i % 7) / 6.0f, 0.5f, 1, 1}));
            s->set_position({float(i) * 40.0f - 6000.0f, float(i % 20) * 30});
            s->set_name("P" + std::to_string(i));
            if (block && i % 10 == 0) {
                pieces->add_new<MayDrawAnywhere>();
            }
        }
        groups.push_back(pieces);
        return groups;
    };
    std::vector<Node2D*> passed = build(*scene(), false);
    std::vector<Node2D*> looked_at = build(*reference_tree.current_scene(), true);
    for (int step = 0; step < 24; ++step) {
        for (size_t g = 0; g < passed.size(); ++g) {
            Vec2 at{-600.0f + float(step) * 90 - float(g) * 200, float(g) * 150};
            if (g + 1 == passed.size()) {
                at = {float(step) * 300, 0}; // the pieces pass under the frame
            }
            passed[g]->set_position(at);
            looked_at[g]->set_position(at);
        }
        // One piece at a time comes out of its run into sight, and one leaves.
        for (Node2D* pieces : {passed.back(), looked_at.back()}) {
            std::string name = "P" + std::to_string(step * 37 % 300);
            pieces->get_node_as<Node2D>(name)->set_position({-float(step) * 300 + 600, 500});
            name = "P" + std::to_string((step + 5) * 37 % 300);
            pieces->get_node_as<Node2D>(name)->set_position({9000, 0});
        }
        const PixelBuffer& got = frame();
        reference.draw(reference_tree);
        ASSERT_EQ(got.rgba, reference.capture().rgba) << "step " << step;
    }
}

} // namespace
} // namespace rw::test
