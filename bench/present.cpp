// Presenting a 1280x720 frame of the CPU renderer in a window: the copy into
// the window's surface and the surface's update (BM_PresentWindow), and for
// comparison the pixel conversion SDL would do between the frame's ARGB and
// the surface's format (BM_ConvertToSurface). Under the dummy video driver
// the update shows nothing, so this is the copy's own cost; under X11 it
// includes handing the surface to the server.
//   SDL_VIDEODRIVER=dummy bench_present
#include "engine/render/display.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/software_renderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct Window {
    bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    rw::Display display;
    std::unique_ptr<rw::SoftwareRenderer> renderer;

    Window() {
        rw::DisplayOptions options;
        options.title = "bench";
        options.vsync = false;
        if (video && display.open(options)) {
            renderer = rw::create_cpu_window_renderer(display);
        }
    }
    ~Window() {
        renderer.reset();
        display.close();
        if (video) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
};

void BM_PresentWindow(benchmark::State& state) {
    Window w;
    if (!w.renderer) {
        state.SkipWithError("no window here");
        return;
    }
    rw::Renderer& r = *w.renderer;
    r.clear({0.2f, 0.4f, 0.3f, 1});
    r.present(); // a first present may resize the output to the surface
    for (auto _ : state) {
        r.present();
    }
    SDL_Surface* s = SDL_GetWindowSurface(w.display.sdl_window());
    state.SetLabel(s ? SDL_GetPixelFormatName(s->format->format) : "?");
}
BENCHMARK(BM_PresentWindow)->Unit(benchmark::kMicrosecond);

void BM_ConvertToSurface(benchmark::State& state) {
    Window w;
    SDL_Surface* s = w.renderer ? SDL_GetWindowSurface(w.display.sdl_window()) : nullptr;
    if (!s) {
        state.SkipWithError("no window here");
        return;
    }
    std::vector<uint32_t> frame(size_t(s->w) * size_t(s->h), 0xFF336699u);
    for (auto _ : state) {
        SDL_ConvertPixels(s->w, s->h, SDL_PIXELFORMAT_ARGB8888, frame.data(), s->w * 4,
                          s->format->format, s->pixels, s->pitch);
        benchmark::ClobberMemory();
    }
    state.SetLabel(SDL_GetPixelFormatName(s->format->format));
}
BENCHMARK(BM_ConvertToSurface)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
