/*
 * Runs the game without a window for a limited number of frames and prints one line of JSON about
 * how it went. main() turns the arguments into options, then run() builds the App, lets the
 * registry's setup hooks and the chosen scene fill the tree, and hands over to play() for the
 * frames and report() for the results. Extensions join in through the registry, which adds flags,
 * hooks around the run and values for the summary. The exit code is 2 for bad arguments, 1 when
 * setup fails, and otherwise 0 or the code the game quit with.
 */
#include "engine/app/sim_runner.h"

#include "engine/app/frame_times.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/input/keys.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/display.h"
#include "engine/render/software_renderer.h"
#include "engine/render/view.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include <unistd.h>

namespace rw {

namespace {

// Frames beyond this are surely a typo (about 19 days of game time).
constexpr int kMaxFrames = 100'000'000;

// True only when the whole text is one number that fits: "12x" stops at the x and is refused, as
// are empty text and a leading "+" or space. "-5" is accepted, so callers check the sign
// themselves. `out` may have been written even when the result is false.
bool parse_int(const std::string& text, int64_t& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

std::filesystem::path make_temp_dir() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "rewild-sim-XXXXXX").string();
    // mkdtemp() creates the folder and writes its real name over the X's in place, so `pattern`
    // must be a writable string and is the path to return afterwards. Without a temp directory it
    // is not called at all.
    if (ec || !mkdtemp(pattern.data())) {
        return {};
    }
    return pattern;
}

// Counts error lines while echoing everything, for the summary.
class ErrorCounter {
public:
    size_t errors() const { return capture_.count(LogLevel::Error); }

private:
    LogCapture capture_{true};
};

// "mobile,android" -> {"mobile", "android"}; nullopt for anything but plain names.
std::optional<std::vector<std::string>> parse_feature_tags(const std::string& text) {
    std::vector<std::string> tags;
    size_t start = 0;
    // `<=` gives the text after the last comma its own round, even when it is empty. So "mobile,"
    // fails on an empty second tag, and an empty text fails on its first.
    while (start <= text.size()) {
        // With no comma left, find() gives npos and min() turns that into the end of the text;
        // `start` then moves one past the end and the loop stops.
        size_t end = std::min(text.find(',', start), text.size());
        std::string tag = text.substr(start, end - start);
        bool plain =
            !tag.empty() && tag.size() <= 32 && std::all_of(tag.begin(), tag.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            });
        if (!plain) {
            return std::nullopt;
        }
        tags.push_back(std::move(tag));
        start = end + 1;
    }
    return tags;
}

// Every frame's update and drawing time, as tab-separated lines under a header.
class FrameLog {
public:
    void add(FrameTimes::Clock::duration update, FrameTimes::Clock::duration draw) {
        rows_.push_back({ms(update), ms(draw)});
    }
    bool write(std::ostream& out) const {
        out << "frame\tupdate_ms\tdraw_ms\n";
        char line[64];
        for (size_t i = 0; i < rows_.size(); ++i) {
            std::snprintf(line, sizeof line, "%zu\t%.3f\t%.3f\n", i, rows_[i].first,
                          rows_[i].second);
            out << line;
        }
        // Pushes the buffered rows out before the stream's state is read, so a failure in the last
        // of them still shows in the result.
        out.flush();
        return bool(out);
    }

private:
    static double ms(FrameTimes::Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    }
    std::vector<std::pair<double, double>> rows_;
};

// A flag an extension registered: its value read when it takes one, then
// handed to it. False when there is no such flag or it refuses the value.
bool run_registered_flag(const SimRegistry& registry, const std::string& a,
                         const std::function<bool(std::string&)>& value) {
    // parse_args() tries its own flags first, so a registered flag with a built-in name is not
    // reached here. Of two registered under one name, the later wins.
    const SimRegistry::Flag* flag = nullptr;
    for (const auto& f : registry.flags) {
        if (f.name == a) {
            flag = &f;
        }
    }
    if (!flag) {
        log::error("rewild-sim: unknown flag '{}' (see --help)", a);
        return false;
    }
    std::string v;
    // value() moves the caller on to the next argument, so it is called only for a flag that takes
    // one. It has already logged the error when it fails.
    if (!flag->value_name.empty() && !value(v)) {
        return false;
    }
    return flag->handler(flag->value_name.empty() ? std::string() : v);
}

