#pragma once
// The global audio service ("AudioManager" at the top of the tree, for the
// whole run). Every sound of the game goes through it: callers name an event,
// never a file. It builds the mixer's six buses, makes all of its players in
// advance (four pools of ten and six dedicated layer players, all its own
// children, so nothing is cut by a change of scene) and keeps the catalogue
// that maps events to files. It also runs the continuous side of the sound:
// the two eras' music and ambience, the low-charge layer with its ticks and
// ducking, and the loading cues. It never writes a message.
//
// Start-up (buses, players, catalogue, layers) runs when the service first
// becomes ready in a tree, on that tree's AudioServer.

#include "engine/audio/audio_stream_player.h"
#include "engine/core/random.h"
#include "engine/core/signal.h"
#include "engine/core/variant.h"
#include "engine/scene/node.h"
#include "game/datas/audio/audio_catalogue.h"
#include "game/datas/audio/audio_events.h"
#include "game/services/game_service.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rw {
class AudioServer;
class AudioEffect;
class ResourceRoot;
class SceneTree;
} // namespace rw

namespace rewild {

// What one play_event call did, for tests and the headless runner's summary.
struct AudioEventPlay {
    std::string event;
    std::string bus; // the bus it sounds on: that of the pool's players
    double volume_db = 0.0;
    std::optional<double> pitch; // none when nothing played and none was asked
    bool played = false;         // a candidate was started
    std::string file;            // the candidate's resource path, when played
};

class AudioManager : public rw::Node {
public:
    static constexpr const char* kServiceName = "AudioManager";
    static constexpr int PLAYER_POOL_SIZE = 10;
    static constexpr double DEFAULT_CROSSFADE_TIME = 0.9;
    static constexpr double LOW_HP_INTERVAL = 1.2;

    // Scans the resources of the tree it is ready in (none: every event is silent).
    AudioManager();
    // Scans `resources`, which must live until the service is ready.
    explicit AudioManager(const rw::ResourceRoot* resources);
    const char* type_name() const override { return "AudioManager"; }

    // The service at the top of `tree`, made there (and started) if absent.
    static AudioManager* install(rw::SceneTree& tree, const rw::ResourceRoot* resources);

    // Options: `bus` (text: chooses the pool only), `pitch` (real; absent: a
    // random pitch in [0.96, 1.05] for each play), `volume_db` (real; absent:
    // 0 dB); other keys are ignored. An unknown event, or one without
    // candidates, plays nothing.
    void play_event(const std::string& event_name, const rw::Dictionary& options = {});
    void play_ui_hover(); // ui_hover on the UI pool at -10 dB
    void play_ui_click(); // ui_click on the UI pool at -8 dB

    // Crossfades the past's music and ambience against the future's over
    // `crossfade_time` (at least 0.05 s).
    void set_time_era(bool is_future, double crossfade_time = DEFAULT_CROSSFADE_TIME);
    // The robot reports this on every physics step while alive.
    void set_low_hp_state(bool enabled, double normalized_intensity);

    // The scene changer's cues: when a change is asked for, on every frame of
    // the load (progress 0 to 1; a tick on each change of eighth) and after
    // the loading screen has gone.
    void on_loading_start();
    void set_loading_progress(double normalized);
    void on_loading_end();

    bool is_future() const { return _is_future; }
    bool low_hp_active() const { return _low_hp_active; }
    double low_hp_intensity() const { return _low_hp_intensity; }
    double low_hp_tick_timer() const { return _low_hp_tick_timer; }
    int64_t loading_last_step() const { return _loading_last_step; }

    const AudioCatalogue& catalogue() const { return catalogue_; }
    // A pool's players in order (a freed one reads as nullptr).
    enum class Pool { Sfx, Ui, Ambient, Glitch };
    std::vector<rw::AudioStreamPlayer*> pool(Pool which) const;
    rw::AudioStreamPlayer* music_a() const { return _music_a.get(); }
    rw::AudioStreamPlayer* music_b() const { return _music_b.get(); }
    rw::AudioStreamPlayer* ambient_a() const { return _ambient_a.get(); }
    rw::AudioStreamPlayer* ambient_b() const { return _ambient_b.get(); }
    rw::AudioStreamPlayer* low_hp_layer() const { return _low_hp_layer.get(); }
    rw::AudioStreamPlayer* loading_layer() const { return _loading_layer.get(); }

    // Every play_event call with its options as given, in call order.
    rw::Signal<std::string, rw::Dictionary> event_played;
    // The same calls, with what came of them.
    rw::Signal<AudioEventPlay> event_resolved;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    using PlayerRef = rw::NodeRef<rw::AudioStreamPlayer>;

    void _setup_buses();
    void _ensure_bus(const char* bus_name, const char* send_to);
    void _ensure_effect(const char* bus_name, std::shared_ptr<rw::AudioEffect> effect);
    int _bus_idx(const char* bus_name) const;
    void _create_players();
    PlayerRef _spawn_player(const char* bus_name);
    const std::vector<PlayerRef>& _pool_for_bus(std::string_view bus_name) const;
    rw::AudioStreamPlayer* _next_free_player(std::string_view bus_name) const;

    void _start_world_layers();
    AudioCatalogue::Stream _pick_loop(std::string_view event_name);
    void _play_loop(rw::AudioStreamPlayer* player, const AudioCatalogue::Stream& stream,
                    double volume_db);
    void _crossfade_world_layers(double duration);
    void _crossfade_music(double duration);
    void _fade_player(rw::AudioStreamPlayer* player, double target_db, double duration);
    void _set_player_volume(rw::AudioStreamPlayer* player, double volume_db);
    void _set_bus_ducking(bool enabled);
    rw::Random& _random();
    rw::AudioServer* _server() const;

    const rw::ResourceRoot* resources_ = nullptr;
    bool global_resources_ = false;
    AudioCatalogue catalogue_;
    rw::Random own_random_; // only before the service is in a tree

    std::vector<PlayerRef> _sfx_players, _ui_players, _ambient_players, _glitch_players;
    PlayerRef _music_a, _music_b, _ambient_a, _ambient_b, _low_hp_layer, _loading_layer;

    bool _is_future = false;
    bool _low_hp_active = false;
    double _low_hp_intensity = 0.0;
    double _low_hp_tick_timer = 0.0;
    int64_t _loading_last_step = -1;
    ServiceEntry<AudioManager> service_entry_{*this};
};

} // namespace rewild
