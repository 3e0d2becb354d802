#pragma once
// The headless runner behind rewild-sim: runs the app for N frames of the
// fixed clock from a scene, with scripted input (see input_script.h) and a
// per-user folder of its own, then prints a one-line JSON summary as the last
// line of its output. With `render` every frame is also drawn through the
// canvas renderer into a 1280x720 software target, and the summary's
// `frame_ms` gives the spread of whole frame times (update and drawing) and
// which frames were slowest; `frame_log` writes every frame's update and
// drawing times to a file, to find a hitch.
//
// It grows through a registry rather than edits to the runner: summary
// providers add keys to the summary, extra flags get their values, and hooks
// run after start-up, after each frame and after the last frame. Game code
// registers its extensions with a function that takes the SimRegistry, called
// from tools/sim/main.cpp.

#include "engine/app/app.h"
#include "engine/app/input_script.h"
#include "engine/storage/json.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace rw {

class Renderer;

class SimRegistry {
public:
    using SummaryProvider = std::function<void(App& app, json::Json& summary)>;
    // Receives the flag's value (empty for a switch); returns false, after
    // logging why, when the value is unusable.
    using FlagHandler = std::function<bool(const std::string& value)>;
    using AppHook = std::function<void(App& app)>;

    struct Flag {
        std::string name;       // "--screenshot"
        std::string value_name; // "FILE@STEP"; empty for a switch
        std::string help;
        FlagHandler handler;
    };

    void add_summary_provider(SummaryProvider provider) {
        summary_providers.push_back(std::move(provider));
    }
    void add_flag(std::string name, std::string value_name, std::string help, FlagHandler handler) {
        flags.push_back(
            {std::move(name), std::move(value_name), std::move(help), std::move(handler)});
    }
    // After the app started, before the scene is loaded (services go here).
    void add_setup_hook(AppHook hook) { setup_hooks.push_back(std::move(hook)); }
    // After every frame.
    void add_frame_hook(AppHook hook) { frame_hooks.push_back(std::move(hook)); }
    // After the last frame, before the summary.
    void add_finish_hook(AppHook hook) { finish_hooks.push_back(std::move(hook)); }

    std::vector<SummaryProvider> summary_providers;
    std::vector<Flag> flags;
    std::vector<AppHook> setup_hooks, frame_hooks, finish_hooks;
};

struct SimOptions {
    int frames = 600;
    std::string scene;
    std::filesystem::path input_file;
    // Empty: a fresh temporary folder, removed afterwards.
    std::filesystem::path user_dir;
    uint64_t seed = App::kDefaultSeed;
    bool render = false;
    // Empty: no per-frame log (--frame-log FILE).
    std::filesystem::path frame_log;
    // With render: the renderer to draw into instead of the software target
    // (owned by the caller, e.g. a benchmark's accelerated one).
    Renderer* renderer = nullptr;
    // Replaces the display's feature tags when set (--feature-tags).
    std::optional<std::vector<std::string>> feature_tags;
    bool help = false;
};

class SimRunner {
public:
    SimRegistry& registry() { return registry_; }
    SimOptions& options() { return options_; }

    // Reads the arguments after the program name. False on a usage error
    // (logged); --help sets options().help.
    bool parse_args(const std::vector<std::string>& args);
    std::string usage() const;
    // Runs and returns the exit code; the summary is the last line of `out`.
    int run(std::ostream& out);
    // parse_args + run, printing to standard output.
    int main(int argc, char** argv);

private:
    SimRegistry registry_;
    SimOptions options_;
};

} // namespace rw