// Removes the temporary per-user folder however the run ends (after the app).
struct TempDir {
    std::filesystem::path dir;
    // A fresh folder; empty, with a log line, when none can be made.
    std::filesystem::path make() {
        dir = make_temp_dir();
        if (dir.empty()) {
            log::error("rewild-sim: cannot make a temporary per-user folder");
        }
        return dir;
    }
    // The error_code form keeps a failed removal from throwing out of a destructor. `dir` is set
    // only by make(), so a folder given with --user-dir is never removed.
    ~TempDir() {
        std::error_code ec;
        if (!dir.empty()) {
            std::filesystem::remove_all(dir, ec);
        }
    }
};

// The scene `id` from the tree's loader; nullptr, with a log line, when it
// cannot be had.
std::unique_ptr<Node> load_scene(SceneTree& tree, const std::string& id) {
    if (!tree.scene_loader()) {
        log::error("rewild-sim: no scene loader to load '{}'", id);
        return nullptr;
    }
    std::unique_ptr<Node> scene = tree.scene_loader()(id);
    if (!scene) {
        log::error("rewild-sim: scene '{}' could not be loaded", id);
    }
    return scene;
}

// Drawing the frame the way a window would, into a software target (or
// the renderer given).
struct Drawing {
    // Null when the caller gave a renderer. Declared before `canvas`, which is built on it, so
    // that it is destroyed after it.
    std::unique_ptr<SoftwareRenderer> software;
    std::unique_ptr<CanvasRenderer> canvas;
};

// A renderer passed in stays the caller's and must outlive the result; only the software one is
// owned by it.
Drawing start_drawing(SceneTree& tree, Renderer* renderer) {
    Drawing d;
    if (!renderer) {
        d.software = std::make_unique<SoftwareRenderer>(Size2i{1280, 720});
        renderer = d.software.get();
    }
    d.canvas = std::make_unique<CanvasRenderer>(*renderer);
    // As behind a loading screen: the first scene's pictures go up before
    // its first frame is timed.
    d.canvas->prepare(tree);
    return d;
}

// What the frames of a run did.
struct Played {
    int frames = 0;
    size_t input_events = 0;
    FrameTimes frame_times;
    // Kept in memory and written once the run is over, so the log's own
    // writes are in no frame.
    FrameLog frame_log;
};

// Up to max_frames frames (fewer when the game quits), the script's due
// events fed before each; drawn and timed when there is a canvas.
Played play(App& app, const std::vector<ScriptedInput>& script, CanvasRenderer* canvas,
            bool log_frames, int max_frames, const std::vector<SimRegistry::AppHook>& frame_hooks) {
    Played played;
    SceneTree& tree = app.tree();
    Input& input = Input::of(tree);
    // One number does two jobs: the index of the next event to feed is also the count of those
    // already fed. Events due after the last frame are not in it, so it can be lower than the
    // script's size.
    size_t& next_event = played.input_events;
    // The quit request is checked before the first frame too, so a game that quits during setup
    // plays none.
    while (played.frames < max_frames && !tree.quit_requested()) {
        // Due events go in before the frame, so the next physics step sees them.
        while (next_event < script.size() && script[next_event].step <= tree.physics_frames()) {
            feed_scripted_input(input, script[next_event++]);
        }
        // The clock starts after the input is fed and stops before the frame hooks, so neither
        // counts towards the frame's time.
        auto started = FrameTimes::Clock::now();
        app.step_headless();
        auto updated = FrameTimes::Clock::now();
        if (canvas) {
            canvas->render(tree);
        }
        auto drawn = FrameTimes::Clock::now();
        if (canvas) {
            // Update and drawing together: 4 ms and 6 ms add 10 ms here, while the frame log keeps
            // 4.000 and 6.000 apart.
            played.frame_times.add(drawn - started);
        }
        if (log_frames) {
            // Without a canvas the draw time is written as exactly zero, not as the tiny gap
            // between two clock readings.
            played.frame_log.add(updated - started,
                                 canvas ? drawn - updated : FrameTimes::Clock::duration::zero());
        }
        ++played.frames;
        // Hooks run with the frame already counted and drawn, so what they change in the tree
        // shows from the next frame on.
        for (auto& hook : frame_hooks) {
            hook(app);
        }
    }
    return played;
}

