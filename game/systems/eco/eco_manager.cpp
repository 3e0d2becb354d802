#include "game/systems/eco/eco_manager.h"

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "game/datas/audio/audio_manager.h"
#include "game/services/groups.h"
#include "game/systems/eco/eco_state_receiver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rewild {

namespace {

rw::Dictionary registration_record(int64_t reward, double weight) {
    rw::Dictionary record;
    record.set("reward", reward);
    record.set("weight", weight);
    return record;
}

// Points stop at the ends of their range: a loaded record may start anywhere.
int64_t saturating_add(int64_t points, int64_t credited) {
    int64_t sum = 0;
    if (__builtin_add_overflow(points, credited, &sum)) {
        return credited > 0 ? INT64_MAX : INT64_MIN;
    }
    return sum;
}

rw::Dictionary volume_option(double volume_db) {
    rw::Dictionary options;
    options.set("volume_db", volume_db);
    return options;
}

} // namespace

EcoManager::EcoManager() : rw::Node(kServiceName) {}

void EcoManager::begin_level(const std::string& level_id, bool keep_existing_state) {
    if (_current_level_id == level_id && keep_existing_state) {
        return;
    }
    _current_level_id = level_id;
    _recompute_weights();
    eco_points_changed.emit(eco_points_, 0);
}

void EcoManager::reset_journey_progress() {
    _registered_objects.clear();
    eco_object_states_.clear();
    eco_points_ = 0;
    _restored_weight = 0.0;
    _total_weight = 0.0;
    restoration_changed.emit(0.0, 0.0, 0.0);
    eco_points_changed.emit(0, 0);
}

void EcoManager::register_eco_object(const std::string& eco_id, int64_t reward,
                                     double restoration_weight, bool cleaned_by_default) {
    if (eco_id.empty()) {
        rw::log::warning("Eco object has empty eco_id.");
        return;
    }
    _register_if_new(eco_id, reward, restoration_weight);
    if (!eco_object_states_.has(eco_id)) {
        eco_object_states_.set(eco_id, cleaned_by_default);
    }
    _recompute_weights();
}

void EcoManager::unregister_eco_object(const std::string& eco_id) {
    if (_registered_objects.erase(eco_id)) {
        _recompute_weights();
    }
}

bool EcoManager::is_cleaned(const std::string& eco_id) const {
    const rw::Variant* state = eco_object_states_.find(eco_id);
    return state && state->as_bool(false);
}

bool EcoManager::clean_eco_object(const std::string& eco_id, int64_t reward,
                                  double restoration_weight, rw::Node* source) {
    if (eco_id.empty() || is_cleaned(eco_id)) {
        return false;
    }
    _register_if_new(eco_id, reward, restoration_weight);
    int64_t credited = reward;
    if (reward < 0) {
        // A loaded registry may hold the reward as a real; it truncates here.
        credited = _registered_objects.get(eco_id, {}).as_dict().get("reward", 0).as_int(0);
    }
    eco_object_states_.set(eco_id, true);
    eco_points_ = saturating_add(eco_points_, credited);
    _recompute_weights();

    eco_object_cleaned.emit(eco_id, credited, source);
    eco_points_changed.emit(eco_points_, credited);
    restoration_changed.emit(get_restoration_percent(), _restored_weight, _total_weight);
    future_changed.emit(eco_id);

    _broadcast_state(eco_id, true);
    _play_cleanup_sounds();
    return true;
}

void EcoManager::apply_registered_states() {
    // A copy: a prop may clean or register a spot while the states replay.
    const rw::Dictionary states = eco_object_states_;
    for (const auto& [eco_id, state] : states) {
        _broadcast_state(eco_id, state.as_bool(false));
    }
    restoration_changed.emit(get_restoration_percent(), _restored_weight, _total_weight);
    eco_points_changed.emit(eco_points_, 0);
}

double EcoManager::get_restoration_percent() const {
    // A loaded record may hold weights whose sum overflows (two of 1e308) or
    // is not a number; such totals count as the empty ledger, never as NaN.
    if (!(_total_weight > 0.0) || !std::isfinite(_total_weight)) {
        return 0.0;
    }
    double percent = _restored_weight / _total_weight * 100.0;
    return std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
}

rw::Dictionary EcoManager::get_save_data() const {
    // Dictionaries are values (copy on write), so the record never shares a
    // map with the ledger.
    rw::Dictionary data;
    data.set("level_id", _current_level_id);
    data.set("eco_points", eco_points_);
    data.set("eco_object_states", eco_object_states_);
    data.set("registered_objects", _registered_objects);
    return data;
}

void EcoManager::load_save_data(const rw::Dictionary& data) {
    if (const rw::Variant* level_id = data.find("level_id")) {
        _current_level_id = level_id->as_text(_current_level_id);
    }
    eco_points_ = data.get("eco_points", 0).as_int(0);
    eco_object_states_.clear();
    for (const auto& [eco_id, state] : data.get("eco_object_states", {}).as_dict()) {
        eco_object_states_.set(eco_id, state.as_bool(false));
    }
    if (const rw::Variant* registered = data.find("registered_objects")) {
        _registered_objects = registered->as_dict();
    }
    _recompute_weights();
    apply_registered_states();
}

void EcoManager::_register_if_new(const std::string& eco_id, int64_t reward, double weight) {
    if (!_registered_objects.has(eco_id)) {
        _registered_objects.set(
            eco_id, registration_record(std::max<int64_t>(reward, 0), std::max(weight, 0.0)));
    }
}

void EcoManager::_recompute_weights() {
    _restored_weight = 0.0;
    _total_weight = 0.0;
    for (const auto& [eco_id, record] : _registered_objects) {
        double weight = record.as_dict().get("weight", 0.0).as_real(0.0);
        _total_weight += weight;
        if (is_cleaned(eco_id)) {
            _restored_weight += weight;
        }
    }
}

void EcoManager::_broadcast_state(const std::string& eco_id, bool cleaned) {
    rw::SceneTree* scene_tree = tree();
    if (!scene_tree) {
        return;
    }
    for (const char* group : {groups::kEcoFutureEffects, groups::kEcoObjects}) {
        scene_tree->call_group<EcoStateReceiver>(
            group, [&](EcoStateReceiver& receiver) { receiver.apply_eco_state(eco_id, cleaned); });
    }
}

void EcoManager::_play_cleanup_sounds() {
    // Without the audio service the ledger stays silent (its callers skip it).
    auto* audio = find_service<AudioManager>(*this);
    if (!audio) {
        return;
    }
    audio->play_event("eco_cleanup", volume_option(-6.0));
    audio->play_event("future_changed", volume_option(-8.0));
}

} // namespace rewild
