#pragma once
// The application: SDL start-up, the window, and the main loop that feeds
// device events into the tree and advances it. Each frame: poll SDL events
// -> InputEvents -> tree.push_input; tree.advance(real time, clamped so a
// stall never runs hundreds of physics steps); then draw. Headless runs
// (tests, the runner) open no window and step a fixed clock instead.

#include "engine/app/sdl_gamepads.h"
#include "engine/app/sdl_input.h"
#include "engine/scene/scene_tree.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rw {

class CanvasRenderer;
class Display;
class Renderer;

class ResourceServices;

struct AppOptions {
    bool headless = false;
    // Per-user data folder; empty: SDL's pref path for `organisation` and
    // `application` (none when `application` is empty).
    std::filesystem::path user_dir;
    std::string organisation;
    std::string application;
    // Resource folder; empty: "<folder of the executable>/../assets" in a
    // build tree, "<folder of the executable>/../share/<data_name>" in an
    // install (ResourceRoot::find_beside).
    std::filesystem::path asset_dir;
    std::string data_name;
    // The desktop's name for the app (its desktop entry's id), given to the
    // window as its class so the desktop matches the window to its entry.
    std::string app_id;
    // Random seed for the tree's generator; empty: from the
    // clock (headless runs default to kDefaultSeed).
    std::optional<uint64_t> seed;
    int window_width = 1280;
    int window_height = 720;
    // The window's title, also the name in "no display" lines.
    std::string title;
    // Resource path of the window icon's PNG (a drawn icon when empty).
    std::string icon;
    // Length of one headless frame (one physics step at 60 Hz).
    double fixed_delta = 1.0 / 60.0;
};

class App {
public:
    static constexpr uint64_t kDefaultSeed = 1;
    // The longest real frame the loop passes on (seconds).
    static constexpr double kMaxFrameDelta = 0.25;

    explicit App(AppOptions options = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The scene the run opens with. Asked before start(), the background
    // loader reads its file and decodes the pictures it names while start()
    // opens the window; start() then instances it from what the loader made
    // (it enters the tree at the end of the first frame). Asked after
    // start(), it is loaded at once.
    void open_first_scene(std::string scene_id);
    // Starts SDL and opens the window (not when headless), then opens the
    // first scene. `setup` (the game's services: work that needs no window)
    // runs on a helper thread meanwhile and has the tree to itself until it
    // returns; it must not call SDL's video or window functions. Returns
    // false when the game cannot run (`setup` may not have run then);
    // exit_code() then says how to exit (0 when there is simply no display:
    // one line was printed).
    bool start(const std::function<void(SceneTree&)>& setup = {});
    // The windowed main loop, until the tree asks to quit. Returns its exit code.
    int run();
    // Headless: `frames` frames of the fixed clock (fewer if the tree quits).
    // Returns how many ran.
    int run_headless(int frames);
    // One headless frame.
    void step_headless();
    // Replaces the windowed frame's clock: `clock` gets the real seconds
    // since the last frame and steps the tree itself (the page's scripted
    // input runs the fixed clock this way). Empty: tree().advance(delta).
    void set_frame_clock(std::function<void(double real_delta)> clock) {
        frame_clock_ = std::move(clock);
    }

    SceneTree& tree() { return *tree_; }
    const AppOptions& options() const { return options_; }
    const std::filesystem::path& asset_dir() const { return asset_dir_; }
    uint64_t seed() const { return seed_; }
    int exit_code() const { return exit_code_; }
    bool has_window() const { return display_ != nullptr; }
    // Milliseconds from this app's construction to its first presented
    // windowed frame; negative until that frame. run() logs it once.
    double first_frame_ms() const { return first_frame_ms_; }
    // The resource root, cache, instancer and loader of the asset folder.
    ResourceServices& resources() { return *resources_; }

    // The asset folder found beside the executable's folder: build/<preset>/assets,
    // or <prefix>/share/<data_name> when installed.
    static std::filesystem::path default_asset_dir(std::string_view data_name = {});

    // Feeds the devices' waiting events into the tree; each windowed frame
    // starts with it. The page's script player also calls it between the
    // physics steps of a frame, after landing its fingers on the page.
    void poll_events();

private:
    // One windowed frame: events, the tree, the drawing. false once the tree
    // asks to quit.
    bool windowed_frame();
    // SDL's video and the window, touching nothing of the tree.
    bool open_window();
    void attach_window();
    void change_to_first_scene();
    void start_gamepads();
    void draw_frame();
    void close_window();

    // First, so it is taken before any other start-up work.
    std::chrono::steady_clock::time_point created_ = std::chrono::steady_clock::now();
    AppOptions options_;
    std::unique_ptr<ResourceServices> resources_;
    std::unique_ptr<SceneTree> tree_;
    std::filesystem::path asset_dir_;
    uint64_t seed_ = kDefaultSeed;
    SdlInputTranslator translator_;
    std::unique_ptr<SdlGamepads> gamepads_;
    bool sdl_started_ = false;
    int exit_code_ = 0;
    std::unique_ptr<Display> display_;
    std::unique_ptr<Renderer> renderer_;
    // SDL's renderer letterboxes the view and maps pointers into it; the CPU
    // renderer's window leaves both to us.
    bool sdl_maps_pointers_ = false;
    bool vsync_ = false;
    std::unique_ptr<CanvasRenderer> canvas_;
    double first_frame_ms_ = -1.0;
    double last_frame_ = 0.0; // seconds, on SDL's counter
    std::function<void(double)> frame_clock_;
    std::string first_scene_;
    bool started_ = false;
};

} // namespace rw
