#pragma once
// The settings panel's volumes: each slider is a linear gain (0 to 1) of one
// mixer bus. Writing a gain sets the bus to 20 * log10(gain clamped to
// [0, 1]) dB and mutes it at MUTE_GAIN or below (at 0 the volume is -inf and
// the mute flag is what silences it); the mute test takes the gain as it
// comes. A bus that does not exist reads as 1.0 and ignores writes.

#include <string_view>

namespace rw {
class AudioServer;
}

namespace rewild {

inline constexpr double kMuteGain = 0.001;

// 10 ^ (volume / 20) of the bus; 1.0 without the mixer or the bus.
double bus_to_linear(const rw::AudioServer* mixer, std::string_view bus_name);
void set_bus_linear(rw::AudioServer* mixer, std::string_view bus_name, double value);

} // namespace rewild
