#pragma once
// Screenshots taken at chosen frames of a headless run ("shot.png@120": the
// frame after 120 frames have run). Frames are drawn by the software renderer
// into a 1280x720 offscreen surface, made on the first shot.

#include "engine/render/canvas_renderer.h"
#include "engine/render/software_renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class SceneTree;

class ScreenshotSchedule {
public:
    ScreenshotSchedule();
    ~ScreenshotSchedule();

    // Adds "FILE@STEP" (STEP a whole number of frames, 0 counts as 1). False
    // and one error line when it is not of that form.
    bool add(std::string_view request);
    bool empty() const { return shots_.empty(); }

    // After each frame, with the number of frames run so far: saves the shots
    // that are due.
    void after_frame(SceneTree& tree, uint64_t frames_run);
    // At the end of a run: saves the shots whose frame never came (with a
    // warning), from the last frame.
    void finish(SceneTree& tree);

    const std::vector<std::string>& saved() const { return saved_; }

private:
    struct Shot {
        std::string file;
        uint64_t step;
        bool done = false;
    };
    void take(SceneTree& tree, Shot& shot);

    std::vector<Shot> shots_;
    std::vector<std::string> saved_;
    std::unique_ptr<SoftwareRenderer> renderer_;
    std::unique_ptr<CanvasRenderer> canvas_;
};

} // namespace rw