// The run's summary once its frames are over, after the finish hooks;
// the frame log written when one is open.
void report(App& app, const Played& played, const SimOptions& options, const SimRegistry& registry,
            std::ofstream& log_file, json::Json& summary) {
    // These come first, so whatever they still do to the app is in the values read below.
    for (auto& hook : registry.finish_hooks) {
        hook(app);
    }
    summary["frames"] = played.frames;
    summary["physics_steps"] = app.tree().physics_frames();
    summary["seed"] = options.seed;
    summary["input_events"] = played.input_events;
    if (options.render) {
        summary["frame_ms"] = played.frame_times.summary();
    }
    // A failed write does not change the exit code. It is logged before run() reads the error
    // count, so it shows up in log_errors.
    if (log_file.is_open() && !played.frame_log.write(log_file)) {
        log::error("rewild-sim: the frame log '{}' was not written whole",
                   options.frame_log.string());
    }
    // Providers run after the values above are set. log_errors is not there yet, as run() adds it
    // last.
    for (auto& provider : registry.summary_providers) {
        provider(app, summary);
    }
}

} // namespace

std::string SimRunner::usage() const {
    std::string text = "usage: rewild-sim [flags]\n"
                       "  --frames N        frames to run (default 600; one physics step each)\n"
                       "  --scene ID        scene to start from (e.g. scenes/ui/main_menu)\n"
                       "  --input FILE      scripted input: '<step> press <action> [strength]'\n"
                       "                    or '<step> release <action>' per line, # comments;\n"
                       "                    touches: '<step> touch|drag <finger> <x> <y>',\n"
                       "                    '<step> lift <finger>' (view pixels)\n"
                       "  --feature-tags T  the platform's feature tags, comma-separated\n"
                       "                    (e.g. mobile: shows the touch controls)\n"
                       "  --user-dir DIR    per-user folder (default: a fresh temporary one)\n"
                       "  --seed N          random seed (default 1)\n"
                       "  --render          draw every frame in the software renderer and\n"
                       "                    report frame times (frame_ms: p50, p99, max and\n"
                       "                    the slowest frames)\n"
                       "  --frame-log FILE  write each frame's update and draw time (ms) to FILE\n";
    for (const auto& f : registry_.flags) {
        std::string head = f.name + (f.value_name.empty() ? "" : " " + f.value_name);
        // Pads to 18 characters to line up with the built-in flags, whose help starts in the same
        // column. A longer head still gets one space: 20 characters become 21.
        head.resize(std::max<size_t>(head.size() + 1, 18), ' ');
        text += "  " + head + f.help + "\n";
    }
    return text;
}

// Stops at the first argument it cannot use, leaving the options before it set. A flag given twice
// keeps its last value, and --help does not end the parsing, so a bad flag after it still fails.
bool SimRunner::parse_args(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the flag's value and advances `i`, captured by reference, so
        // the loop does not read it again as a flag. A value such as -5 gets through and is left
        // to the flag's own check.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                log::error("rewild-sim: {} needs a value", a);
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            options_.help = true;
        } else if (a == "--frames") {
            int64_t n = 0;
            // The range is checked while `n` still has 64 bits, before the cast to int could cut
            // it. 0 is allowed: the run is set up and reported with no frame played.
            if (!value(v) || !parse_int(v, n) || n < 0 || n > kMaxFrames) {
                log::error("rewild-sim: --frames takes a whole number from 0 to {}", kMaxFrames);
                return false;
            }
            options_.frames = static_cast<int>(n);
        } else if (a == "--scene") {
            if (!value(v) || v.empty()) {
                log::error("rewild-sim: --scene takes a scene identifier");
                return false;
            }
            options_.scene = v;
        } else if (a == "--input") {
            if (!value(v)) {
                return false;
            }
            options_.input_file = v;
        } else if (a == "--feature-tags") {
            if (!value(v)) {
                return false;
            }
            // An empty value needs no check of its own, since parse_feature_tags() refuses it.
            auto tags = parse_feature_tags(v);
            if (!tags) {
                log::error("rewild-sim: --feature-tags takes names of letters, digits and _ "
                           "separated by commas");
                return false;
            }
            options_.feature_tags = std::move(*tags);
        } else if (a == "--user-dir") {
            if (!value(v) || v.empty()) {
                log::error("rewild-sim: --user-dir takes a folder");
                return false;
            }
            options_.user_dir = v;
        } else if (a == "--render") {
            options_.render = true;
        } else if (a == "--frame-log") {
            if (!value(v) || v.empty()) {
                log::error("rewild-sim: --frame-log takes a file");
                return false;
            }
            options_.frame_log = v;
        } else if (a == "--seed") {
            int64_t n = 0;
            // Negative numbers are refused before the cast to unsigned, which would turn -1 into a
            // huge seed.
            if (!value(v) || !parse_int(v, n) || n < 0) {
                log::error("rewild-sim: --seed takes a whole number from 0 up");
                return false;
            }
            options_.seed = static_cast<uint64_t>(n);
        } else if (!run_registered_flag(registry_, a, value)) {
            return false;
        }
    }
    return true;
}

