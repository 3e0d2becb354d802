/*
 * Opens one SDL window and answers for its mode, size, screen and icon. The wanted windowed size
 * and mode are kept in fields apart from the window, so most queries and setters also work before
 * open() and after close(). With no window the setters announce a change through size_changed
 * themselves; with one, the signal comes from SDL's resize event, so the event loop has to pass
 * its events to handle_event(). Sizes are in window points except output_size() and safe_area(),
 * which convert to pixels once a window exists.
 */
#include "engine/render/display.h"

#include "engine/core/log.h"
#include "engine/render/render_files.h"
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace rw {

namespace {

#ifdef __EMSCRIPTEN__
// In a browser page the whole page goes full screen, the canvas keeping its
// letterbox inside it; the browser may leave it on its own (Esc), and the
// page's own button may enter it, so the mode is read from the page.
// The request comes a frame after the key or click, well within the
// browser's allowance for acting on an input.
bool page_is_fullscreen() {
    return EM_ASM_INT({ return document.fullscreenElement ? 1 : 0; }) != 0;
}
// The page (tools/web/index.html) does it, landscape on a phone included.
void request_page_fullscreen(bool on) {
    if (on) {
        // The page's function is optional: on a page that does not define it the request does
        // nothing, and window_mode() keeps reporting what the page says.
        EM_ASM({
            if (Module.rewildFullscreen) {
                Module.rewildFullscreen(true);
            }
        });
    } else {
        EM_ASM({
            if (Module.rewildFullscreen) {
                Module.rewildFullscreen(false);
            }
        });
    }
}
#endif

// A sprout on dark soil, used when the game ships no icon file.
SDL_Surface* make_default_icon() {
    // The caller owns the surface and frees it; null when SDL cannot create it, in which case
    // open() leaves the window without an icon of its own.
    constexpr int kSize = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        return nullptr;
    }
    auto* px = static_cast<Uint32*>(s->pixels);
    const SDL_PixelFormat* f = s->format;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
            // The centre lies between pixels 15 and 16, which keeps the disc symmetric. Pixel (0,
            // 15) gives 240.25 + 0.25, just over 15.5 squared, so the outermost column stays
            // transparent.
            bool disc = dx * dx + dy * dy <= 15.5f * 15.5f;
            bool stem = x >= 15 && x <= 16 && y >= 10 && y <= 24;
            float lx = float(x) - 11.0f, ly = float(y) - 11.0f, rx = float(x) - 20.5f,
                  ry = float(y) - 9.0f;
            // Two ellipses about 4.5 pixels by 2.8 from their centres: the left one reaches column
            // 15 and the right one starts at column 17, so both touch the two-pixel stem.
            bool leaf = lx * lx / 20.0f + ly * ly / 8.0f <= 1.0f ||
                        rx * rx / 20.0f + ry * ry / 8.0f <= 1.0f;
            bool soil = y >= 23 && disc;
            // Later colours overwrite earlier ones, so the stem's last two rows, 23 and 24, show
            // over the soil.
            Uint32 c = SDL_MapRGBA(f, 0, 0, 0, 0);
            if (disc) {
                c = SDL_MapRGBA(f, 22, 34, 38, 255);
            }
            if (soil) {
                c = SDL_MapRGBA(f, 92, 64, 40, 255);
            }
            if (stem || leaf) {
                c = SDL_MapRGBA(f, 96, 214, 120, 255);
            }
            // The pitch is in bytes and may include padding, so the row step comes from it and not
            // from kSize.
            px[y * (s->pitch / 4) + x] = c;
        }
    }
    return s;
}

} // namespace

Display::Display() : features_(features_for_platform(SDL_GetPlatform())) {}

Display::~Display() {
    close();
}

