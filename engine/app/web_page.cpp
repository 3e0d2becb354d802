#include "engine/app/web_page.h"

#include "engine/app/app.h"
#include "engine/app/frame_times.h"
#include "engine/app/sim_runner.h"
#include "engine/i18n/translation_server.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstddef>
#include <utility>

namespace rw::web {

namespace {

// What the page keeps between the browser's calls into the game.
struct PageState {
    std::function<bool()> frame;
    std::function<std::string()> summary;
    App* app = nullptr;
    FrameTimes frames;
};

PageState& page() {
    static PageState state;
    return state;
}

} // namespace

bool in_browser() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

void run_frames(std::function<bool()> frame) {
#ifdef __EMSCRIPTEN__
    page().frame = std::move(frame);
    // Zero frames per second: the browser's own display rate.
    emscripten_set_main_loop(
        [] {
            const auto started = FrameTimes::Clock::now();
            const bool more = page().frame();
            // Ten minutes of frames: past that the record starts afresh, so
            // a long session's memory stays flat.
            constexpr size_t kMaxRecordedFrames = 36000;
            if (page().frames.count() >= kMaxRecordedFrames) {
                page().frames = FrameTimes();
            }
            page().frames.add(FrameTimes::Clock::now() - started);
            if (!more) {
                emscripten_cancel_main_loop();
                EM_ASM({
                    if (Module.rewildStopped) {
                        Module.rewildStopped();
                    }
                });
            }
        },
        0, true);
#else
    (void)frame;
#endif
}

std::vector<std::string> feature_tags() {
#ifdef __EMSCRIPTEN__
    const int touch = EM_ASM_INT({
        const coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
        return coarse || navigator.maxTouchPoints > 0 ? 1 : 0;
    });
    return {touch ? "mobile" : "pc", "web"};
#else
    return {};
#endif
}

void publish_summary(App& app, const SimRegistry& registry) {
    page().app = &app;
    page().summary = [&app, &registry] {
        json::Json summary = json::Json::object();
        summary["frames"] = app.tree().process_frames();
        summary["physics_steps"] = app.tree().physics_frames();
        summary["seed"] = app.seed();
        summary["frame_ms"] = page().frames.summary();
        summary["locale"] = TranslationServer::of(app.tree()).locale();
        for (const auto& provider : registry.summary_providers) {
            provider(app, summary);
        }
        return json::dump_compact(summary);
    };
}

} // namespace rw::web

#ifdef __EMSCRIPTEN__
// Read by the page (Module.ccall('rewild_summary', 'string')); the text
// lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rewild_summary() {
    static std::string text;
    auto& source = rw::web::page().summary;
    text = source ? source() : std::string("{}");
    return text.c_str();
}

// Changes to a scene of the game's (a resource path such as
// "scenes/maps/level_2/Level2"), as rewild-sim's --scene starts in one: the
// tests visit every level this way.
extern "C" EMSCRIPTEN_KEEPALIVE void rewild_open_scene(const char* scene) {
    if (rw::App* app = rw::web::page().app; app && scene) {
        app->tree().change_scene_to_file(scene);
    }
}

// Starts a fresh spread of frame times (a measurement of one stretch).
extern "C" EMSCRIPTEN_KEEPALIVE void rewild_reset_frame_times() {
    rw::web::page().frames = rw::FrameTimes();
}
#endif
