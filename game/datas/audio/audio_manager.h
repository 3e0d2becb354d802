#pragma once
// The global audio service ("AudioManager" at the top of the tree). For now it
// only records the events it is asked to play, so callers and tests can see
// them; buses, pools and the catalogue come behind the same calls.

#include "engine/core/signal.h"
#include "engine/core/variant.h"
#include "engine/scene/node.h"

#include <string>

namespace rewild {

class AudioManager : public rw::Node {
public:
    static constexpr const char* kServiceName = "AudioManager";

    AudioManager();
    const char* type_name() const override { return "AudioManager"; }

    // Options: `bus` (text), `pitch` (real), `volume_db` (real), all optional.
    void play_event(const std::string& event_name, const rw::Dictionary& options = {});
    void play_ui_hover();
    void play_ui_click();

    // Every event asked for, with its options, in call order.
    rw::Signal<std::string, rw::Dictionary> event_played;
};

} // namespace rewild
