#pragma once
// The game window: title and icon, windowed or desktop full screen (Alt+Enter
// toggles), window size, high-DPI drawable size, vsync, the display's safe
// area and the platform's feature tags. A Display that was never opened (or
// failed to open) stands in for headless runs: it remembers what it is told
// and reports the logical size. The engine's SDL types are only forward
// declared here.

#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/render/renderer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace rw {

enum class WindowMode { Windowed, Fullscreen };

struct DisplayOptions {
    std::string title = "Rewild";
    Size2i size{1280, 720};
    WindowMode mode = WindowMode::Windowed;
    bool vsync = true;
    // A PNG file shown as the window icon (a drawn one when empty or missing).
    std::string icon;
    // Draw with the software renderer where the system shows no GPU device:
    // a GL context there is drawn by the CPU (Mesa's llvmpipe), costs about
    // 100 ms to create and draws slower than the software renderer. Off, a
    // GPU renderer is tried first everywhere (tests and benchmarks of it).
    bool software_without_gpu = false;
};

class Display : public Object {
public:
    Display();
    ~Display() override;

    // Creates the window (SDL video must be initialised). Logs and returns
    // false on failure; the display then stays a stand-in.
    bool open(const DisplayOptions& options);
    void close();
    bool is_open() const { return window_ != nullptr; }
    SDL_Window* sdl_window() const { return window_; }
    bool vsync() const { return vsync_; }
    // Whether the renderer for this window should be the software one
    // (DisplayOptions::software_without_gpu and no GPU device found).
    bool prefers_software() const { return prefers_software_; }
    // Whether the system shows a device a GPU driver draws through (Linux:
    // a DRM node or NVIDIA's device; elsewhere always true).
    static bool gpu_device_present();

    WindowMode window_mode() const;
    void set_window_mode(WindowMode mode);
    bool is_fullscreen() const { return window_mode() == WindowMode::Fullscreen; }
    void toggle_fullscreen();

    // Window size in screen coordinates (windowed size while full screen).
    Size2i window_size() const;
    // A size that does not fit the screen (screen_size) is scaled down to
    // fit it, keeping its shape, so a window never reaches past the screen.
    void set_window_size(Size2i size);
    // The usable area of the screen the window is on (the stand-in: what
    // set_screen_size said), in screen coordinates; empty when unknown.
    std::optional<Size2i> screen_size() const;
    // The stand-in's screen, for tests and headless runs.
    void set_screen_size(std::optional<Size2i> size) { stand_in_screen_ = size; }
    // `wanted` scaled down, keeping its shape, until it fits `screen`; at
    // least the window's minimum size.
    static Size2i fit_window_size(Size2i wanted, Size2i screen);
    static constexpr Size2i kMinWindowSize{320, 180};
    // The drawable area in pixels (larger than the window size on high-DPI).
    Size2i output_size() const;
    // The usable area of the window's display in its own pixels.
    Rect2 safe_area() const;
    // Refresh rate of the window's display in Hz; 0 when unknown.
    int refresh_rate() const;

    // "pc" or "mobile", plus the system ("linux", "windows", "macos",
    // "android", "ios", ...), from the platform SDL reports.
    const std::vector<std::string>& features() const { return features_; }
    bool has_feature(std::string_view tag) const;
    // Replaces the reported tags (the runner's --feature-tags shows the
    // phone layout on a desktop; tests do the same).
    void set_features(std::vector<std::string> tags) { features_ = std::move(tags); }
    // The feature tags for an SDL platform name (exposed for tests).
    static std::vector<std::string> features_for_platform(std::string_view platform);

    // Window events: Alt+Enter toggles full screen, resizes fire
    // size_changed. Returns true when the event was the display's alone.
    bool handle_event(const SDL_Event& event);

    // The window's drawable size changed.
    Signal<> size_changed;

private:
    SDL_Window* window_ = nullptr;
    WindowMode mode_ = WindowMode::Windowed;
    Size2i windowed_size_{1280, 720};
    std::optional<Size2i> stand_in_screen_;
    bool vsync_ = true;
    bool prefers_software_ = false;
    std::vector<std::string> features_;
};

} // namespace rw
