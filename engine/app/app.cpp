#include "engine/app/app.h"

#include "engine/app/engine_types.h"
#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/i18n/translation_server.h"
#include "engine/resources/resource_services.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/storage/user_dir.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace rw {

App::App(AppOptions options) : options_(std::move(options)), tree_(std::make_unique<SceneTree>()) {
    asset_dir_ = options_.asset_dir.empty() ? default_asset_dir() : options_.asset_dir;
    if (options_.seed) {
        seed_ = *options_.seed;
    } else if (!options_.headless) {
        seed_ = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    tree_->random().seed(seed_);
    Random::global().seed(seed_);
    if (!options_.user_dir.empty()) {
        user_dir::set_override(options_.user_dir);
    }
    // The polled input state watches every event from the first one on.
    Input::of(*tree_);
    // Scenes, textures and translations all come from the asset folder.
    register_engine_types(ClassRegistry::global());
    resources_ = std::make_unique<ResourceServices>(asset_dir_);
    register_audio_resources(resources_->cache);
    resources_->make_global();
    resources_->install(*tree_);
    TranslationServer::global().set_catalogue_dir(asset_dir_ / "translations");
    // Mixes offline by the fixed clock until start() opens the sound device.
    tree_->system<AudioServer>();
}

App::~App() {
    // The scene goes before the window and SDL it may still refer to.
    tree_.reset();
    resources_.reset();
    close_window();
    if (sdl_started_) {
        SDL_Quit();
    }
    // The folder may be temporary (the runner's); leave no pointer to it.
    if (!options_.user_dir.empty()) {
        user_dir::set_override({});
    }
}

std::filesystem::path App::default_asset_dir() {
    char* base = SDL_GetBasePath();
    if (!base) {
        return std::filesystem::path("assets");
    }
    std::filesystem::path dir = std::filesystem::path(base) / ".." / "assets";
    SDL_free(base);
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(dir, ec);
    return ec ? dir : canonical;
}

bool App::start() {
    if (options_.headless) {
        return true;
    }
#ifdef __linux__
    // No X or Wayland session: probing the drivers would only print noise.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "%s: no display to open a window on\n", options_.title.c_str());
        exit_code_ = 0;
        return false;
    }
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "%s: no display to open a window on (%s)\n", options_.title.c_str(),
                     SDL_GetError());
        exit_code_ = 0;
        return false;
    }
    sdl_started_ = true;
    // Without a real display SDL falls back to drivers that show nothing.
    std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
        std::fprintf(stderr, "%s: no display to open a window on\n", options_.title.c_str());
        exit_code_ = 0;
        return false;
    }
    if (!open_window()) {
        std::fprintf(stderr, "%s: could not open a window (%s)\n", options_.title.c_str(),
                     SDL_GetError());
        exit_code_ = 0;
        return false;
    }
    tree_->system<AudioServer>().open_device(); // without one the game runs silent
    return true;
}

bool App::open_window() {
    window_ =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options_.window_width, options_.window_height, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    }
    translator_.set_window_size(
        {static_cast<float>(options_.window_width), static_cast<float>(options_.window_height)});
    return renderer_ != nullptr;
}

void App::draw_frame() {
    if (!renderer_) {
        return;
    }
    SDL_SetRenderDrawColor(renderer_, 0x14, 0x1c, 0x18, 0xff);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
}

void App::close_window() {
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
}

void App::poll_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            tree_->quit();
            continue;
        }
        if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                tree_->quit();
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys released while away would stay held otherwise.
                Input::of(*tree_).release_all();
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                translator_.set_window_size({static_cast<float>(event.window.data1),
                                             static_cast<float>(event.window.data2)});
            }
            continue;
        }
        if (auto input = translator_.translate(event)) {
            tree_->push_input(*input);
        }
    }
}

int App::run() {
    if (options_.headless) {
        log::error("App::run: a headless app steps with run_headless");
        return 1;
    }
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    while (!tree_->quit_requested()) {
        poll_events();
        if (tree_->quit_requested()) {
            break;
        }
        uint64_t now = SDL_GetPerformanceCounter();
        double delta = static_cast<double>(now - last) / freq;
        last = now;
        tree_->advance(std::min(delta, kMaxFrameDelta));
        draw_frame();
        if (delta < 1.0 / 500.0) {
            SDL_Delay(1); // no vsync: do not spin
        }
    }
    return tree_->exit_code();
}

void App::step_headless() {
    double step = tree_->physics_step_seconds();
    if (std::abs(options_.fixed_delta - step) < 1e-12) {
        tree_->step_frame(step, 1);
    } else {
        tree_->advance(options_.fixed_delta);
    }
}

int App::run_headless(int frames) {
    int done = 0;
    while (done < frames && !tree_->quit_requested()) {
        step_headless();
        ++done;
    }
    return done;
}

} // namespace rw
