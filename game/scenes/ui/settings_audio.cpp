/*
 * Converts between a bus's decibel volume and a slider's linear gain, looking the bus up by name
 * at each call.
 */
#include "game/scenes/ui/settings_audio.h"

#include "engine/audio/audio_server.h"

#include <algorithm>
#include <cmath>

namespace rewild {

double bus_to_linear(const rw::AudioServer* mixer, std::string_view bus_name) {
    int bus = mixer ? mixer->get_bus_index(bus_name) : -1;
    return bus < 0 ? 1.0 : std::pow(10.0, mixer->get_bus_volume_db(bus) / 20.0);
}

void set_bus_linear(rw::AudioServer* mixer, std::string_view bus_name, double value) {
    int bus = mixer ? mixer->get_bus_index(bus_name) : -1;
    // NaN has to stop here: std::clamp would let it through to the bus volume.
    if (bus < 0 || std::isnan(value)) {
        return;
    }
    mixer->set_bus_volume_db(bus, 20.0 * std::log10(std::clamp(value, 0.0, 1.0)));
    mixer->set_bus_mute(bus, value <= kMuteGain);
}

} // namespace rewild
