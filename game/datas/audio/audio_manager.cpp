/*
 * Plays the game's sounds: short events on pools of players, one pool per bus, and long loops on
 * dedicated layer players whose volume alone is changed. _ready() sets up buses, players and
 * catalogue in that order and then starts the loops. After that play_event() serves single sounds,
 * while the era and low-charge calls steer the layers through tweens and the buses directly. The
 * loading and low-charge ticks go through play_event() as well, so every single sound is reported
 * by the same two signals.
 */
#include "game/datas/audio/audio_manager.h"

#include "engine/resources/resource_services.h"

#include "engine/audio/audio_effect.h"
#include "engine/audio/audio_server.h"
#include "engine/resources/resource_root.h"
#include "engine/scene/scene_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rewild {

namespace {

// The level a layer rests at when it is not wanted. Fades change only the volume and never stop
// the player, so a layer can swell back without being started again.
constexpr double kSilentDb = -40.0;
constexpr double kMinFade = 0.05;
constexpr double kSoftFade = 0.2;
constexpr double kSoftTolerance = 0.01;
constexpr double kPitchLow = 0.96;
constexpr double kPitchHigh = 1.05;

// Era layers: the past's start 1 dB under their targets, so the first era
// call is heard as a gentle swell.
constexpr double kAmbientStart = -17.0;
constexpr double kAmbientOn = -16.0;
constexpr double kMusicStart = -15.0;
constexpr double kMusicOn = -14.0;

// The low-charge layer moves between these two levels with the intensity: at 0.5 it lies halfway,
// at -21 dB.
constexpr double kLowHpQuietDb = -28.0;
constexpr double kLowHpLoudDb = -14.0;
constexpr double kLowHpTickCap = 0.2;
constexpr double kLowHpFastestInterval = 0.45;
constexpr double kDuckAbove = 0.35;

constexpr int kLoadingSteps = 8;

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

rw::Dictionary ui_options(double volume_db) {
    rw::Dictionary options;
    options.set("bus", kBusUi);
    options.set("volume_db", volume_db);
    return options;
}

// Options of the wrong kind count as absent, and so do values the player
// would refuse (a pitch that is not above 0, a volume that is not a number or
// is endlessly loud), so a bad option never leaves the last play's setting.
std::optional<double> pitch_option(const rw::Dictionary& options) {
    const rw::Variant* v = options.find("pitch");
    if (!v || !v->is_number()) {
        return std::nullopt;
    }
    double pitch = v->as_real();
    return pitch > 0.0 && std::isfinite(pitch) ? std::optional(pitch) : std::nullopt;
}

std::optional<double> volume_option(const rw::Dictionary& options) {
    const rw::Variant* v = options.find("volume_db");
    if (!v || !v->is_number()) {
        return std::nullopt;
    }
    double db = v->as_real();
    // Minus infinity is let through, as it simply means silence.
    return std::isnan(db) || db == std::numeric_limits<double>::infinity() ? std::nullopt
                                                                           : std::optional(db);
}

// The bus whose pool a bus name chooses, by exact name: "ui", "Music" or
// "Master" take the SFX pool, so the sound plays on SFX.
const char* pool_bus(std::string_view bus_name) {
    for (const char* bus : {kBusUi, kBusAmbient, kBusGlitch}) {
        if (bus_name == bus) {
            // Returns the constant itself, not the caller's text, so pool_for_bus() can compare
            // the result by address.
            return bus;
        }
    }
    return kBusSfx;
}

// std::clamp would hand a NaN straight through, and set_loading_progress() later casts the result
// to an integer, which is undefined for NaN.
double clamp_unit(double value) {
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

} // namespace

// The flag makes _ready() take the resource root from the tree. The other constructor uses exactly
// the pointer it is given, and with null every event stays without sound.
AudioManager::AudioManager() : rw::Node(kServiceName), global_resources_(true) {}

AudioManager::AudioManager(const rw::ResourceRoot* resources)
    : rw::Node(kServiceName), resources_(resources) {}

AudioManager* AudioManager::install(rw::SceneTree& tree, const rw::ResourceRoot* resources) {
    // A service already in the tree is returned as it is; `resources` is then ignored.
    if (auto* existing = tree.find_attached<AudioManager>()) {
        return existing;
    }
    return tree.root()->add_new<AudioManager>(resources);
}

// The order counts: start_world_layers() needs both the layer players and a catalogue that has
// been built, and the resource root must be known before the build.
void AudioManager::_ready() {
    setup_buses();
    create_players();
    if (global_resources_) {
        rw::ResourceServices* services = rw::ResourceServices::of(*tree());
        resources_ = services ? &services->root : nullptr;
    }
    // The loops start now; every other sound goes on loading while the game
    // starts up.
    static constexpr std::string_view kLayerEvents[] = {"ambient_swamp", "ambient_future",
                                                        "music_swamp",   "music_future",
                                                        "low_hp_layer",  "wind_layer"};
    catalogue_.build(resources_, kLayerEvents);
    // The catalogue needs the root only during build(), so the pointer is dropped and cannot
    // outlive what it points to.
    resources_ = nullptr;
    start_world_layers();
}

rw::AudioServer* AudioManager::find_server() const {
    return rw::AudioServer::of(*this);
}

// In the tree all draws come from the tree's generator, shared with its other users; the service's
// own one serves only outside it.
rw::Random& AudioManager::random() {
    return tree() ? tree()->random() : own_random_;
}

std::vector<rw::AudioStreamPlayer*> AudioManager::pool(Pool which) const {
    const std::vector<PlayerRef>* refs = &sfx_players_;
    switch (which) {
    case Pool::Sfx:
        refs = &sfx_players_;
        break;
    case Pool::Ui:
        refs = &ui_players_;
        break;
    case Pool::Ambient:
        refs = &ambient_players_;
        break;
    case Pool::Glitch:
        refs = &glitch_players_;
        break;
    }
    std::vector<rw::AudioStreamPlayer*> out;
    for (const PlayerRef& ref : *refs) {
        out.push_back(ref.get());
    }
    return out;
}

// ---- Buses ----

void AudioManager::setup_buses() {
    // Each bus is made before any volume or effect is applied, since those steps look it up by
    // name and skip it when it is missing.
    for (const char* bus : {kBusMusic, kBusSfx, kBusUi, kBusAmbient, kBusGlitch}) {
        ensure_bus(bus, kBusMaster);
    }
    rw::AudioServer* server = find_server();
    if (!server) {
        return;
    }
    // Applied to buses from the project's layout too, so their levels are overwritten. The Music
    // and Ambient values are repeated in set_bus_ducking() as the levels to return to; change both
    // places together.
    const std::pair<const char*, double> volumes[] = {
        {kBusMaster, 0.0}, {kBusMusic, -7.0},    {kBusSfx, -4.0},
        {kBusUi, -8.0},    {kBusAmbient, -10.0}, {kBusGlitch, -13.0},
    };
    for (const auto& [bus, db] : volumes) {
        if (int idx = bus_idx(bus); idx >= 0) {
            server->set_bus_volume_db(idx, db);
        }
    }
    ensure_effect(kBusMaster, std::make_shared<rw::AudioEffectLimiter>());
    auto compressor = std::make_shared<rw::AudioEffectCompressor>();
    // With a ratio of 4, a signal 8 dB above the -16 dB threshold comes out about 2 dB above it.
    compressor->set_threshold_db(-16.0);
    compressor->set_ratio(4.0);
    compressor->set_attack_us(15.0);
    compressor->set_release_ms(180.0);
    ensure_effect(kBusGlitch, compressor);
}

// A bus the project's layout already has is kept with its effects; only its
// send is set.
void AudioManager::ensure_bus(const char* bus_name, const char* send_to) {
    rw::AudioServer* server = find_server();
    if (!server) {
        return;
    }
    int idx = bus_idx(bus_name);
    if (idx < 0) {
        idx = server->add_bus();
        // When the server refuses a new bus, the bus stays missing; the later steps check for a
        // negative index and pass over it.
        if (idx < 0) {
            return;
        }
        server->set_bus_name(idx, bus_name);
    }
    if (bus_idx(send_to) >= 0) {
        server->set_bus_send(idx, send_to);
    }
}

// At most one effect of each kind: one already there, whatever its
// settings, wins. A new one goes to the head of the chain.
void AudioManager::ensure_effect(const char* bus_name, std::shared_ptr<rw::AudioEffect> effect) {
    rw::AudioServer* server = find_server();
    int idx = bus_idx(bus_name);
    if (!server || idx < 0) {
        return;
    }
    for (int i = 0; i < server->get_bus_effect_count(idx); ++i) {
        auto existing = server->get_bus_effect(idx, i);
        if (existing && existing->kind() == effect->kind()) {
            return;
        }
    }
    server->add_bus_effect(idx, std::move(effect), 0);
}

int AudioManager::bus_idx(const char* bus_name) const {
    rw::AudioServer* server = find_server();
    return server ? server->get_bus_index(bus_name) : -1;
}

// ---- Players ----

void AudioManager::create_players() {
    for (int i = 0; i < kPlayerPoolSize; ++i) {
        sfx_players_.push_back(spawn_player(kBusSfx));
        ui_players_.push_back(spawn_player(kBusUi));
        ambient_players_.push_back(spawn_player(kBusAmbient));
        glitch_players_.push_back(spawn_player(kBusGlitch));
    }
    music_a_ = spawn_player(kBusMusic);
    music_b_ = spawn_player(kBusMusic);
    ambient_a_ = spawn_player(kBusAmbient);
    ambient_b_ = spawn_player(kBusAmbient);
    low_hp_layer_ = spawn_player(kBusGlitch);
    loading_layer_ = spawn_player(kBusUi);
    // Layers start out silent, and one for which no loop is found keeps this level until a fade
    // moves it.
    for (const PlayerRef* p :
         {&music_a_, &music_b_, &ambient_a_, &ambient_b_, &low_hp_layer_, &loading_layer_}) {
        (*p)->set_volume_db(kSilentDb);
    }
}

AudioManager::PlayerRef AudioManager::spawn_player(const char* bus_name) {
    auto* player = add_new<rw::AudioStreamPlayer>(std::string(bus_name) + "Player");
    player->set_bus(bus_name);
    return PlayerRef(player);
}

const std::vector<AudioManager::PlayerRef>&
AudioManager::pool_for_bus(std::string_view bus_name) const {
    const char* bus = pool_bus(bus_name);
    // Compares pointers, not text, which holds because pool_bus() returns one of these very
    // constants.
    return bus == kBusUi        ? ui_players_
           : bus == kBusAmbient ? ambient_players_
           : bus == kBusGlitch  ? glitch_players_
                                : sfx_players_;
}

// The first idle player; when all sound, the first one is cut off (not the
// one that has played longest).
rw::AudioStreamPlayer* AudioManager::next_free_player(std::string_view bus_name) const {
    const std::vector<PlayerRef>& players = pool_for_bus(bus_name);
    rw::AudioStreamPlayer* first = nullptr;
    for (const PlayerRef& ref : players) {
        rw::AudioStreamPlayer* player = ref.get();
        if (!player) {
            continue;
        }
        if (!player->playing()) {
            return player;
        }
        if (!first) {
            first = player;
        }
    }
    // Null only when the pool has no player left; play_event() then reports the event as not
    // played.
    return first;
}

// ---- Events ----

void AudioManager::play_event(const std::string& event_name, const rw::Dictionary& options) {
    // The record is filled in step by step and sent at the end even when nothing sounded, so a
    // listener also learns of unknown events and of events without files.
    AudioEventPlay record;
    record.event = event_name;
    const rw::Variant* bus_option = options.find("bus");
    std::string bus = bus_option && bus_option->is_text()
                          ? bus_option->as_text()
                          : std::string(default_bus_for_event(event_name));
    // Holds the bus of the chosen pool, not the one asked for: a request for "Music" is recorded
    // as "SFX".
    record.bus = pool_bus(bus);
    std::optional<double> pitch = pitch_option(options);
    record.volume_db = volume_option(options).value_or(0.0);
    record.pitch = pitch;

    const std::vector<AudioCatalogue::Stream>* streams = catalogue_.candidates(event_name);
    if (streams && !streams->empty()) {
        // randi_range includes both ends, hence the minus one: three streams give an index from 0
        // to 2.
        const auto& stream =
            (*streams)[size_t(random().randi_range(0, int64_t(streams->size()) - 1))];
        if (rw::AudioStreamPlayer* player = next_free_player(bus)) {
            // Without a given pitch each play varies a little, so repeated sounds differ. The draw
            // happens only once a player is found; otherwise the record keeps the caller's pitch
            // or none.
            record.pitch = pitch ? *pitch : random().randf_range(kPitchLow, kPitchHigh);
            player->set_pitch_scale(*record.pitch);
            player->set_volume_db(record.volume_db);
            player->set_stream(stream);
            player->play();
            record.played = true;
            record.file = catalogue_.path_of(stream);
        }
    }
    // The first signal carries the caller's options untouched, the second what became of them.
    event_played.emit(event_name, options);
    event_resolved.emit(record);
}

void AudioManager::play_ui_hover() {
    // Adds to the UI bus's own -8 dB, so a hover sounds at about -18 dB before the master bus.
    play_event("ui_hover", ui_options(-10.0));
}

void AudioManager::play_ui_click() {
    play_event("ui_click", ui_options(-8.0));
}

// ---- Era layers ----

void AudioManager::start_world_layers() {
    // Both eras' loops are started together, the future's at the silent level, so a change of era
    // needs nothing but volume fades.
    const struct {
        PlayerRef& player;
        const char* event;
        double start_db;
    } layers[] = {
        {ambient_a_, "ambient_swamp", kAmbientStart}, {ambient_b_, "ambient_future", kSilentDb},
        {music_a_, "music_swamp", kMusicStart},       {music_b_, "music_future", kSilentDb},
        {low_hp_layer_, "low_hp_layer", kSilentDb},   {loading_layer_, "wind_layer", kSilentDb},
    };
    for (const auto& layer : layers) {
        play_loop(layer.player.get(), pick_loop(layer.event), layer.start_db);
    }
}

AudioCatalogue::Stream AudioManager::pick_loop(std::string_view event_name) {
    const std::vector<AudioCatalogue::Stream>* streams = catalogue_.candidates(event_name);
    // Null for an event without files; play_loop() then leaves the player without a stream.
    if (!streams || streams->empty()) {
        return nullptr;
    }
    return (*streams)[size_t(random().randi_range(0, int64_t(streams->size()) - 1))];
}

void AudioManager::play_loop(rw::AudioStreamPlayer* player, const AudioCatalogue::Stream& stream,
                             double volume_db) {
    if (!player || !stream) {
        return;
    }
    player->set_stream(stream);
    player->set_volume_db(volume_db);
    player->play();
}

void AudioManager::set_time_era(bool is_future, double crossfade_time) {
    // Set before the two fades, because both read it to decide which side rises.
    is_future_ = is_future;
    crossfade_world_layers(crossfade_time);
    crossfade_music(crossfade_time);
}

void AudioManager::crossfade_world_layers(double duration) {
    // The two layers always get opposite targets: in the future the first goes to -40 dB and the
    // second to -16 dB.
    fade_player(ambient_a_.get(), is_future_ ? kSilentDb : kAmbientOn, duration);
    fade_player(ambient_b_.get(), is_future_ ? kAmbientOn : kSilentDb, duration);
}

void AudioManager::crossfade_music(double duration) {
    fade_player(music_a_.get(), is_future_ ? kSilentDb : kMusicOn, duration);
    fade_player(music_b_.get(), is_future_ ? kMusicOn : kSilentDb, duration);
}

// A tween owned by the service, so it outlives any scene. Fades on one player
// are never stopped: the one started last sets the volume while both run.
void AudioManager::fade_player(rw::AudioStreamPlayer* player, double target_db, double duration) {
    // The tween is made through the tree, so a fade asked for outside it is dropped, not
    // postponed.
    if (!player || !is_inside_tree()) {
        return;
    }
    // Very short fades are lengthened: a duration of 0 or below still takes 0.05 s.
    const double seconds = duration >= kMinFade ? duration : kMinFade; // NaN too
    create_tween()->tween_property(player, &rw::AudioStreamPlayer::volume_db,
                                   &rw::AudioStreamPlayer::set_volume_db, target_db, seconds);
}

void AudioManager::set_player_volume(rw::AudioStreamPlayer* player, double volume_db) {
    // No new tween when the player is already within 0.01 dB of the level, so repeated reports of
    // the same state do not pile up fades.
    if (!player || std::abs(player->volume_db() - volume_db) <= kSoftTolerance) {
        return;
    }
    fade_player(player, volume_db, kSoftFade);
}

// ---- Low charge ----

void AudioManager::set_low_hp_state(bool enabled, double normalized_intensity) {
    low_hp_active_ = enabled;
    low_hp_intensity_ = clamp_unit(normalized_intensity);
    if (!enabled) {
        // With the timer at zero, the next time the state is switched on the first tick comes in
        // the very next frame.
        low_hp_tick_timer_ = 0.0;
        set_player_volume(low_hp_layer_.get(), kSilentDb);
        set_bus_ducking(false);
        return;
    }
    // Every report, not only the first, pulls the next tick in to 0.2 s.
    low_hp_tick_timer_ = std::min(low_hp_tick_timer_, kLowHpTickCap);
    set_player_volume(low_hp_layer_.get(), lerp(kLowHpQuietDb, kLowHpLoudDb, low_hp_intensity_));
    // Strictly above the limit: an intensity of 0.35 leaves the buses at their normal level, 0.5
    // ducks them.
    set_bus_ducking(low_hp_intensity_ > kDuckAbove);
}

void AudioManager::_process(double delta) {
    if (!low_hp_active_) {
        return;
    }
    low_hp_tick_timer_ -= delta;
    if (low_hp_tick_timer_ <= 0.0) {
        // Set afresh instead of added to, so a long frame gives one tick and its overrun is not
        // carried over. The interval shrinks as the intensity grows, down to 0.45 s at 1.
        low_hp_tick_timer_ = lerp(kLowHpInterval, kLowHpFastestInterval, low_hp_intensity_);
        play_event("low_hp_tick");
    }
}

// Written straight to the buses on every call, over whatever others wrote;
// mute flags are left alone.
void AudioManager::set_bus_ducking(bool enabled) {
    rw::AudioServer* server = find_server();
    if (!server) {
        return;
    }
    if (int music = bus_idx(kBusMusic); music >= 0) {
        // The second value is the normal level from setup_buses(), so leaving the ducked state
        // restores what was set at the start.
        server->set_bus_volume_db(music, enabled ? -12.0 : -7.0);
    }
    if (int ambient = bus_idx(kBusAmbient); ambient >= 0) {
        server->set_bus_volume_db(ambient, enabled ? -14.0 : -10.0);
    }
}

// ---- Loading cues ----

void AudioManager::on_loading_start() {
    // No real step is negative, so the first progress report after this ticks even at 0.
    loading_last_step_ = -1;
    play_event("loading_start", ui_options(-7.0));
}

// A tick on every change of eighth, down as well as up; a jump over several
// eighths in one frame ticks once.
void AudioManager::set_loading_progress(double normalized) {
    // 0.3 gives floor(2.4) = 2. Exactly 1.0 gives 8, a step of its own, so a steady run from 0 to
    // 1 can tick up to nine times.
    const auto step = int64_t(std::floor(clamp_unit(normalized) * kLoadingSteps));
    if (step == loading_last_step_) {
        return;
    }
    loading_last_step_ = step;
    rw::Dictionary options = ui_options(-8.0);
    // A given pitch replaces play_event()'s own random one, which keeps the ticks in a narrower
    // range than other sounds.
    options.set("pitch", random().randf_range(0.96, 1.02));
    play_event("loading_tick", options);
}

void AudioManager::on_loading_end() {
    play_event("loading_complete", ui_options(-6.0));
}

} // namespace rewild
