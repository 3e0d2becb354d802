#include "engine/app/app.h"

#include "engine/app/engine_types.h"
#include "engine/app/frame_pacer.h"
#include "engine/app/web_page.h"
#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/thread_locale.h"
#include "engine/i18n/translation_server.h"
#include "engine/input/input.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/display.h"
#include "engine/render/font.h"
#include "engine/render/render_types.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/software_renderer.h"
#include "engine/render/view.h"
#include "engine/resources/resource_services.h"
#include "engine/storage/file_writer.h"
#include "engine/storage/user_dir.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <thread>

namespace rw {

App::App(AppOptions options) : options_(std::move(options)), tree_(std::make_unique<SceneTree>()) {
    asset_dir_ =
        options_.asset_dir.empty() ? default_asset_dir(options_.data_name) : options_.asset_dir;
    if (options_.seed) {
        seed_ = *options_.seed;
    } else if (!options_.headless) {
        seed_ = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    tree_->random().seed(seed_);
    if (!options_.user_dir.empty()) {
        tree_->make_attached<UserDir>(options_.user_dir);
    } else {
        tree_->make_attached<UserDir>(options_.organisation, options_.application);
    }
    // The polled input state watches every event from the first one on.
    Input::of(*tree_);
    // Scenes, textures and translations all come from the asset folder.
    ClassRegistry& registry = ClassRegistry::of(*tree_);
    register_engine_types(registry);
    resources_ = std::make_unique<ResourceServices>(asset_dir_, registry);
    register_audio_resources(resources_->cache);
    register_render_resources(resources_->cache);
    resources_->install(*tree_);
    Font::use_resources(&resources_->root);
    TranslationServer::of(*tree_).set_catalogue_dir(asset_dir_ / "translations");
    // Asked here, on this thread, so services installed beside SDL's start-up
    // read the kept answer instead of SDL's hints while SDL changes them.
    TranslationServer::of(*tree_).system_locale();
    // Mixes offline by the fixed clock until start() opens the sound device.
    tree_->system<AudioServer>();
}

App::~App() {
    // The scene goes before the window and SDL it may still refer to.
    tree_.reset();
    Font::stop_using_resources(&resources_->root);
    resources_.reset();
    gamepads_.reset();
    close_window();
    if (sdl_started_) {
        SDL_Quit();
    }
    // Saves queued in the last frames reach the disk before the game ends.
    files::flush_writes();
}

std::filesystem::path App::default_asset_dir(std::string_view data_name) {
    // SDL reads the executable's real place (symbolic links resolved).
    char* base = SDL_GetBasePath();
    if (!base) {
        return std::filesystem::path("assets");
    }
    std::filesystem::path exe_dir(base);
    SDL_free(base);
    return ResourceRoot::find_beside(exe_dir, data_name);
}

void App::open_first_scene(std::string scene_id) {
    first_scene_ = std::move(scene_id);
    if (started_) {
        change_to_first_scene();
    } else {
        resources_->loader.request(first_scene_); // an unknown scene is reported below
    }
}

void App::change_to_first_scene() {
    if (first_scene_.empty()) {
        return;
    }
    // The loader's pictures go into the cache, where the scene's sprites find
    // them when they enter; the scene file itself is instanced from there too.
    if (resources_->loader.wait(first_scene_) != LoadStatus::Invalid) {
        resources_->loader.take(first_scene_);
    }
    tree_->change_scene_to_file(first_scene_);
}

namespace {

// Runs `setup` on a helper thread until destroyed, or at once on this thread
// when no thread can be had.
class SetupThread {
public:
    SetupThread(const std::function<void(SceneTree&)>& setup, SceneTree& tree) {
        if (!setup) {
            return;
        }
        try {
            thread_ = std::thread([&setup, &tree] {
                {
                    ThreadCLocale c_numbers; // config files' numbers, whatever SDL sets
                    setup(tree);
                }
                SDL_TLSCleanup(); // this thread is not one of SDL's
            });
        } catch (const std::system_error&) {
            setup(tree);
        }
    }
    ~SetupThread() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    SetupThread(const SetupThread&) = delete;
    SetupThread& operator=(const SetupThread&) = delete;

private:
    std::thread thread_;
};

} // namespace

bool App::start(const std::function<void(SceneTree&)>& setup) {
    if (options_.headless) {
        if (setup) {
            setup(*tree_);
        }
        started_ = true;
        change_to_first_scene();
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
    if (!options_.app_id.empty()) {
        // The window's class on X11 and its app id on Wayland. SDL 2.26 reads
        // them from the environment when the window is made (later versions
        // from the hints); a value the player set is kept.
        SDL_SetHint("SDL_VIDEO_X11_WMCLASS", options_.app_id.c_str());
        SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", options_.app_id.c_str());
#ifdef __unix__
        setenv("SDL_VIDEO_X11_WMCLASS", options_.app_id.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", options_.app_id.c_str(), 0);
#endif
    }
    if (!options_.title.empty()) {
        SDL_SetHint(SDL_HINT_APP_NAME, options_.title.c_str());
    }
    bool opened = false;
    {
        // The tree is the helper's alone until it is joined here; this thread
        // only talks to SDL and the window meanwhile.
        SetupThread helper(setup, *tree_);
        opened = open_window();
    }
    if (!opened) {
        close_window();
        return false;
    }
    attach_window();
    tree_->system<AudioServer>().open_device(); // without one the game runs silent
    started_ = true;
    change_to_first_scene();
    return true;
}

bool App::open_window() {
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
    display_ = std::make_unique<Display>();
    DisplayOptions opts;
    opts.title = options_.title;
    opts.size = {options_.window_width, options_.window_height};
    opts.software_without_gpu = true;
    if (!options_.icon.empty()) {
        auto file = resources_->root.resolve(options_.icon);
        opts.icon = file ? file->string() : std::string();
    }
    if (display_->open(opts)) {
        // Without a GPU the CPU renderer draws the window, unless the player
        // names a driver in SDL_RENDER_DRIVER.
        if (display_->prefers_software() && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
            if ((renderer_ = create_cpu_window_renderer(*display_))) {
                log::info("renderer: no GPU device, drawing with the CPU renderer");
            }
        }
        if (!renderer_) {
            if (auto sdl = SdlRenderer::create_for_display(*display_)) {
                vsync_ = sdl->has_vsync();
                sdl_maps_pointers_ = true;
                renderer_ = std::move(sdl);
            }
        }
    }
    if (!renderer_) {
        std::fprintf(stderr, "%s: could not open a window (%s)\n", options_.title.c_str(),
                     SDL_GetError());
        exit_code_ = 0;
        return false;
    }
    return true;
}

void App::attach_window() {
    if (web::in_browser()) {
        display_->set_features(web::feature_tags());
    }
    View& view = View::of(*tree_);
    Vec2 size = view.size();
    canvas_ = std::make_unique<CanvasRenderer>(*renderer_);
    view.set_display(display_.get());
    display_->size_changed.connect_fn(display_.get(), [&view] { view.notify_size_changed(); });
    if (sdl_maps_pointers_) {
        // SDL letterboxes the view into the window and maps pointer
        // positions (touches too, as fractions of the view) into view pixels.
        renderer_->set_logical_size({int(size.x), int(size.y)});
        translator_.set_window_size(size);
        return;
    }
    // The canvas letterboxes the view into the window's pixels; pointer
    // positions come in window points and go back through the same box.
    translator_.set_window_to_view([this](Vec2 at) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(display_->sdl_window(), &ww, &wh);
        Size2i out = renderer_->output_size();
        Vec2 view_size = View::of(*tree_).size();
        return window_to_view(at, {float(ww), float(wh)}, out, view_size);
    });
    auto window_points = [this] {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(display_->sdl_window(), &ww, &wh);
        translator_.set_window_size({float(ww), float(wh)});
    };
    window_points();
    display_->size_changed.connect_fn(display_.get(), window_points);
}

void App::draw_frame() {
    if (canvas_) {
        canvas_->render(*tree_);
    }
}

void App::close_window() {
    if (tree_) {
        View::of(*tree_).set_display(nullptr);
    }
    canvas_.reset();
    renderer_.reset();
    display_.reset();
}

void App::start_gamepads() {
    // After the first frame: pads plugged in before arrive as "added" events
    // at the next poll all the same.
    gamepads_ = std::make_unique<SdlGamepads>();
    if (!gamepads_->start(SdlGamepads::default_databases(UserDir::of(*tree_)))) {
        gamepads_.reset(); // the keyboard and touch still work
    }
}

void App::poll_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (display_ && display_->handle_event(event)) {
            continue; // Alt+Enter
        }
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
            }
            continue;
        }
        if (gamepads_ && gamepads_->handle_event(event, Input::of(*tree_))) {
            continue; // plugged in or out
        }
        if (auto input = translator_.translate(event)) {
            tree_->push_input(*input);
        }
    }
    if (gamepads_) {
        gamepads_->update();
    }
}