// Tags come out in lower case with spaces turned to underscores, so "Windows" gives pc and
// windows. A name SDL does not know gives pc alone.
std::vector<std::string> Display::features_for_platform(std::string_view platform) {
    std::string p(platform);
    std::transform(p.begin(), p.end(), p.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (p == "android") {
        return {"mobile", "android"};
    }
    if (p == "ios") {
        return {"mobile", "ios"};
    }
    if (p == "mac os x" || p == "macos") {
        return {"pc", "macos"};
    }
    if (p.empty() || p == "unknown") {
        return {"pc"};
    }
    std::replace(p.begin(), p.end(), ' ', '_');
    return {"pc", p};
}

bool Display::has_feature(std::string_view tag) const {
    return std::find(features_.begin(), features_.end(), tag) != features_.end();
}

// 0 means the rate is unknown: no window, no display found for it, or SDL reporting none.
int Display::refresh_rate() const {
    if (!window_) {
        return 0;
    }
    SDL_DisplayMode mode{};
    int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) {
        return 0;
    }
    return std::max(0, mode.refresh_rate);
}

bool Display::gpu_device_present() {
#if defined(__linux__) && !defined(__ANDROID__)
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists("/dev/nvidiactl", ec)) {
        return true;
    }
    // A missing directory sets the error code and yields the end iterator, so the loop is skipped
    // without an exception and the answer is false.
    for (fs::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.starts_with("card") || name.starts_with("renderD")) {
            return true;
        }
    }
    return false;
#else
    return true;
#endif
}

bool Display::open(const DisplayOptions& options) {
    close();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error("display: cannot start SDL video: {}", SDL_GetError());
        return false;
    }
    vsync_ = options.vsync;
    // Devices are probed only when the option asks for it; outside desktop Linux the probe answers
    // true, so this stays false there.
    prefers_software_ = options.software_without_gpu && !gpu_device_present();
    windowed_size_ = {std::max(kMinWindowSize.w, options.size.w),
                      std::max(kMinWindowSize.h, options.size.h)};
    mode_ = options.mode;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (mode_ == WindowMode::Fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, windowed_size_.w, windowed_size_.h, flags);
    if (!window_) {
        log::error("display: cannot create the window: {}", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinWindowSize.w, kMinWindowSize.h);
    // The screen is known only once the window exists, so a size too large for it is corrected
    // after creation.
    if (std::optional<Size2i> screen = screen_size();
        screen && fit_window_size(windowed_size_, *screen) != windowed_size_) {
        set_window_size(windowed_size_);
    }
    SDL_Surface* icon = nullptr;
    if (!options.icon.empty()) {
        icon = IMG_Load(options.icon.c_str());
        if (!icon) {
            log::warning("display: no window icon at {}", options.icon);
        }
    }
    if (!icon) {
        icon = make_default_icon();
    }
    if (icon) {
        SDL_SetWindowIcon(window_, icon);
        // SDL keeps its own copy of the icon, so the surface can go at once.
        SDL_FreeSurface(icon);
    }
    return true;
}

// Leaves SDL's video subsystem running and the stored size and mode as they are, so open() can
// follow; a second call does nothing.
void Display::close() {
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
}

WindowMode Display::window_mode() const {
#ifdef __EMSCRIPTEN__
    // The browser enters and leaves full screen on its own too, not always
    // with a resize.
    if (window_) {
        return page_is_fullscreen() ? WindowMode::Fullscreen : WindowMode::Windowed;
    }
#endif
    return mode_;
}

