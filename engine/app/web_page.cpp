#include "engine/app/web_page.h"

#include "engine/app/app.h"
#include "engine/app/frame_times.h"
#include "engine/app/input_script.h"
#include "engine/app/sim_runner.h"
#include "engine/i18n/translation_server.h"
#include "engine/input/input.h"
#include "engine/render/view.h"
#include "engine/resources/resource_services.h"
#include "engine/scene/node.h"
#include "engine/ui/control.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Lands (kind 0), moves (1) or lifts (2) a finger on the page's canvas at
// (x, y), shares of its size: index.html's Module.rewildTouch.
EM_JS(void, rewild_page_touch, (int kind, int finger, double x, double y),
      { Module.rewildTouch(kind, finger, x, y); });
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace rw::web {

namespace {

// An input script the page plays, keyed by physics step from the step it
// was started at.
struct ScriptPlayer {
    std::vector<ScriptedInput> events;
    size_t next = 0;
    uint64_t base = 0;
    int steps_per_frame = 1;
    bool playing = false;
};

// What the page keeps between the browser's calls into the game.
struct PageState {
    std::function<bool()> frame;
    std::function<std::string()> summary;
    App* app = nullptr;
    FrameTimes frames;
    ScriptPlayer script;
};

PageState& page() {
    static PageState state;
    return state;
}

#ifdef __EMSCRIPTEN__
// A script's finger, landed, moved or lifted on the page as the browser's own
// touch event on the canvas (Module.rewildTouch in index.html): SDL reads it
// as it reads a phone's, so the page's whole touch path is played. The place
// goes as a share of the view, which fills the canvas.
void touch_on_page(const ScriptedInput& line, Vec2 view_size) {
    const int kind = line.kind == ScriptedInput::Kind::Drag ? 1 : line.pressed ? 0 : 2;
    rewild_page_touch(kind, line.finger, line.position.x / view_size.x,
                      line.position.y / view_size.y);
}

bool is_touch(const ScriptedInput& line) {
    return line.kind == ScriptedInput::Kind::Touch || line.kind == ScriptedInput::Kind::Drag;
}

// The windowed frame's clock while a script plays: the runner's fixed clock
// (one physics step and one step's delta per frame, `steps_per_frame` of them
// per display frame), its due lines fed before each. The runner lets the
// loader thread finish between frames; the page cannot block, so it holds the
// clock until the loader is idle, which makes every load take the same steps.
// Once the last line is fed and its frame run, the real clock is back.
void scripted_clock(double real_delta) {
    App& app = *page().app;
    SceneTree& tree = app.tree();
    ScriptPlayer& script = page().script;
    if (!script.playing) {
        tree.advance(std::min(real_delta, App::kMaxFrameDelta));
        return;
    }
    Input& input = Input::of(tree);
    for (int i = 0; i < script.steps_per_frame; ++i) {
        if (app.resources().loader.busy() || tree.quit_requested()) {
            return;
        }
        bool touched = false;
        while (script.next < script.events.size() &&
               script.base + script.events[script.next].step <= tree.physics_frames()) {
            const ScriptedInput& line = script.events[script.next++];
            if (is_touch(line)) {
                touch_on_page(line, View::of(tree).size());
                touched = true;
            } else {
                feed_scripted_input(input, line);
            }
        }
        if (touched) {
            app.poll_events(); // before this step, as a frame's first step gets them
        }
        tree.step_frame(tree.physics_step_seconds(), 1);
        if (script.next == script.events.size()) {
            script.playing = false;
            return;
        }
    }
}
#endif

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
        const ScriptPlayer& script = page().script;
        json::Json played = json::Json::object();
        played["events"] = static_cast<uint64_t>(script.events.size());
        played["fed"] = static_cast<uint64_t>(script.next);
        played["playing"] = script.playing;
        summary["input_script"] = std::move(played);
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

// Plays an input script (the text of an --input file) from now on, as
// rewild-sim plays one: its steps count from the physics step this is called
// at, on the fixed clock, `steps_per_frame` physics steps per display frame
// (1 or more; the picture is drawn once per display frame). A script already
// playing is replaced. summary.input_script tells how far it got.
extern "C" EMSCRIPTEN_KEEPALIVE void rewild_play_input(const char* text, int steps_per_frame) {
    rw::App* app = rw::web::page().app;
    if (!app || !text) {
        return;
    }
    rw::web::ScriptPlayer& script = rw::web::page().script;
    script.events = rw::parse_input_script(text, "page script");
    script.next = 0;
    script.base = app->tree().physics_frames();
    script.steps_per_frame = std::max(1, steps_per_frame);
    script.playing = !script.events.empty();
    app->set_frame_clock(rw::web::scripted_clock);
}

// The view rectangle of the current scene's control named `name` (found
// anywhere below the scene's root), as JSON {x, y, width, height}; "null"
// when there is none. The tests tap buttons where the game put them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rewild_control_rect(const char* name) {
    static std::string text;
    text = "null";
    rw::App* app = rw::web::page().app;
    rw::Node* scene = app && name ? app->tree().current_scene() : nullptr;
    rw::Node* found = nullptr;
    if (scene) {
        found = scene->name() == name ? scene : scene->find_child(name);
    }
    if (auto* control = dynamic_cast<rw::Control*>(found)) {
        const rw::Rect2 rect = control->get_global_rect();
        rw::json::Json out = rw::json::Json::object();
        out["x"] = rect.position.x;
        out["y"] = rect.position.y;
        out["width"] = rect.size.x;
        out["height"] = rect.size.y;
        text = rw::json::dump_compact(out);
    }
    return text.c_str();
}

// Starts a fresh spread of frame times (a measurement of one stretch).
extern "C" EMSCRIPTEN_KEEPALIVE void rewild_reset_frame_times() {
    rw::web::page().frames = rw::FrameTimes();
}
#endif
