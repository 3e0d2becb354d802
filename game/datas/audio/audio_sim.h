#pragma once
// The audio service's part in rewild-sim: the summary key `audio_events`
// (every play_event call in order: event, bus, volume_db, pitch, played) and
// the flag `--audio-out FILE.wav`, which writes the offline mix of the whole
// run. Its setup hook puts the service at the top of the tree if nothing has
// yet, over the app's resources.

namespace rw {
class SimRegistry;
}

namespace rewild {

void register_audio_sim(rw::SimRegistry& registry);

} // namespace rewild