void Display::set_window_mode(WindowMode mode) {
    if (mode == window_mode()) {
        return;
    }
    if (!window_) {
        mode_ = mode;
        size_changed.emit();
        return;
    }
#ifdef __EMSCRIPTEN__
    request_page_fullscreen(mode == WindowMode::Fullscreen);
    return; // the page reports the mode from now on
#endif
    if (SDL_SetWindowFullscreen(
            window_, mode == WindowMode::Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::error("display: cannot change the window mode: {}", SDL_GetError());
        return;
    }
    // Recorded only after SDL accepted the switch, so a failure leaves the old mode in force.
    mode_ = mode;
    if (mode == WindowMode::Windowed) {
        // A size set during full screen was only stored; it takes effect here.
        SDL_SetWindowSize(window_, windowed_size_.w, windowed_size_.h);
    }
}

void Display::toggle_fullscreen() {
    set_window_mode(is_fullscreen() ? WindowMode::Windowed : WindowMode::Fullscreen);
}

// In full screen this is the stored size the window goes back to, not the size it covers now.
Size2i Display::window_size() const {
    if (!window_ || mode_ == WindowMode::Fullscreen) {
        return windowed_size_;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// Shrinks by one factor for both sides, so the shape is kept: 2560x1600 on a 1920x1000 screen
// takes the smaller of 0.75 and 0.625 and becomes 1600x1000. The minimum size is applied last and
// wins over both shape and screen.
Size2i Display::fit_window_size(Size2i wanted, Size2i screen) {
    if (wanted.w <= screen.w && wanted.h <= screen.h) {
        return wanted;
    }
    double k = std::min(double(screen.w) / wanted.w, double(screen.h) / wanted.h);
    return {std::max(kMinWindowSize.w, int(std::floor(wanted.w * k))),
            std::max(kMinWindowSize.h, int(std::floor(wanted.h * k)))};
}

// Empty when the screen cannot be determined; callers then skip the fitting. The usable bounds
// leave out space the desktop reserves, such as a taskbar.
std::optional<Size2i> Display::screen_size() const {
    if (!window_) {
        return stand_in_screen_;
    }
    SDL_Rect r{};
    int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetDisplayUsableBounds(index, &r) != 0 || r.w <= 0 || r.h <= 0) {
        return std::nullopt;
    }
    return Size2i{r.w, r.h};
}

void Display::set_window_size(Size2i size) {
    if (size.w <= 0 || size.h <= 0) {
        return;
    }
    if (std::optional<Size2i> screen = screen_size()) {
        size = fit_window_size(size, *screen);
    }
    windowed_size_ = size;
    if (!window_) {
        size_changed.emit();
        return;
    }
    if (mode_ == WindowMode::Windowed) {
        SDL_SetWindowSize(window_, size.w, size.h);
        // Centred after the resize, so the new size decides the position.
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

// On a display with two pixels per point, a 1280x720 window gives 2560x1440 here.
Size2i Display::output_size() const {
    if (!window_) {
        return windowed_size_;
    }
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {w, h};
}

Rect2 Display::safe_area() const {
    if (!window_) {
        return Rect2(0, 0, float(windowed_size_.w), float(windowed_size_.h));
    }
    SDL_Rect r{};
    int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetDisplayUsableBounds(index, &r) != 0) {
        Size2i out = output_size();
        return Rect2(0, 0, float(out.w), float(out.h));
    }
    // Screen coordinates to pixels on high-DPI displays.
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    // With that same scale of 2, usable bounds of 1440x875 at y 25 become 2880x1750 at y 50. A
    // window reporting zero size falls back to a factor of 1 and avoids the division.
    float kx = ww > 0 ? float(pw) / float(ww) : 1.0f, ky = wh > 0 ? float(ph) / float(wh) : 1.0f;
    return Rect2(float(r.x) * kx, float(r.y) * ky, float(r.w) * kx, float(r.h) * ky);
}

// True means the event is used up. Key repeats are left out, so holding Alt+Enter switches once; a
// resize returns false, so others can still handle it.
bool Display::handle_event(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && !e.key.repeat &&
        (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
        (e.key.keysym.mod & KMOD_ALT) != 0) {
        toggle_fullscreen();
        return true;
    }
    // SDL sends this event for resizes by the user and by the program alike, so set_window_size()
    // need not emit the signal when a window is open.
    if (e.type == SDL_WINDOWEVENT && window_ && e.window.windowID == SDL_GetWindowID(window_) &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
#ifdef __EMSCRIPTEN__
        mode_ = window_mode(); // what window_size() goes by
#endif
        size_changed.emit();
    }
    return false;
}

} // namespace rw
