#pragma once
// The reduced-motion setting ("MotionSettings" at the top of the tree): one
// flag, off by default, kept in the per-user file `accessibility.cfg` of its
// own, for players whom shaking and flashing trouble.
//
// Contract with the effects that move or flash the screen: each multiplies
// its strength by `motion_scale()` (through `scale_for(node)`, which reads 1
// when the service is absent) at the moment it starts the effect:
// - camera shakes (the cleanup and milestone shakes): the offset amplitude;
// - screen pulses (the green and threshold pulses): the peak opacity of the
//   flash;
// - the low-charge glitch: its `shake_power` and `shake_color_rate`.
// Durations, timings, sounds and everything else stay as they are, so with
// the flag off every figure of the game holds unchanged. Effects that follow
// a change while they run listen to `motion_changed`.

#include "engine/core/signal.h"
#include "engine/scene/node.h"
#include "game/services/game_service.h"

#include <filesystem>

namespace rewild {

class MotionSettings : public rw::Node {
public:
    static constexpr const char* kServiceName = "MotionSettings";
    static constexpr const char* kSaveFileName = "accessibility.cfg";
    // What is left of a shake or a flash with reduced motion on.
    static constexpr double kReducedMotionScale = 0.25;

    // Reads the flag from `save_path` (missing or damaged: off). An empty
    // path keeps the choice for this run only.
    explicit MotionSettings(std::filesystem::path save_path);
    const char* type_name() const override { return "MotionSettings"; }

    bool reduced_motion() const { return reduced_motion_; }
    // Stores the flag (a failed write is ignored) and emits motion_changed
    // when it changed.
    void set_reduced_motion(bool on);
    // 1 normally, REDUCED_MOTION_SCALE with reduced motion.
    double motion_scale() const { return reduced_motion_ ? kReducedMotionScale : 1.0; }

    // The scale for an effect started by `node`: the service's in `node`'s
    // tree, 1 when there is none.
    static double scale_for(const rw::Node& node);

    // The new value of the flag.
    rw::Signal<bool> motion_changed;

private:
    void save() const;

    std::filesystem::path save_path_;
    bool reduced_motion_ = false;
    ServiceEntry<MotionSettings> service_entry_{*this};
};

} // namespace rewild
