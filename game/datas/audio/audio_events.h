#pragma once
// The game's sound events: each name with the keywords that pick its files
// out of the audio folder, in the order the catalogue registers them, and the
// bus an event plays on when the caller names none.

#include <array>
#include <string_view>

namespace rewild {

inline constexpr const char* kBusMaster = "Master";
inline constexpr const char* kBusMusic = "Music";
inline constexpr const char* kBusSfx = "SFX";
inline constexpr const char* kBusUi = "UI";
inline constexpr const char* kBusAmbient = "Ambient";
inline constexpr const char* kBusGlitch = "Glitch";

struct AudioEventKeywords {
    std::string_view name;
    // Lower case, in order; unused places at the end stay empty.
    std::array<std::string_view, 5> keywords;
};

// A file joins every event that has a keyword anywhere in its lower-cased
// path, so a new file with a fitting name adds a variant without code.
inline constexpr std::array<AudioEventKeywords, 28> kAudioEvents{{
    {"jump", {"jump", "whoosh", "phaserup"}},
    {"land", {"land", "thud", "impact", "step"}},
    {"footstep_swamp", {"footstep_grass", "grass", "carpet"}},
    {"footstep_trash", {"footstep_concrete", "footstep_snow", "concrete"}},
    {"low_hp_tick", {"tick", "glitch", "warning"}},
    {"time_switch_ok", {"phasejump", "phaserup", "switch", "powerup"}},
    {"time_switch_denied", {"error", "deny", "question"}},
    {"time_auto_eject", {"phaserdown", "highdown", "error"}},
    {"death", {"explosion", "crash", "explosioncrunch", "destroy"}},
    {"respawn", {"open", "powerup", "maximize"}},
    {"time_object_push", {"scratch", "slide", "stone"}},
    {"time_object_break", {"break", "crunch", "explosioncrunch"}},
    {"time_object_respawn", {"open", "phasejump", "maximize"}},
    {"time_object_ghost", {"glitch", "phasejump", "phaserdown"}},
    {"eco_cleanup", {"confirmation", "pluck", "glass", "powerup"}},
    {"eco_coin", {"tick", "select", "confirmation"}},
    {"future_changed", {"phasejump", "highup", "powerup"}},
    {"ui_hover", {"select", "scroll"}},
    {"ui_click", {"switch", "toggle", "select"}},
    {"loading_start", {"open", "powerup"}},
    {"loading_tick", {"tick", "scroll"}},
    {"loading_complete", {"maximize", "powerup", "highup"}},
    {"ambient_swamp", {"forest", "swamp", "wind", "grass", "hum"}},
    {"ambient_future", {"glitch", "industrial", "trash", "noise", "buzz"}},
    {"music_swamp", {"music", "ambient", "calm", "loop"}},
    {"music_future", {"future", "distort", "dark", "glitch", "loop"}},
    {"low_hp_layer", {"glitch", "hum", "drone"}},
    {"wind_layer", {"wind", "air"}},
}};

// The bus for an event played without a `bus` option; the name is tested as
// written (case-sensitive), first match wins.
inline std::string_view default_bus_for_event(std::string_view event_name) {
    if (event_name.starts_with("ui_") || event_name.starts_with("loading_")) {
        return kBusUi;
    }
    if (event_name.find("ambient") != std::string_view::npos ||
        event_name.find("music") != std::string_view::npos) {
        return kBusAmbient;
    }
    if (event_name.find("low_hp") != std::string_view::npos) {
        return kBusGlitch;
    }
    return kBusSfx;
}

} // namespace rewild