int SimRunner::run(std::ostream& out) {
    log::set_info_enabled(false);
    // Made before anything that can fail, so errors during setup are counted as well.
    ErrorCounter errors;
    json::Json summary = json::Json::object();
    // Set to zero up front so that a run which fails early still prints both values.
    summary["frames"] = 0;
    summary["physics_steps"] = 0;
    // Every return below goes through here, so success and failure both print exactly one line.
    // The error count is read at this point, before the app is torn down.
    auto finish = [&](int code) {
        summary["log_errors"] = errors.errors();
        out << json::dump_compact(summary) << std::endl;
        return code;
    };

    // Locals are destroyed in reverse order, so standing before `app` keeps the folder in place
    // until the App is gone.
    TempDir temp;
    AppOptions app_options;
    app_options.headless = true;
    app_options.seed = options_.seed;
    app_options.user_dir = options_.user_dir.empty() ? temp.make() : options_.user_dir;
    if (app_options.user_dir.empty()) {
        summary["error"] = "no per-user folder";
        return finish(1);
    }

    std::vector<ScriptedInput> script;
    // Read before the App is built, so an unreadable script ends the run before the game starts.
    if (!options_.input_file.empty()) {
        auto loaded = load_input_script(options_.input_file);
        if (!loaded) {
            summary["error"] = "input script unreadable";
            return finish(1);
        }
        script = std::move(*loaded);
    }

    App app(app_options);
    app.start();
    SceneTree& tree = app.tree();
    // Without the flag the display's features stay as they were. Set before the hooks and the
    // scene, so both find the requested ones in place.
    if (options_.feature_tags) {
        View::of(tree).display().set_features(*options_.feature_tags);
    }
    // Run before the scene is loaded, so a hook can still set up what load_scene() needs, such as
    // the tree's scene loader.
    for (auto& hook : registry_.setup_hooks) {
        hook(app);
    }
    if (!options_.scene.empty()) {
        summary["scene"] = options_.scene;
        std::unique_ptr<Node> scene = load_scene(tree, options_.scene);
        if (!scene) {
            summary["error"] = "scene not loaded";
            return finish(1);
        }
        tree.set_current_scene(std::move(scene));
    }

    // Comes after the scene is in the tree, because start_drawing() prepares its pictures. Without
    // --render the canvas stays null, which is how play() knows not to draw.
    const Drawing drawing = options_.render ? start_drawing(tree, options_.renderer) : Drawing{};
    std::ofstream log_file;
    if (!options_.frame_log.empty()) {
        // Opened before the first frame, so a path that cannot be written fails at once and not
        // after a long run. An earlier log at that path is emptied.
        log_file.open(options_.frame_log, std::ios::trunc);
        if (!log_file) {
            log::error("rewild-sim: cannot write the frame log '{}'", options_.frame_log.string());
            summary["error"] = "frame log unwritable";
            return finish(1);
        }
    }

    const Played played = play(app, script, drawing.canvas.get(), log_file.is_open(),
                               options_.frames, registry_.frame_hooks);
    report(app, played, options_, registry_, log_file, summary);
    // Logged errors alone do not make the exit code nonzero; a caller that cares must read
    // log_errors in the summary.
    return finish(tree.quit_requested() ? tree.exit_code() : 0);
}

int SimRunner::main(int argc, char** argv) {
    // Skips the program name. With argc 0 there is none, and starting at argv + 1 would put the
    // start of the range past its end.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (!parse_args(args)) {
        // The usage after a mistake goes to stderr, while usage asked for with --help goes to
        // stdout.
        std::cerr << usage();
        return 2;
    }
    if (options_.help) {
        std::cout << usage();
        return 0;
    }
    return run(std::cout);
}

} // namespace rw