namespace {

double now_seconds() {
    static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
}

} // namespace

bool App::windowed_frame() {
    poll_events();
    if (tree_->quit_requested()) {
        return false;
    }
    double now = now_seconds();
    double delta = now - last_frame_;
    last_frame_ = now;
    if (frame_clock_) {
        frame_clock_(delta);
    } else {
        tree_->advance(std::min(delta, kMaxFrameDelta));
    }
    draw_frame();
    if (first_frame_ms_ < 0.0) {
        first_frame_ms_ =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - created_)
                .count();
        log::info("first frame after {:.1f} ms", first_frame_ms_);
        start_gamepads();
    }
    return !tree_->quit_requested();
}

int App::run() {
    if (options_.headless) {
        log::error("App::run: a headless app steps with run_headless");
        return 1;
    }
    last_frame_ = now_seconds();
    // A page gives the browser its frames back; it paces them itself.
    web::run_frames([this] { return windowed_frame(); });
    // Vsync where the display gives it, else a limiter at its refresh rate;
    // the tree keeps physics at its own fixed rate either way.
    FramePacer pacer(display_ ? display_->refresh_rate() : 0, renderer_ && vsync_);
    while (windowed_frame()) {
        // To the microsecond: a sleep of whole milliseconds puts each frame
        // up to half a millisecond off the display's period, one way and
        // then the other, on top of what the system adds when it wakes us.
        if (double wait = pacer.wait(now_seconds()); wait > 0.0) {
            std::this_thread::sleep_for(std::chrono::microseconds(std::lround(wait * 1e6)));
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
