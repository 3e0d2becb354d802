/*
 * Records what sound events did in a headless run and reports it as JSON, optionally writing the
 * run's mix to a WAV file. One shared state links the callbacks: the flag stores the path, the
 * setup hook starts the output and connects the recorder, and the summary provider reads the
 * result. The flag has to be handled before the setup hook runs, because that is where the path
 * decides whether output starts.
 */
#include "game/datas/audio/audio_sim.h"

#include "engine/app/sim_runner.h"
#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/resources/resource_services.h"
#include "game/datas/audio/audio_manager.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rewild {

namespace {

// A long run (a soak of millions of frames) must measure the game, not this
// record: the first plays are kept, the rest only counted.
constexpr size_t kMaxRecordedPlays = 4096;

struct SimAudio {
    std::string wav_path;
    std::vector<AudioEventPlay> plays;
    uint64_t dropped = 0;

    // Keeps the earliest plays, not the latest: after 5000 calls `plays` holds 4096 and `dropped`
    // is 904.
    void record(AudioEventPlay play) {
        if (plays.size() < kMaxRecordedPlays) {
            plays.push_back(std::move(play));
        } else {
            ++dropped;
        }
    }
};

rw::json::Json to_json(const AudioEventPlay& play) {
    rw::json::Json entry = rw::json::Json::object();
    entry["event"] = play.event;
    entry["bus"] = play.bus;
    entry["volume_db"] = play.volume_db;
    // A missing pitch becomes an explicit null, so the key is present in every entry.
    entry["pitch"] = play.pitch ? rw::json::Json(*play.pitch) : rw::json::Json(nullptr);
    entry["played"] = play.played;
    return entry;
}

} // namespace

void register_audio_sim(rw::SimRegistry& registry) {
    // Each callback holds its own reference, so the state outlives this function for as long as
    // one of them exists.
    auto state = std::make_shared<SimAudio>();
    registry.add_flag("--audio-out", "FILE.wav", "write the mix of the whole run as a WAV file",
                      [state](const std::string& value) {
                          if (value.empty()) {
                              rw::log::error("rewild-sim: --audio-out takes a file name");
                              return false;
                          }
                          state->wav_path = value;
                          return true;
                      });
    registry.add_setup_hook([state](rw::App& app) {
        rw::SceneTree& tree = app.tree();
        // Output starts before the service is installed, so sounds begun during its start-up can
        // reach the file.
        if (!state->wav_path.empty()) {
            tree.system<rw::AudioServer>().start_wav_output(state->wav_path); // logs a failure
        }
        rw::ResourceServices* services = rw::ResourceServices::of(tree);
        const rw::ResourceRoot* resources = services ? &services->root : nullptr;
        std::optional<rw::ResourceRoot> own;
        if (!resources) {
            resources = &own.emplace(app.asset_dir()); // read only while the service starts
        }
        AudioManager* audio = AudioManager::install(tree, resources);
        audio->event_resolved.connect_fn(
            audio, [state](AudioEventPlay play) { state->record(std::move(play)); });
    });
    registry.add_finish_hook([state](rw::App& app) {
        if (!state->wav_path.empty()) {
            app.tree().system<rw::AudioServer>().stop_wav_output();
        }
    });
    registry.add_summary_provider([state](rw::App&, rw::json::Json& summary) {
        rw::json::Json events = rw::json::Json::array();
        // Reads the plays without consuming them, so the summary can be built more than once.
        for (const AudioEventPlay& play : state->plays) {
            events.push_back(to_json(play));
        }
        summary["audio_events"] = std::move(events);
        summary["audio_events_dropped"] = state->dropped;
    });
}

} // namespace rewild
