/*
 * Parses screenshot requests into a list of shots and, as frames complete, draws the scene tree
 * for those that are due and writes them as PNG files. Each shot is tried once, either in
 * after_frame or, if its frame never came, in finish. One renderer and canvas pair serves all
 * shots.
 */
#include "engine/render/screenshots.h"

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

#include <charconv>

namespace rw {

ScreenshotSchedule::ScreenshotSchedule() = default;

// The canvas was built on a reference to the renderer, so it has to go first.
ScreenshotSchedule::~ScreenshotSchedule() {
    canvas_.reset();
    renderer_.reset();
}

bool ScreenshotSchedule::add(std::string_view request) {
    size_t at = request.rfind('@');
    uint64_t step = 0;
    if (at == std::string_view::npos || at == 0 || at + 1 >= request.size()) {
        log::error("screenshot: '{}' is not FILE@STEP", request);
        return false;
    }
    std::string_view num = request.substr(at + 1);
    auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), step);
    if (ec != std::errc() || end != num.data() + num.size()) {
        log::error("screenshot: '{}' has no whole frame number after '@'", request);
        return false;
    }
    shots_.push_back({std::string(request.substr(0, at)), step == 0 ? 1 : step});
    return true;
}

void ScreenshotSchedule::take(SceneTree& tree, Shot& shot) {
    // Set before drawing, so a shot that fails to save is not tried again after every later frame.
    shot.done = true;
    if (!renderer_) {
        renderer_ = std::make_unique<SoftwareRenderer>(Size2i{1280, 720});
        if (!renderer_) {
            return;
        }
        canvas_ = std::make_unique<CanvasRenderer>(*renderer_);
    }
    canvas_->draw(tree);
    if (canvas_->save_png(shot.file)) {
        saved_.push_back(shot.file);
    }
}

void ScreenshotSchedule::after_frame(SceneTree& tree, uint64_t frames_run) {
    for (Shot& shot : shots_) {
        if (!shot.done && shot.step <= frames_run) {
            take(tree, shot);
        }
    }
}

void ScreenshotSchedule::finish(SceneTree& tree) {
    for (Shot& shot : shots_) {
        if (!shot.done) {
            log::warning("screenshot: the run ended before frame {}; {} shows the last frame",
                         shot.step, shot.file);
            take(tree, shot);
        }
    }
}

} // namespace rw
