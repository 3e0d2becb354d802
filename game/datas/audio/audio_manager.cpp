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
    options.set("bus", BUS_UI);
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
    return std::isnan(db) || db == std::numeric_limits<double>::infinity() ? std::nullopt
                                                                           : std::optional(db);
}

// The bus whose pool a bus name chooses, by exact name: "ui", "Music" or
// "Master" take the SFX pool, so the sound plays on SFX.
const char* pool_bus(std::string_view bus_name) {
    for (const char* bus : {BUS_UI, BUS_AMBIENT, BUS_GLITCH}) {
        if (bus_name == bus) {
            return bus;
        }
    }
    return BUS_SFX;
}

double clamp_unit(double value) {
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

} // namespace

AudioManager::AudioManager() : rw::Node(kServiceName), global_resources_(true) {}

AudioManager::AudioManager(const rw::ResourceRoot* resources)
    : rw::Node(kServiceName), resources_(resources) {}

AudioManager* AudioManager::install(rw::SceneTree& tree, const rw::ResourceRoot* resources) {
    if (auto* existing = tree.find_attached<AudioManager>()) {
        return existing;
    }
    return tree.root()->add_new<AudioManager>(resources);
}

void AudioManager::_ready() {
    _setup_buses();
    _create_players();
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
    resources_ = nullptr;
    _start_world_layers();
}

rw::AudioServer* AudioManager::_server() const {
    return rw::AudioServer::of(*this);
}

rw::Random& AudioManager::_random() {
    return tree() ? tree()->random() : own_random_;
}

std::vector<rw::AudioStreamPlayer*> AudioManager::pool(Pool which) const {
    const std::vector<PlayerRef>* refs = &_sfx_players;
    switch (which) {
    case Pool::Sfx:
        refs = &_sfx_players;
        break;
    case Pool::Ui:
        refs = &_ui_players;
        break;
    case Pool::Ambient:
        refs = &_ambient_players;
        break;
    case Pool::Glitch:
        refs = &_glitch_players;
        break;
    }
    std::vector<rw::AudioStreamPlayer*> out;
    for (const PlayerRef& ref : *refs) {
        out.push_back(ref.get());
    }
    return out;
}

// ---- Buses ----

void AudioManager::_setup_buses() {
    for (const char* bus : {BUS_MUSIC, BUS_SFX, BUS_UI, BUS_AMBIENT, BUS_GLITCH}) {
        _ensure_bus(bus, BUS_MASTER);
    }
    rw::AudioServer* server = _server();
    if (!server) {
        return;
    }
    const std::pair<const char*, double> volumes[] = {
        {BUS_MASTER, 0.0}, {BUS_MUSIC, -7.0},    {BUS_SFX, -4.0},
        {BUS_UI, -8.0},    {BUS_AMBIENT, -10.0}, {BUS_GLITCH, -13.0},
    };
    for (const auto& [bus, db] : volumes) {
        if (int idx = _bus_idx(bus); idx >= 0) {
            server->set_bus_volume_db(idx, db);
        }
    }
    _ensure_effect(BUS_MASTER, std::make_shared<rw::AudioEffectLimiter>());
    auto compressor = std::make_shared<rw::AudioEffectCompressor>();
    compressor->set_threshold_db(-16.0);
    compressor->set_ratio(4.0);
    compressor->set_attack_us(15.0);
    compressor->set_release_ms(180.0);
    _ensure_effect(BUS_GLITCH, compressor);
}

// A bus the project's layout already has is kept with its effects; only its
// send is set.
void AudioManager::_ensure_bus(const char* bus_name, const char* send_to) {
    rw::AudioServer* server = _server();
    if (!server) {
        return;
    }
    int idx = _bus_idx(bus_name);
    if (idx < 0) {
        idx = server->add_bus();
        if (idx < 0) {
            return;
        }
        server->set_bus_name(idx, bus_name);
    }
    if (_bus_idx(send_to) >= 0) {
        server->set_bus_send(idx, send_to);
    }
}

