#include "engine/app/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace rw {
namespace {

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
    EXPECT_EQ(k->physical_keycode, static_cast<int>(SDL_SCANCODE_TAB));
    EXPECT_TRUE(k->pressed && k->echo && k->shift && !k->ctrl);
}

TEST(SdlInput, FingersGetTheLowestFreeIndexAndViewPositions) {
    SdlInputTranslator t;
    t.set_window_size({200, 100});
    t.set_window_to_view([](Vec2 p) { return p * 2.0f; });
    auto first = t.translate(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    auto second = t.translate(finger(SDL_FINGERDOWN, 12, 0.0f, 0.0f));
    t.translate(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    auto third = t.translate(finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
    auto drag = t.translate(finger(SDL_FINGERMOTION, 12, 0.25f, 0.0f));
    EXPECT_EQ(dynamic_cast<InputEventScreenTouch&>(*first).index, 0);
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
    EXPECT_EQ(t.translate(other), nullptr);
}

} // namespace
} // namespace rw
