#include "game/datas/audio/audio_manager.h"

namespace rewild {

namespace {

rw::Dictionary ui_options(double volume_db) {
    rw::Dictionary options;
    options.set("bus", "UI");
    options.set("volume_db", volume_db);
    return options;
}

} // namespace

AudioManager::AudioManager() : rw::Node(kServiceName) {}

void AudioManager::play_event(const std::string& event_name, const rw::Dictionary& options) {
    event_played.emit(event_name, options);
}

void AudioManager::play_ui_hover() {
    play_event("ui_hover", ui_options(-10.0));
}

void AudioManager::play_ui_click() {
    play_event("ui_click", ui_options(-8.0));
}

} // namespace rewild