// At most one effect of each kind: one already there, whatever its
// settings, wins. A new one goes to the head of the chain.
void AudioManager::_ensure_effect(const char* bus_name, std::shared_ptr<rw::AudioEffect> effect) {
    rw::AudioServer* server = _server();
    int idx = _bus_idx(bus_name);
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

int AudioManager::_bus_idx(const char* bus_name) const {
    rw::AudioServer* server = _server();
    return server ? server->get_bus_index(bus_name) : -1;
}

// ---- Players ----

void AudioManager::_create_players() {
    for (int i = 0; i < PLAYER_POOL_SIZE; ++i) {
        _sfx_players.push_back(_spawn_player(BUS_SFX));
        _ui_players.push_back(_spawn_player(BUS_UI));
        _ambient_players.push_back(_spawn_player(BUS_AMBIENT));
        _glitch_players.push_back(_spawn_player(BUS_GLITCH));
    }
    _music_a = _spawn_player(BUS_MUSIC);
    _music_b = _spawn_player(BUS_MUSIC);
    _ambient_a = _spawn_player(BUS_AMBIENT);
    _ambient_b = _spawn_player(BUS_AMBIENT);
    _low_hp_layer = _spawn_player(BUS_GLITCH);
    _loading_layer = _spawn_player(BUS_UI);
    for (const PlayerRef* p :
         {&_music_a, &_music_b, &_ambient_a, &_ambient_b, &_low_hp_layer, &_loading_layer}) {
        (*p)->set_volume_db(kSilentDb);
    }
}

AudioManager::PlayerRef AudioManager::_spawn_player(const char* bus_name) {
    auto* player = add_new<rw::AudioStreamPlayer>(std::string(bus_name) + "Player");
    player->set_bus(bus_name);
    return PlayerRef(player);
}

const std::vector<AudioManager::PlayerRef>&
AudioManager::_pool_for_bus(std::string_view bus_name) const {
    const char* bus = pool_bus(bus_name);
    return bus == BUS_UI        ? _ui_players
           : bus == BUS_AMBIENT ? _ambient_players
           : bus == BUS_GLITCH  ? _glitch_players
                                : _sfx_players;
}

// The first idle player; when all sound, the first one is cut off (not the
// one that has played longest).
rw::AudioStreamPlayer* AudioManager::_next_free_player(std::string_view bus_name) const {
    const std::vector<PlayerRef>& players = _pool_for_bus(bus_name);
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
    return first;
}

// ---- Events ----

void AudioManager::play_event(const std::string& event_name, const rw::Dictionary& options) {
    AudioEventPlay record;
    record.event = event_name;
    const rw::Variant* bus_option = options.find("bus");
    std::string bus = bus_option && bus_option->is_text()
                          ? bus_option->as_text()
                          : std::string(default_bus_for_event(event_name));
    record.bus = pool_bus(bus);
    std::optional<double> pitch = pitch_option(options);
    record.volume_db = volume_option(options).value_or(0.0);
    record.pitch = pitch;

    const std::vector<AudioCatalogue::Stream>* streams = catalogue_.candidates(event_name);
    if (streams && !streams->empty()) {
        const auto& stream =
            (*streams)[size_t(_random().randi_range(0, int64_t(streams->size()) - 1))];
        if (rw::AudioStreamPlayer* player = _next_free_player(bus)) {
            record.pitch = pitch ? *pitch : _random().randf_range(kPitchLow, kPitchHigh);
            player->set_pitch_scale(*record.pitch);
            player->set_volume_db(record.volume_db);
            player->set_stream(stream);
            player->play();
            record.played = true;
            record.file = catalogue_.path_of(stream);
        }
    }
    event_played.emit(event_name, options);
    event_resolved.emit(record);
}

void AudioManager::play_ui_hover() {
    play_event("ui_hover", ui_options(-10.0));
}

void AudioManager::play_ui_click() {
    play_event("ui_click", ui_options(-8.0));
}

// ---- Era layers ----

void AudioManager::_start_world_layers() {
    const struct {
        PlayerRef& player;
        const char* event;
        double start_db;
    } layers[] = {
        {_ambient_a, "ambient_swamp", kAmbientStart}, {_ambient_b, "ambient_future", kSilentDb},
        {_music_a, "music_swamp", kMusicStart},       {_music_b, "music_future", kSilentDb},
        {_low_hp_layer, "low_hp_layer", kSilentDb},   {_loading_layer, "wind_layer", kSilentDb},
    };
    for (const auto& layer : layers) {
        _play_loop(layer.player.get(), _pick_loop(layer.event), layer.start_db);
    }
}

AudioCatalogue::Stream AudioManager::_pick_loop(std::string_view event_name) {
    const std::vector<AudioCatalogue::Stream>* streams = catalogue_.candidates(event_name);
    if (!streams || streams->empty()) {
        return nullptr;
    }
    return (*streams)[size_t(_random().randi_range(0, int64_t(streams->size()) - 1))];
}

void AudioManager::_play_loop(rw::AudioStreamPlayer* player, const AudioCatalogue::Stream& stream,
                              double volume_db) {
    if (!player || !stream) {
        return;
    }
    player->set_stream(stream);
    player->set_volume_db(volume_db);
    player->play();
}

void AudioManager::set_time_era(bool is_future, double crossfade_time) {
    _is_future = is_future;
    _crossfade_world_layers(crossfade_time);
    _crossfade_music(crossfade_time);
}

void AudioManager::_crossfade_world_layers(double duration) {
    _fade_player(_ambient_a.get(), _is_future ? kSilentDb : kAmbientOn, duration);
    _fade_player(_ambient_b.get(), _is_future ? kAmbientOn : kSilentDb, duration);
}

void AudioManager::_crossfade_music(double duration) {
    _fade_player(_music_a.get(), _is_future ? kSilentDb : kMusicOn, duration);
    _fade_player(_music_b.get(), _is_future ? kMusicOn : kSilentDb, duration);
}

// A tween owned by the service, so it outlives any scene. Fades on one player
// are never stopped: the one started last sets the volume while both run.
void AudioManager::_fade_player(rw::AudioStreamPlayer* player, double target_db, double duration) {
    if (!player || !is_inside_tree()) {
        return;
    }
    const double seconds = duration >= kMinFade ? duration : kMinFade; // NaN too
    create_tween()->tween_property(player, &rw::AudioStreamPlayer::volume_db,
                                   &rw::AudioStreamPlayer::set_volume_db, target_db, seconds);
}

void AudioManager::_set_player_volume(rw::AudioStreamPlayer* player, double volume_db) {
    if (!player || std::abs(player->volume_db() - volume_db) <= kSoftTolerance) {
        return;
    }
    _fade_player(player, volume_db, kSoftFade);
}

// ---- Low charge ----

void AudioManager::set_low_hp_state(bool enabled, double normalized_intensity) {
    _low_hp_active = enabled;
    _low_hp_intensity = clamp_unit(normalized_intensity);
    if (!enabled) {
        _low_hp_tick_timer = 0.0;
        _set_player_volume(_low_hp_layer.get(), kSilentDb);
        _set_bus_ducking(false);
        return;
    }
    // Every report, not only the first, pulls the next tick in to 0.2 s.
    _low_hp_tick_timer = std::min(_low_hp_tick_timer, kLowHpTickCap);
    _set_player_volume(_low_hp_layer.get(), lerp(kLowHpQuietDb, kLowHpLoudDb, _low_hp_intensity));
    _set_bus_ducking(_low_hp_intensity > kDuckAbove);
}

void AudioManager::_process(double delta) {
    if (!_low_hp_active) {
        return;
    }
    _low_hp_tick_timer -= delta;
    if (_low_hp_tick_timer <= 0.0) {
        _low_hp_tick_timer = lerp(LOW_HP_INTERVAL, kLowHpFastestInterval, _low_hp_intensity);
        play_event("low_hp_tick");
    }
}

// Written straight to the buses on every call, over whatever others wrote;
// mute flags are left alone.
void AudioManager::_set_bus_ducking(bool enabled) {
    rw::AudioServer* server = _server();
    if (!server) {
        return;
    }
    if (int music = _bus_idx(BUS_MUSIC); music >= 0) {
        server->set_bus_volume_db(music, enabled ? -12.0 : -7.0);
    }
    if (int ambient = _bus_idx(BUS_AMBIENT); ambient >= 0) {
        server->set_bus_volume_db(ambient, enabled ? -14.0 : -10.0);
    }
}

// ---- Loading cues ----

void AudioManager::on_loading_start() {
    _loading_last_step = -1;
    play_event("loading_start", ui_options(-7.0));
}

// A tick on every change of eighth, down as well as up; a jump over several
// eighths in one frame ticks once.
void AudioManager::set_loading_progress(double normalized) {
    const auto step = int64_t(std::floor(clamp_unit(normalized) * kLoadingSteps));
    if (step == _loading_last_step) {
        return;
    }
    _loading_last_step = step;
    rw::Dictionary options = ui_options(-8.0);
    options.set("pitch", _random().randf_range(0.96, 1.02));
    play_event("loading_tick", options);
}

void AudioManager::on_loading_end() {
    play_event("loading_complete", ui_options(-6.0));
}

} // namespace rewild
