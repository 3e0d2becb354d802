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
    static constexpr int kPlayerPoolSize = 10;
    static constexpr double kDefaultCrossfadeTime = 0.9;
    static constexpr double kLowHpInterval = 1.2;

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
    void set_time_era(bool is_future, double crossfade_time = kDefaultCrossfadeTime);
    // The robot reports this on every physics step while alive.
    void set_low_hp_state(bool enabled, double normalized_intensity);

    // The scene changer's cues: when a change is asked for, on every frame of
    // the load (progress 0 to 1; a tick on each change of eighth) and after
    // the loading screen has gone.
    void on_loading_start();
    void set_loading_progress(double normalized);
    void on_loading_end();

    bool is_future() const { return is_future_; }
    bool low_hp_active() const { return low_hp_active_; }
    double low_hp_intensity() const { return low_hp_intensity_; }
    double low_hp_tick_timer() const { return low_hp_tick_timer_; }
    int64_t loading_last_step() const { return loading_last_step_; }

    const AudioCatalogue& catalogue() const { return catalogue_; }
    // A pool's players in order (a freed one reads as nullptr).
    enum class Pool { Sfx, Ui, Ambient, Glitch };
    std::vector<rw::AudioStreamPlayer*> pool(Pool which) const;
    rw::AudioStreamPlayer* music_a() const { return music_a_.get(); }
    rw::AudioStreamPlayer* music_b() const { return music_b_.get(); }
    rw::AudioStreamPlayer* ambient_a() const { return ambient_a_.get(); }
    rw::AudioStreamPlayer* ambient_b() const { return ambient_b_.get(); }
    rw::AudioStreamPlayer* low_hp_layer() const { return low_hp_layer_.get(); }
    rw::AudioStreamPlayer* loading_layer() const { return loading_layer_.get(); }

    // Every play_event call with its options as given, in call order.
    rw::Signal<std::string, rw::Dictionary> event_played;
    // The same calls, with what came of them.
    rw::Signal<AudioEventPlay> event_resolved;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    using PlayerRef = rw::NodeRef<rw::AudioStreamPlayer>;

    void setup_buses();
    void ensure_bus(const char* bus_name, const char* send_to);
    void ensure_effect(const char* bus_name, std::shared_ptr<rw::AudioEffect> effect);
    int bus_idx(const char* bus_name) const;
    void create_players();
    PlayerRef spawn_player(const char* bus_name);
    const std::vector<PlayerRef>& pool_for_bus(std::string_view bus_name) const;
    rw::AudioStreamPlayer* next_free_player(std::string_view bus_name) const;

    void start_world_layers();
    AudioCatalogue::Stream pick_loop(std::string_view event_name);
    void play_loop(rw::AudioStreamPlayer* player, const AudioCatalogue::Stream& stream,
                   double volume_db);
    void crossfade_world_layers(double duration);
    void crossfade_music(double duration);
    void fade_player(rw::AudioStreamPlayer* player, double target_db, double duration);
    void set_player_volume(rw::AudioStreamPlayer* player, double volume_db);
    void set_bus_ducking(bool enabled);
    rw::Random& random();
    rw::AudioServer* find_server() const;

    const rw::ResourceRoot* resources_ = nullptr;
    bool global_resources_ = false;
    AudioCatalogue catalogue_;
    rw::Random own_random_; // only before the service is in a tree

    std::vector<PlayerRef> sfx_players_, ui_players_, ambient_players_, glitch_players_;
    PlayerRef music_a_, music_b_, ambient_a_, ambient_b_, low_hp_layer_, loading_layer_;

    bool is_future_ = false;
    bool low_hp_active_ = false;
    double low_hp_intensity_ = 0.0;
    double low_hp_tick_timer_ = 0.0;
    int64_t loading_last_step_ = -1;
    ServiceEntry<AudioManager> service_entry_{*this};
};

} // namespace rewild
