/*
 * Looks up the audio service from the given node and forwards the event to it. Options the caller
 * left out stay out of the dictionary, so the service applies its own defaults.
 */
#include "game/datas/audio/audio_cue.h"

#include "game/datas/audio/audio_manager.h"
#include "game/services/game_service.h"

namespace rewild {

void play_cue(const rw::Node& from, const std::string& event_name, std::optional<double> volume_db,
              std::optional<double> pitch) {
    auto* audio = find_service<AudioManager>(from);
    if (!audio) {
        return;
    }
    rw::Dictionary dict;
    if (pitch) {
        dict.set("pitch", *pitch);
    }
    if (volume_db) {
        dict.set("volume_db", *volume_db);
    }
    audio->play_event(event_name, dict);
}

} // namespace rewild
