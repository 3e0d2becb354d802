/*
 * Feeds hand-made SDL events to SdlInputTranslator and checks the engine events that come out.
 * Each translate() call returns one owned event, or null for input the game should not see, and
 * the tests cast the result to the expected kind. The translator keeps state between calls: which
 * finger holds which index, the window size and the mapping from window to view. The last test
 * sends touches through SDL's own queue and a real renderer, because SDL changes their coordinates
 * on the way.
 */
#include "engine/app/sdl_input.h"

#include "engine/input/keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace rw {
namespace {

// x and y are fractions of the window, 0 to 1, as SDL reports touches, not pixels. The event is
// zeroed first so that unset fields are defined.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlInput, KeysCarryScancodeRepeatAndModifiers) {
    SdlInputTranslator t;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_TAB;
    e.key.keysym.mod = KMOD_LSHIFT;
    e.key.repeat = 1;
    auto ev = t.translate(e);
    auto* k = dynamic_cast<InputEventKey*>(ev.get());
    ASSERT_NE(k, nullptr);
    // The physical key code has the same number as the SDL scancode, so no table lies between
    // them.
    EXPECT_EQ(k->physical_keycode, static_cast<int>(SDL_SCANCODE_TAB));
    EXPECT_TRUE(k->pressed && k->echo && k->shift && !k->ctrl);
}

TEST(SdlInput, FingersGetTheLowestFreeIndexAndViewPositions) {
    SdlInputTranslator t;
    t.set_window_size({200, 100});
    t.set_window_to_view([](Vec2 p) { return p * 2.0f; });
    auto first = t.translate(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    auto second = t.translate(finger(SDL_FINGERDOWN, 12, 0.0f, 0.0f));
    // Lifting finger 77 frees index 0, which finger 5 then takes. Finger 12 keeps index 1
    // throughout, so its later drag is still recognised.
    t.translate(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    auto third = t.translate(finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
    auto drag = t.translate(finger(SDL_FINGERMOTION, 12, 0.25f, 0.0f));
    EXPECT_EQ(dynamic_cast<InputEventScreenTouch&>(*first).index, 0);
    // The fraction is scaled by the window size and then mapped to the view: 0.5 of 200 x 100 is
    // (100, 50), doubled to (200, 100).
    EXPECT_EQ(dynamic_cast<InputEventScreenTouch&>(*first).position, (Vec2{200, 100}));
    EXPECT_EQ(dynamic_cast<InputEventScreenTouch&>(*second).index, 1);
    EXPECT_EQ(dynamic_cast<InputEventScreenTouch&>(*third).index, 0);
    auto& d = dynamic_cast<InputEventScreenDrag&>(*drag);
    EXPECT_EQ(d.index, 1);
    EXPECT_EQ(d.position, (Vec2{100, 0}));
}

TEST(SdlInput, MouseEventsMadeUpFromTouchesAreDropped) {
    SdlInputTranslator t;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks mouse events it derives from a touch with this id. Passing them on would make one
    // tap act both as a touch and as a click.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    EXPECT_EQ(t.translate(e), nullptr);
    e.button.which = 0;
    e.button.x = 10;
    e.button.y = 20;
    auto ev = t.translate(e);
    auto* m = dynamic_cast<InputEventMouseButton*>(ev.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->position, (Vec2{10, 20}));
    SDL_Event other{};
    other.type = SDL_WINDOWEVENT;
    // Event types without a game meaning also give null, so callers must check the result before
    // using it.
    EXPECT_EQ(t.translate(other), nullptr);
}

TEST(SdlInput, ControllerButtonsAndAxesCarryThePadAndANormalisedValue) {
    SdlInputTranslator t;
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = 4;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_X;
    auto ev = t.translate(e);
    auto* b = dynamic_cast<InputEventJoypadButton*>(ev.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->button_index, pad::kWest);
    EXPECT_EQ(b->device, 4);
    EXPECT_TRUE(b->pressed);

    SDL_Event a{};
    a.type = SDL_CONTROLLERAXISMOTION;
    a.caxis.which = 4;
    a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // The raw range is lopsided, -32768 to 32767. The tolerance covers this: 32767 / 32768 is
    // 0.99997, within 1e-4 of 1.
    for (auto [raw, value] : {std::pair{Sint16(-32768), -1.0}, std::pair{Sint16(16384), 0.5},
                              std::pair{Sint16(32767), 1.0}}) {
        a.caxis.value = raw;
        auto m = t.translate(a);
        auto* motion = dynamic_cast<InputEventJoypadMotion*>(m.get());
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->axis, pad_axis::kLeftY);
        EXPECT_NEAR(motion->axis_value, value, 1e-4);
    }
}

// SDL's renderer maps touches into its letterboxed view before the game sees
// them, as it does the mouse; scaled by the view's size they land on the
// view's pixels. A 1600 x 720 window shows the 1280 x 720 view with 160 px
// bars at the sides.
TEST(SdlInput, TouchesOnALetterboxedWindowLandOnViewPixels) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("touch", 0, 0, 1600, 720, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_RenderSetLogicalSize(renderer, 1280, 720);
    SdlInputTranslator t;
    // This is the size of the view, not of the 1600-pixel window, because the fractions that
    // arrive already refer to the view.
    t.set_window_size({1280, 720});
    struct Case {
        float window_x; // window pixels
        float view_x;
    };
    std::vector<Vec2> seen;
    // Window x 480 is 320 px past the left bar, a quarter of the view, so it lands on 320. The
    // last case, 40, lies inside the bar and is held at the view's edge, 0.
    for (Case c : {Case{160, 0}, Case{480, 320}, Case{800, 640}, Case{1440, 1280}, Case{40, 0}}) {
        SDL_Event e = finger(SDL_FINGERDOWN, 1, c.window_x / 1600.0f, 0.25f);
        // The event has to pass through SDL's queue for the renderer to adjust it; given straight
        // to translate() it would keep its window fraction.
        SDL_PushEvent(&e);
        SDL_Event out{};
        while (SDL_PollEvent(&out)) {
            // Creating the window can queue other events, which are skipped here.
            if (out.type == SDL_FINGERDOWN) {
                auto ev = t.translate(out);
                seen.push_back(dynamic_cast<InputEventScreenTouch&>(*ev).position);
            }
        }
        // Releases the finger in the translator so that the next case starts with a new touch. The
        // position of the lift is not checked.
        SDL_Event up = finger(SDL_FINGERUP, 1, 0, 0);
        t.translate(up);
        ASSERT_FALSE(seen.empty());
        EXPECT_NEAR(seen.back().x, c.view_x, 0.5f) << c.window_x;
        EXPECT_NEAR(seen.back().y, 180.0f, 0.5f);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
} // namespace rw
