#include "game/systems/accessibility/motion_settings.h"

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/storage/config_file.h"
#include "engine/storage/file_io.h"

namespace rewild {

namespace {

constexpr const char* kSection = "motion";
constexpr const char* kKey = "reduced_motion";

} // namespace

MotionSettings::MotionSettings(std::filesystem::path save_path)
    : rw::Node(kServiceName), save_path_(std::move(save_path)) {
    set_process(false);
    set_physics_process(false);
    set_process_input(false);
    set_process_unhandled_input(false);
    if (save_path_.empty() || !rw::files::exists(save_path_)) {
        return;
    }
    // A damaged file reads as the default without a word, like a missing one.
    rw::ConfigFile config;
    rw::LogCapture quiet;
    if (config.load(save_path_) == rw::ConfigError::Ok) {
        reduced_motion_ = config.get_value(kSection, kKey, false).as_bool(false);
    }
}

void MotionSettings::set_reduced_motion(bool on) {
    if (on == reduced_motion_) {
        return;
    }
    reduced_motion_ = on;
    save();
    motion_changed.emit(on);
}

double MotionSettings::scale_for(const rw::Node& node) {
    // The HUD and the director write no log lines: without the service, full motion.
    const auto* service = find_service<MotionSettings>(node);
    return service ? service->motion_scale() : 1.0;
}

void MotionSettings::save() const {
    if (save_path_.empty()) {
        return;
    }
    rw::ConfigFile config;
    config.set_value(kSection, kKey, reduced_motion_);
    // Off the frame; a failed write is ignored, the choice stands for this run.
    config.save_later(save_path_, rw::files::WriteReport::Quiet);
}

} // namespace rewild
