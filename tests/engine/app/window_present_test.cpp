// The CPU renderer's frame reaches the window's surface as drawn.

#include "engine/core/log.h"
#include "engine/render/display.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/software_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace rw {
namespace {

TEST(WindowPresent, TheSurfaceShowsTheFramesColours) {
    LogCapture log;
    Display display;
    DisplayOptions options;
    options.title = "test";
    // A machine without a usable video driver skips the test instead of failing it.
    if (!display.open(options)) {
        GTEST_SKIP() << "no video driver can make a window here";
    }
    auto renderer = create_cpu_window_renderer(display);
    ASSERT_TRUE(renderer);
    SDL_Surface* surface = SDL_GetWindowSurface(display.sdl_window());
    ASSERT_TRUE(surface);
    const Size2i size = renderer->output_size();
    ASSERT_EQ(size, (Size2i{surface->w, surface->h}));
    Renderer& r = *renderer;
    r.clear({0.1f, 0.2f, 0.3f, 1});
    r.fill_rect({5, 7, 40, 30}, {1, 0.5f, 0, 1}, BlendMode::None);
    // This half-transparent bar covers x 20 to 80 and the opaque one x 5 to 45, so it blends over
    // both that rectangle and the clear colour.
    r.fill_rect({20, 20, 60, 10}, {0, 0, 1, 0.5f}, BlendMode::Blend);
    PixelBuffer drawn = r.read_pixels();
    r.present();

    // The window picks its own pixel format; converting to RGBA bytes lets the loop compare
    // channel by channel.
    SDL_Surface* shown = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_TRUE(shown);
    int off = 0;
    for (int y = 0; y < size.h; ++y) {
        // Surface rows may be padded, so they advance by pitch, while the read-back pixels are
        // indexed as tightly packed rows.
        const auto* row =
            static_cast<const uint8_t*>(shown->pixels) + size_t(y) * size_t(shown->pitch);
        for (int x = 0; x < size.w; ++x) {
            const uint8_t* want = &drawn.rgba[(size_t(y) * size_t(size.w) + size_t(x)) * 4];
            const uint8_t* got = row + size_t(x) * 4;
            // Adds one per differing pixel, however many channels differ. Alpha is left out.
            off += got[0] != want[0] || got[1] != want[1] || got[2] != want[2];
        }
    }
    // The converted copy is the test's to free; the window's own surface belongs to SDL.
    SDL_FreeSurface(shown);
    EXPECT_EQ(off, 0);
    renderer.reset();
    display.close();
}

} // namespace
} // namespace rw
